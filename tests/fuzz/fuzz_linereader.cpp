// The line reader that every text format goes through, with blocks small enough that lines and
// line ends cross them: next() and nextStartingWith(), mixed as the input says, must give the
// lines of a plain reading of the bytes.
//
// Input: a byte for the block size, a byte whose bits choose the call for each line (1 skips to
// the next line that begins with "<"), the rest the file.

#include "fuzzsupport.h"

#include "database/linereader.h"

#include <vector>

using namespace orvane;
using orvane::fuzz::require;

namespace {

// A line ends at CR LF or a lone CR; a lone LF belongs to the line; a last line without an end
// is still a line.
std::vector<QByteArray> plainLines(const QByteArray &bytes)
{
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r')
            continue;
        lines.push_back(bytes.sliced(start, i - start));
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back(bytes.sliced(start));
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
    return 0;
}
