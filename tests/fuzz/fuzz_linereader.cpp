// The line reader that every text format goes through, with blocks small enough that lines and
// line ends cross them: next() and nextStartingWith(), mixed as the input says, must give the
// lines of a plain reading of the bytes. So must the runs of whole lines that search and
// statistics read.
//
// Input: a byte for the block size, a byte whose bits choose the call for each line (1 skips to
// the next line that begins with "<"), the rest the file.

#include "fuzzsupport.h"

#include "database/chunkreader.h"
#include "database/linereader.h"

#include <cstring>

#include <vector>

using namespace orvane;
using orvane::fuzz::require;

namespace {

std::vector<QByteArray> plainLines(const QByteArray &bytes)
{
    std::vector<QByteArray> lines;
    fuzz::forEachPlainLine(bytes,
                           [&](QByteArrayView line) { lines.push_back(line.toByteArray()); });
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype blockSize = data[0];
    const unsigned choices = data[1];
    const QByteArray bytes = fuzz::bytesOf(data + 2, size - 2);
    const QString path = fuzz::writeScratchFile(QStringLiteral("lines.txt"), bytes);
    const std::vector<QByteArray> expected = plainLines(bytes);

    LineReader reader(blockSize);
    require(reader.open(path), "the file opens");
    size_t at = 0; // the next expected line
    qint64 consumed = 0;
    for (unsigned call = 0;; ++call) {
        const bool skim = (choices >> (call % 8)) & 1;
        if (skim)
            while (at < expected.size() && !expected[at].startsWith('<'))
                ++at;
        QByteArrayView line;
        const LineReader::Result result =
            skim ? reader.nextStartingWith('<', line) : reader.next(line);
        require(result != LineReader::Result::Failed, "a small file reads");
        require(reader.bytesConsumed() >= consumed && reader.bytesConsumed() <= bytes.size(),
                "the reader moves forward through the file");
        consumed = reader.bytesConsumed();
        if (result == LineReader::Result::End) {
            require(at == expected.size(), "the reader gives every line");
            break;
        }
        require(at < expected.size(), "the reader gives no line more");
        require(line == expected[at], "the reader gives each line as it is");
        ++at;
    }
    QByteArrayView line;
    require(reader.next(line) == LineReader::Result::End, "the end stays the end");

    ChunkReader runs(blockSize);
    require(runs.open(path), "the file opens for runs");
    std::vector<QByteArray> cut;
    for (;;) {
        const char *begin = nullptr;
        const char *end = nullptr;
        const ChunkReader::Result result = runs.next(begin, end);
        require(result != ChunkReader::Result::Failed, "a small file reads in runs");
        for (const char *p = begin; p < end;) {
            const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
            require(cr || result == ChunkReader::Result::Last, "only the last run ends unfinished");
            const char *lineEnd = cr ? cr : end;
            cut.push_back(QByteArray(p, lineEnd - p));
            p = lineEnd == end ? end : lineEnd + 1;
            if (p < end && *p == '\n')
                ++p;
        }
        if (result == ChunkReader::Result::Last)
            break;
    }
    require(cut == expected, "the runs hold every line as it is");
    return 0;
}
