/*
 * Checks a proposed mirror name against the names in use. Once the name is accepted, backslashes
 * and slashes become "-", and the result is checked again.
 */
#include "scan/mirrorname.h"

#include "database/numbertext.h"
#include "database/textcase.h"

namespace orvane {
namespace {

bool acceptable(const QString &name, const QStringList &inUse)
{
    if (readsAsNumber(name))
        return false;
    const QString upper = upperCase(name);
    for (const QString &used : inUse)
        if (name.isEmpty() || upper == upperCase(used))
            return false;
    return true;
}

} // namespace

NameCheck checkMirrorName(const QString &text, const QStringList &inUse)
{
    NameCheck check{acceptable(text, inUse), text};
    if (!check.accepted)
        return check;
    QString replaced = text;
    replaced.replace(u'\\', u'-').replace(u'/', u'-');
    if (replaced != text)
        return {acceptable(replaced, inUse), replaced};
    return check;
}

} // namespace orvane
