/*
 * Builds the scan's file matcher from ";"-separated parts, each upper-cased and compiled into
 * wildcard patterns, and tests names against them. A part made only of stars, alone or before
 * ".*", turns the matcher into a match-everything flag that drops every pattern, and so does a
 * text with no non-empty part.
 */
#include "scan/filepattern.h"

#include "database/textcase.h"

#include <QString>
#include <QStringTokenizer>

namespace orvane {
namespace {

// Brackets and "#" mean nothing special to the file list, so each is wrapped in a one-character
// set for the wildcard matcher.
QString escaped(QStringView pattern)
{
    QString out;
    out.reserve(pattern.size() + 8);
    for (const QChar c : pattern) {
        if (c == u'[')
            out += u"[[]";
        else if (c == u'#')
            out += u"[#]";
        else
            out += c;
    }
    return out;
}

bool onlyStars(QStringView pattern)
{
    for (const QChar c : pattern) {
        if (c != u'*')
            return false;
    }
    return true;
}

} // namespace

FilePattern::FilePattern(QStringView text)
{
    bool any = false;
    for (QStringView part : text.tokenize(u';')) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        any = true;
        const QString upper = upperCase(part);
        QStringView body = upper;
        const bool dotStar = body.endsWith(u".*");
        if (dotStar)
            body.chop(2);
        // "*.*" chops to "*" and ends the loop at once, while ".*" chops to an empty body, so it
        // is compiled both as ".*" and as the empty pattern.
        if (!body.isEmpty() && onlyStars(body)) {
            m_everything = true;
            m_patterns.clear();
            return;
        }
        // compile() fails only on an unclosed "[", and escaping leaves none.
        m_patterns.push_back(*WildcardPattern::compile(escaped(upper)));
        // The chopped body becomes a second pattern beside the full one, escaped the same way.
        if (dotStar)
            m_patterns.push_back(*WildcardPattern::compile(escaped(body)));
    }
    // A text of only semicolons and spaces takes every name, just as an empty one does.
    if (!any)
        m_everything = true;
}

bool FilePattern::matches(QStringView name) const
{
    // Upper-casing is skipped when everything matches.
    return m_everything || matchesUpperCased(upperCase(name));
}

bool FilePattern::matchesUpperCased(QStringView upperName) const
{
    if (m_everything)
        return true;
    for (const WildcardPattern &pattern : m_patterns) {
        if (pattern.matches(upperName))
            return true;
    }
    return false;
}

} // namespace orvane
