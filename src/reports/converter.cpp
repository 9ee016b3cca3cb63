#include "reports/converter.h"

#include "database/atomicfile.h"
#include "database/databaseformat.h"
#include "database/linereader.h"
#include "database/textcase.h"
#include "database/textcodec.h"
#include "database/wildcard.h"
#include "i18n/textslots.h"

#include <QFile>

#include <sys/stat.h>

namespace orvane {
namespace {

// An oldest-format header holds eight characters between the name and its ">".
constexpr int kOldestHeaderTail = 9; // those eight and the ">"

bool endsInBup(const QString &name)
{
    return Matches(upperCase(name), u"*.BUP") == Match::Yes;
}

// Names that differ can still reach one file: through a link, a second hard link, or a
// relative and an absolute spelling. Writing that target would destroy the source unread.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    // A target that does not exist yet cannot be the source.
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Where the last `count` characters of a line begin, or -1 when it has fewer. A character is a
// code point of a UTF-8 line and a byte of a Windows-1252 one, as the line is read.
qsizetype startOfLastCharacters(QByteArrayView line, int count)
{
    if (!isValidUtf8(line))
        return line.size() >= count ? line.size() - count : -1;
    qsizetype at = line.size();
    for (int i = 0; i < count; ++i) {
        if (at == 0)
            return -1;
        --at;
        while (at > 0 && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80)
            --at;
    }
    return at;
}

// The first line of a file, empty for an empty file; nothing when it cannot be read.
bool readFirstLine(const QString &path, QByteArray &firstLine, int &error)
{
    LineReader reader;
    if (!reader.open(path)) {
        error = reader.systemError();
        return false;
    }
    QByteArrayView line;
    switch (reader.next(line)) {
    case LineReader::Result::Line:
        firstLine = line.toByteArray();
        return true;
    case LineReader::Result::End:
        firstLine.clear();
        return true;
    case LineReader::Result::Failed:
        break;
    }
    error = reader.systemError();
    return false;
}

class Conversion
{
public:
    Conversion(AtomicFile &out, bool oldest) : m_out(out), m_oldest(oldest) {}

    // False when the target could not be written.
    bool convertLine(QByteArrayView line)
    {
        if (line == QByteArrayView(kEndLine))
            return writeLine(line);
        if (isHeaderShaped(line))
            return m_oldest ? writeOldestHeader(line) : writeLine(line);
        if (line == QByteArrayView(kOlderFormatLine))
            return true;
        // The older formats have no sizes.
        return m_out.write(line) && m_out.write("/0\r\n");
    }

private:
    bool writeLine(QByteArrayView line) { return m_out.write(line) && m_out.write("\r\n"); }

    // A header too short to hold "<", eight characters and ">" is damaged; it is kept as it is,
    // so its entries stay under a mirror of the name it has instead of losing their header.
    bool writeOldestHeader(QByteArrayView line)
    {
        const qsizetype cut = startOfLastCharacters(line, kOldestHeaderTail);
        if (cut < 1)
            return writeLine(line);
        return m_out.write(line.first(cut)) && m_out.write(">\r\n");
    }

    AtomicFile &m_out;
    bool m_oldest;
};

ConvertOutcome failure(int slot, int systemError = 0)
{
    return {slot, systemError};
}

} // namespace

ConvertOutcome convertDatabase(const QString &source, const QString &target,
                               const std::function<void()> &beforeCopy)
{
    if (source.isEmpty())
        return failure(Slot::ConvertSameOrEmpty);
    QByteArray firstLine;
    int error = 0;
    if (!readFirstLine(source, firstLine, error))
        return failure(Slot::ConvertSourceUnreadable, error);
    if (firstLine == kFormatLine)
        return failure(Slot::ConvertAlreadyCurrent);
    const bool oldest = firstLine != kOlderFormatLine;
    if (!endsInBup(source) || !endsInBup(target))
        return failure(Slot::ConvertNeedsBup);
    if (source == target || target.isEmpty() || sameFile(source, target))
        return failure(Slot::ConvertSameOrEmpty);

    if (beforeCopy)
        beforeCopy();

    LineReader reader;
    if (!reader.open(source))
        return failure(Slot::ConvertSourceUnreadable, reader.systemError());
    // Written beside the target and renamed over it only when complete: a failure at any point
    // leaves no partial file, and an existing target as it was.
    AtomicFile out(target);
    if (!out.open() || !out.write(kFormatLine) || !out.write("\r\n"))
        return failure(Slot::ConvertTargetFailed, out.systemError());
    Conversion conversion(out, oldest);
    QByteArrayView line;
    LineReader::Result result;
    while ((result = reader.next(line)) == LineReader::Result::Line) {
        if (!conversion.convertLine(line))
            return failure(Slot::ConvertTargetFailed, out.systemError());
    }
    if (result == LineReader::Result::Failed)
        return failure(Slot::ConvertSourceUnreadable, reader.systemError());
    reader.close();
    if (!out.commit())
        return failure(Slot::ConvertTargetFailed, out.systemError());
    return {};
}

} // namespace orvane
