#include "database/chunkreader.h"
#include "database/linereader.h"
#include "testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// The lines of runs as the line rule cuts them: CR LF or a lone CR ends a line.
QList<QByteArray> linesOfRuns(const QString &path, qsizetype blockSize, qsizetype maxLine,
                              ChunkReader::Result *last)
{
    ChunkReader reader(blockSize, maxLine);
    EXPECT_TRUE(reader.open(path));
    QList<QByteArray> lines;
    for (;;) {
        const char *begin = nullptr;
        const char *end = nullptr;
        *last = reader.next(begin, end);
        if (*last == ChunkReader::Result::Failed)
            return lines;
        const char *p = begin;
        while (p < end) {
            const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
            // Inside a run every line but the file's last ends in a CR.
            EXPECT_TRUE(cr || *last == ChunkReader::Result::Last);
            const char *lineEnd = cr ? cr : end;
            lines.append(QByteArray(p, lineEnd - p));
            p = lineEnd == end ? end : lineEnd + 1;
            if (p < end && *p == '\n')
                ++p;
        }
        if (*last == ChunkReader::Result::Last)
            return lines;
    }
}

// Whatever the block size, the runs cut into the same lines as the line reader: a CR LF split
// by a block boundary, lone CRs and LFs, empty lines and a last line without an end.
TEST(ChunkReader, RunsHoldTheSameLinesAsTheLineReader)
{
    const QByteArray contents[] = {
        "",
        "/orv11/",
        "/orv11/\r\n<A>\r\n:\\a/1\r\n</end of file/>\r\n",
        "one\rtwo\r\rthree\nstill three\r\nfour",
        "\r\n\r\n\r\n",
        "a line longer than any block of the smallest size used here\r\nb\r\n",
        QByteArray(40, '\r') + QByteArray(40, '\n'),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    for (const QByteArray &content : contents) {
        test::writeFile(path, content);
        for (const qsizetype block : {16, 17, 23, 64, 1 << 17}) {
            QList<QByteArray> expected;
            LineReader lines(block);
            ASSERT_TRUE(lines.open(path));
            QByteArrayView line;
            while (lines.next(line) == LineReader::Result::Line)
                expected.append(line.toByteArray());
            ChunkReader::Result last;
            EXPECT_EQ(linesOfRuns(path, block, 1 << 20, &last), expected)
                << content.toStdString() << " / " << block;
            EXPECT_EQ(last, ChunkReader::Result::Last);
        }
    }
}

// A line well past the limit fails, finished or not, before it is held whole in memory.
TEST(ChunkReader, ALineOverTheLimitOrAMissingFileFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    for (const QByteArray &content : {QByteArray("ok\r\n") + QByteArray(300, 'x'),
                                      QByteArray("ok\r\n") + QByteArray(300, 'x') + "\r\n"}) {
        test::writeFile(path, content);
        ChunkReader::Result last;
        linesOfRuns(path, 16, 64, &last);
        EXPECT_EQ(last, ChunkReader::Result::Failed);
    }
    ChunkReader missing(16);
    EXPECT_FALSE(missing.open(dir.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(missing.systemError(), ENOENT);
}

} // namespace
