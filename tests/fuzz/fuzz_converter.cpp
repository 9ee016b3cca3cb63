// The converter on any source file: it never touches the source, leaves no stray files, and a
// converted database has one line for every source line but the older format lines.

#include "fuzzsupport.h"

#include "database/linereader.h"
#include "reports/converter.h"

#include <QDir>
#include <QFile>

using namespace orvane;
using orvane::fuzz::require;

namespace {

// Counts of a file's lines, with its first line kept to tell a current database from an older one.
struct Lines
{
    qint64 count = 0;
    qint64 olderFormatLines = 0;
    QByteArray first;
};

// Reads every line with LineReader; it must reach End, as a scratch file is small.
Lines linesOf(const QString &path)
{
    Lines lines;
    LineReader reader;
    require(reader.open(path), "a scratch file opens");
    QByteArrayView line;
    LineReader::Result result;
    while ((result = reader.next(line)) == LineReader::Result::Line) {
        if (lines.count == 0)
            lines.first = line.toByteArray();
        ++lines.count;
        // The comparison adds 1 for each line equal to kOlderFormatLine.
        lines.olderFormatLines += line == QByteArrayView(kOlderFormatLine);
    }
    require(result == LineReader::Result::End, "a small file reads to its end");
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString source = fuzz::writeScratchFile(QStringLiteral("old.bup"), bytes);
    const QString target = fuzz::scratchFolder() + QStringLiteral("new.bup");
    // Removing a target left by an earlier input lets the file listing show only what this run
    // writes.
    QFile::remove(target);

    // copies counts the calls of the callback.
    int copies = 0;
    const ConvertOutcome outcome = convertDatabase(source, target, [&copies] { ++copies; });

    require(fuzz::readScratchFile(source) == bytes, "the source is left as it was");
    const QStringList files =
        QDir(fuzz::scratchFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const Lines sourceLines = linesOf(source);
    if (sourceLines.first == "/orv11/") {
        require(!outcome.ok() && copies == 0, "a current database is refused before the copy");
        require(files == QStringList{QStringLiteral("old.bup")}, "a refusal writes nothing");
        return 0;
    }
    require(outcome.ok() && copies == 1, "any older database converts");
    require(files == (QStringList{QStringLiteral("new.bup"), QStringLiteral("old.bup")}),
            "a conversion leaves only the target beside the source");
    const Lines targetLines = linesOf(target);
    require(targetLines.first == "/orv11/", "the target begins with the format line");
    // The target adds its one format line and drops the older ones: a source of 5 lines with one
    // older format line gives 1 + 5 - 1 = 5 lines.
    require(targetLines.count == 1 + sourceLines.count - sourceLines.olderFormatLines,
            "every source line but the older format lines becomes one target line");
    // Converting the result again is refused: it is current now.
    require(
        convertDatabase(target, fuzz::scratchFolder() + QStringLiteral("again.bup")).errorSlot != 0,
        "a converted database is current");
    return 0;
}
