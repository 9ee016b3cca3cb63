#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

struct NameCheck
{
    bool accepted = false;
    QString text; // the name as it stands after the check: "\" and "/" become "-" once accepted
};

// The check a new mirror name passes: a name that reads as a number is refused, and so is one
// that equals a name in use without regard to case (an empty one too, unless none is in use).
// An accepted name has "\" and "/" replaced by "-" and is checked again when that changed it,
// so a name that equals one in use only after the replacement ends up refused.
NameCheck checkMirrorName(const QString &text, const QStringList &inUse);

} // namespace orvane
