/*
 * Tests LineReader, which reads a file in blocks of a chosen size and hands out lines as byte
 * views. A CR LF or a lone CR ends a line, while a lone LF stays inside it. next returns every
 * line, nextStartingWith skips ahead to lines whose first byte matches, and both can be called in
 * turn on one reader. The same inputs run at several block sizes so that line ends land on block
 * edges, and further cases check the line-length cap and a failed open.
 */
#include "database/linereader.h"
#include "database/textcodec.h"
#include "testutil.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// Calls next until it stops returning Line and copies each view into a QByteArray before the next
// call. A Failed result would also end the loop, so the failure check afterwards tells it apart
// from End.
QList<QByteArray> readAll(const QString &path, qsizetype blockSize)
{
    LineReader reader(blockSize);
    EXPECT_TRUE(reader.open(path));
    QList<QByteArray> lines;
    QByteArrayView line;
    while (reader.next(line) == LineReader::Result::Line)
        lines.append(line.toByteArray());
    EXPECT_EQ(reader.failure(), LineReader::Failure::None);
    return lines;
}

// Unlike readAll, this does not check failure(); the caller compares the lines against a plain
// read instead.
QList<QByteArray> readStartingWith(const QString &path, char first, qsizetype blockSize)
{
    LineReader reader(blockSize);
    EXPECT_TRUE(reader.open(path));
    QList<QByteArray> lines;
    QByteArrayView line;
    while (reader.nextStartingWith(first, line) == LineReader::Result::Line)
        lines.append(line.toByteArray());
    return lines;
}

struct Case
{
    const char *name;
    QByteArray bytes;
    QList<QByteArray> lines;
};

// For example, "a\r\r\nb" gives "a", then an empty line closed by the CR LF, then "b". In
// "a\r\n\nb\r\n" the LF after the pair is not a line end, so it opens the line "\nb".
const QList<Case> kCases = {
    {"empty file has no line", "", {}},
    {"CR LF ends lines, no empty line after the last", "a\r\nb\r\n", {"a", "b"}},
    {"lone CR ends lines", "a\rb\r", {"a", "b"}},
    {"lone LF belongs to the line", "a\nb\r\nc", {"a\nb", "c"}},
    {"last line without a line end", "a\r\nb", {"a", "b"}},
    {"empty lines between", "a\r\n\r\n\rb", {"a", "", "", "b"}},
    {"CR CR LF is an empty line", "a\r\r\nb", {"a", "", "b"}},
    {"LF right after a CR LF starts the next line", "a\r\n\nb\r\n", {"a", "\nb"}},
    {"only line ends", "\r\n\r\n", {"", ""}},
};

// Every block size puts a CR, or a CR LF pair, across a block boundary somewhere.
TEST(LineReader, SplitsLinesAtEveryBlockSize)
{
    QTemporaryDir dir;
    for (const Case &c : kCases) {
        const QString path = dir.filePath(QStringLiteral("f"));
        test::writeFile(path, c.bytes);
        // At 1 << 20 each file fits in one block, which gives the reading with no block edges at
        // all.
        for (qsizetype block : {16, 17, 19, 1 << 20})
            EXPECT_EQ(readAll(path, block), c.lines) << c.name << " block " << block;
    }
}

TEST(LineReader, LongLinesAcrossManyBlocks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    const QByteArray longLine(100000, 'x');
    // Each 100000-byte line spans thousands of 16-byte blocks; "b" ends in a lone CR, and the last
    // line has no line end.
    test::writeFile(path, "a\r\n" + longLine + "\r\nb\r" + longLine);
    EXPECT_EQ(readAll(path, 16), (QList<QByteArray>{"a", longLine, "b", longLine}));
}

TEST(LineReader, LineTooLongFailsInsteadOfGrowingWithoutEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    test::writeFile(path, QByteArray(5000, '\n'));
    // The second argument caps a line at 1000 bytes. Lone LFs do not end lines, so the 5000 LFs
    // form a single 5000-byte line, which passes the cap and fails.
    LineReader reader(64, 1000);
    ASSERT_TRUE(reader.open(path));
    QByteArrayView line;
    EXPECT_EQ(reader.next(line), LineReader::Result::Failed);
    EXPECT_EQ(reader.failure(), LineReader::Failure::LineTooLong);
}

TEST(LineReader, MissingFileCannotOpen)
{
    LineReader reader;
    // A failed open shows up both in the return value and in failure().
    EXPECT_FALSE(reader.open(QStringLiteral("/nonexistent/orvane/file")));
    EXPECT_EQ(reader.failure(), LineReader::Failure::CannotOpen);
}

TEST(LineReader, SkimFindsExactlyTheLinesWithThatFirstByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    // "<" inside lines, after a lone LF and at block boundaries must not count as a line start.
    QByteArray bytes = "/orv11/\r\n<A>\r\n:\\x<y/1\r\n<B>\r\n\n<not\r\n";
    for (int i = 0; i < 50; ++i)
        bytes +=
            ":\\dir\\file" + QByteArray::number(i) + "/12\r\n<M" + QByteArray::number(i) + ">\r";
    // The last line, "<after>", has no line end and must still be found.
    bytes += "</end of file/>\r\n<after>";
    test::writeFile(path, bytes);
    QList<QByteArray> expected;
    // The expected lines come from a full plain read, so the skim has to agree with next exactly.
    for (const QByteArray &line : readAll(path, 1 << 20))
        if (line.startsWith('<'))
            expected.append(line);
    // Counted as "<A>", "<B>", the 50 "<M…>" lines, "</end of file/>" and "<after>", for 2 + 50 +
    // 2. "\n<not" starts with LF, so it is left out.
    ASSERT_EQ(expected.size(), 54);
    for (qsizetype block : {16, 17, 23, 64, 1 << 20})
        EXPECT_EQ(readStartingWith(path, '<', block), expected) << "block " << block;
}

TEST(LineReader, SkimThenReadGoesOnAtTheNextLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    test::writeFile(path, "x\r\ny\r\n<h>\r\nz\r\n");
    LineReader reader(16);
    ASSERT_TRUE(reader.open(path));
    QByteArrayView line;
    // The skim passes "x" and "y", and the following next then starts with the line after "<h>".
    ASSERT_EQ(reader.nextStartingWith('<', line), LineReader::Result::Line);
    EXPECT_EQ(line, "<h>");
    ASSERT_EQ(reader.next(line), LineReader::Result::Line);
    EXPECT_EQ(line, "z");
    EXPECT_EQ(reader.next(line), LineReader::Result::End);
}

TEST(LineReader, SkimToTheEndLeavesNothingToRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    // The skim passes "x" and the last line "zz", which has no line end.
    test::writeFile(path, "<a\r\nx\r\nzz");
    for (qsizetype block : {16, 1 << 20}) {
        LineReader reader(block);
        ASSERT_TRUE(reader.open(path));
        QByteArrayView line;
        ASSERT_EQ(reader.nextStartingWith('<', line), LineReader::Result::Line);
        EXPECT_EQ(line, "<a");
        // Once the skim has consumed the rest of the file, a plain next finds nothing more either.
        EXPECT_EQ(reader.nextStartingWith('<', line), LineReader::Result::End) << block;
        EXPECT_EQ(reader.next(line), LineReader::Result::End) << "block " << block;
    }
}

} // namespace
