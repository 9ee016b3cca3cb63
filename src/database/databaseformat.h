#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace orvane {

inline constexpr char kFormatLine[] = "/orv11/";
inline constexpr char kEndLine[] = "</end of file/>";
inline constexpr char kDatabaseExtension[] = ".bup";

enum class LineKind { Format, End, MirrorHeader, Entry };

// At least two characters, "<" first and ">" last; the end line is one too.
bool isHeaderShaped(QStringView line);
bool isHeaderShaped(QByteArrayView line);

// Told apart in this order: format line, end line, mirror header, entry line.
LineKind classifyLine(QStringView line);
LineKind classifyLine(QByteArrayView line);

// The header without its first and last character.
QStringView mirrorNameOf(QStringView header);
QByteArrayView mirrorNameOf(QByteArrayView header);
QString headerFor(QStringView mirrorName);

// An entry line splits at its first "/" into entry path and size; a line without "/" is all path.
struct EntryParts
{
    QStringView path;
    QStringView size;
    bool hasSeparator = false;
};
EntryParts splitEntry(QStringView line);

struct RawEntryParts
{
    QByteArrayView path;
    QByteArrayView size;
    bool hasSeparator = false;
};
RawEntryParts splitEntry(QByteArrayView line);

// Search and the list maker take a line for a mirror header when the text before its first "/"
// is header-shaped; for any line but the end line that is the same as the whole line.
bool startsMirror(QByteArrayView line);

} // namespace orvane
