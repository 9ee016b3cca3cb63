/*
 * Tells the kinds of database lines apart and splits them, each function in a QStringView form for
 * decoded text and a QByteArrayView form for raw bytes that behave alike.
 */
#include "database/databaseformat.h"

namespace orvane {

bool isHeaderShaped(QStringView line)
{
    return line.size() >= 2 && line.front() == u'<' && line.back() == u'>';
}

bool isHeaderShaped(QByteArrayView line)
{
    return line.size() >= 2 && line.front() == '<' && line.back() == '>';
}

LineKind classifyLine(QStringView line)
{
    // The end line "</end of file/>" is header-shaped, so it is tested before the header check.
    if (line == QLatin1StringView(kFormatLine))
        return LineKind::Format;
    if (line == QLatin1StringView(kEndLine))
        return LineKind::End;
    return isHeaderShaped(line) ? LineKind::MirrorHeader : LineKind::Entry;
}

LineKind classifyLine(QByteArrayView line)
{
    if (line == QByteArrayView(kFormatLine))
        return LineKind::Format;
    if (line == QByteArrayView(kEndLine))
        return LineKind::End;
    return isHeaderShaped(line) ? LineKind::MirrorHeader : LineKind::Entry;
}

QStringView mirrorNameOf(QStringView header)
{
    // A header shorter than two characters yields an empty view; "<docs>" yields "docs".
    return header.size() >= 2 ? header.sliced(1, header.size() - 2) : QStringView();
}

QByteArrayView mirrorNameOf(QByteArrayView header)
{
    return header.size() >= 2 ? header.sliced(1, header.size() - 2) : QByteArrayView();
}

QString headerFor(QStringView mirrorName)
{
    return u'<' + mirrorName.toString() + u'>';
}

EntryParts splitEntry(QStringView line)
{
    // Example: "abc/120" gives path "abc" and size "120"; "abc" gives path "abc", an empty size
    // and no separator.
    const qsizetype slash = line.indexOf(u'/');
    if (slash < 0)
        return {line, {}, false};
    return {line.first(slash), line.sliced(slash + 1), true};
}

RawEntryParts splitEntry(QByteArrayView line)
{
    const qsizetype slash = line.indexOf('/');
    if (slash < 0)
        return {line, {}, false};
    return {line.first(slash), line.sliced(slash + 1), true};
}

bool startsMirror(QByteArrayView line)
{
    // For the end line the text before the first "/" is "<", too short to be header-shaped.
    return isHeaderShaped(splitEntry(line).path);
}

} // namespace orvane
