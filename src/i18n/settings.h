#pragma once

#include <QString>

namespace orvane {

// The one per-user setting: the language, "English" when none is stored.
QString storedLanguage();
void storeLanguage(const QString &language);

} // namespace orvane
