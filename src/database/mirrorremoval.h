#pragma once

#include "database/rewrite.h"

namespace orvane {

// Takes every mirror whose header is exactly "<" + name + ">" out of the database, with its
// entry lines. Entry lines before the first header go too; lines after the end line stay.
RewriteOutcome removeMirrorFromDatabase(const QString &databasePath, const QString &name);

} // namespace orvane
