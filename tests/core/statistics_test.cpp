/*
 * Exercises countDatabase, which reads a database file line by line and reports how many mirror
 * headers, files and bytes it holds. The StatisticsTest fixture writes each content to db.bup in a
 * temporary folder, counts it with short texts and the C locale, and keeps every report the pause
 * callback receives. The tests check the final report and its summary, how the total is rounded,
 * how damaged lines and sizes are read, that block size and wide instructions change nothing,
 * failures and cancels, and the stats command line.
 */
#include "clirun.h"
#include "reports/statistics.h"

#include "i18n/texts.h"
#include "i18n/textslots.h"
#include "testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace orvane::test {
using orvane::test::CliRun;
using orvane::test::runCli;

namespace {

// Short stand-ins for the language's texts, so a report reads plainly in the expectations.
Texts reportTexts()
{
    // Each slot the report uses gets a short text; the trailing spaces keep a value apart from its
    // label, as in "files 3".
    Texts texts;
    texts.setText(Slot::StatsDatabase, u"DB "_s);
    texts.setText(Slot::StatsSecondLine, u"counting"_s);
    texts.setText(Slot::StatsFormatLine, u"format"_s);
    texts.setText(Slot::StatsEndLine, u"end"_s);
    texts.setText(Slot::StatsSummaryHeading, u"summary"_s);
    texts.setText(Slot::StatsMirrors, u"mirrors "_s);
    texts.setText(Slot::StatsFiles, u"files "_s);
    texts.setText(Slot::StatsTotalSize, u"GB "_s);
    return texts;
}

class StatisticsTest : public ::testing::Test
{
protected:
    // Every file a test makes sits in the fixture's own temporary folder; most tests use the
    // default db.bup, which count overwrites each time.
    QString path(const char *name = "db.bup") const
    {
        return m_dir.filePath(QString::fromLatin1(name));
    }
    StatisticsOutcome count(const QByteArray &content, StatisticsOptions options = {})
    {
        writeFile(path(), content);
        return countFile(path(), options);
    }
    // The C locale makes the total print with "." as in "1.5"; pauses is cleared so it holds only
    // this count's reports, and the callback returning true lets the count go on after each pause.
    StatisticsOutcome countFile(const QString &file, StatisticsOptions options = {})
    {
        options.locale = QLocale::c();
        pauses.clear();
        return countDatabase(
            file, m_texts,
            [this](const QString &report) {
                pauses.append(report);
                return true;
            },
            options);
    }
    // Builds the summary the report ends with: a CR LF, a rule of underscores, then the heading
    // and the three values, each on its own CR LF line; total comes as text because it is already
    // rounded.
    QString summary(int mirrors, int files, const char *total) const
    {
        return u"\r\n_________________\r\nsummary\r\nmirrors %1\r\nfiles %2\r\nGB %3"_s.arg(mirrors)
            .arg(files)
            .arg(QLatin1StringView(total));
    }

    QStringList pauses; // the report at every pause of the last count
    QTemporaryDir m_dir;
    Texts m_texts = reportTexts();
};

TEST_F(StatisticsTest, ReportGrowsAtTheFormatLineHeadersAndEndLineOnly)
{
    // Two headers and entries of 768,000,000, 768,000,000 and 0 bytes: one dot per header follows
    // the format line, and 1,536,000,000 bytes print as 1.5.
    const StatisticsOutcome outcome = count("/orv11/\r\n"
                                            "<A>\r\n"
                                            ":\\a.mp3/768000000\r\n"
                                            ":\\b.mp3/768000000\r\n"
                                            "<B>\r\n"
                                            ":\\c/0\r\n"
                                            "</end of file/>\r\n");
    const QString head = u"DB "_s + path() + u"\r\ncounting\r\n"_s;
    EXPECT_EQ(outcome.report, head + u"format\r\n..end\r\n"_s + summary(2, 3, "1.5"));
    EXPECT_EQ(outcome.mirrors, 2);
    EXPECT_EQ(outcome.files, 3);
    EXPECT_EQ(outcome.totalBytes, 1536000000);
    EXPECT_TRUE(outcome.ok());
    // Once before reading, then the format line, each header and the end line: never an entry.
    EXPECT_EQ(pauses, (QStringList{head, head + u"format\r\n"_s, head + u"format\r\n."_s,
                                   head + u"format\r\n.."_s, head + u"format\r\n..end\r\n"_s}));
}

TEST_F(StatisticsTest, TotalIsRoundedToOneDecimalHalfToEven)
{
    struct Case
    {
        const char *name;
        QByteArray entries;
        const char *total;
    };
    // The totals fit a divisor of 1,024,000,000: 256,000,000 is exactly 0.25 and rounds to 0.2,
    // 358,400,000 is 0.35 and rounds to 0.4, and 15,000,000,000 is about 14.65 and gives 14.6. The
    // last case adds two sizes of 2^63 - 1; the sum stays at 2^63 - 1, about 9,007,199,254.74.
    const Case cases[] = {
        {"two of 768,000,000", ":\\a/768000000\r\n:\\b/768000000\r\n", "1.5"},
        {"one of 2,048,000,000", ":\\a/2048000000\r\n", "2"},
        {"one of 100,000,000", ":\\a/100000000\r\n", "0.1"},
        {"all empty files", ":\\a/0\r\n:\\b/0\r\n", "0"},
        {"no entries", "", "0"},
        {"0.25 goes down to the even digit", ":\\a/256000000\r\n", "0.2"},
        {"0.35 goes up to the even digit", ":\\a/358400000\r\n", "0.4"},
        {"just above half way", ":\\a/256000001\r\n", "0.3"},
        {"files beyond 4 GiB", ":\\a/5000000000\r\n:\\b/5000000000\r\n:\\c/5000000000\r\n", "14.6"},
        {"a sum past 2^63 stays at the top",
         ":\\a/9223372036854775807\r\n:\\b/9223372036854775807\r\n", "9007199254.7"},
    };
    for (const Case &c : cases) {
        const StatisticsOutcome outcome =
            count("/orv11/\r\n<M>\r\n" + c.entries + "</end of file/>\r\n");
        EXPECT_TRUE(outcome.report.endsWith(u"GB "_s + QLatin1StringView(c.total)))
            << c.name << ": " << outcome.report.toStdString();
    }
}

// Only a damaged database has these lines. Each counts as a file, as search and the tree take
// it for an entry too; a size that is not plain digits adds nothing.
TEST_F(StatisticsTest, DamagedLinesCountAsFilesOfSizeZero)
{
    struct Case
    {
        const char *name;
        QByteArray line;
        int mirrors;
        int files;
        qint64 bytes;
    };
    // The size is all the text after the first slash: "/12345" gives 12345 and "<abc/5" gives 5,
    // while "a/b/12" reads "b/12" and adds nothing. Only CR LF or a lone CR ends a line, so
    // ":\\a\n:\\b/12" is one file of 12 bytes. 2^63, one past the largest qint64, adds nothing.
    // "<a/b>" is a second mirror, and "/orv11/ " differs from the format line by its space, so it
    // is a file.
    const Case cases[] = {
        {"no slash", ":\\no slash", 1, 1, 0},
        {"empty size", ":\\a/", 1, 1, 0},
        {"letters after the digits", ":\\a/12x", 1, 1, 0},
        {"a sign", ":\\a/-5", 1, 1, 0},
        {"an exponent", ":\\a/1e3", 1, 1, 0},
        {"a space before the digits", ":\\a/ 12", 1, 1, 0},
        {"the size is the text after the first slash", ":\\a/b/12", 1, 1, 0},
        {"larger than any file", ":\\a/9223372036854775808", 1, 1, 0},
        {"an empty line", "", 1, 1, 0},
        {"a lone LF belongs to the line", ":\\a\n:\\b/12", 1, 1, 12},
        {"an entry that begins with a slash", "/12345", 1, 1, 12345},
        {"an entry that begins with <", "<abc/5", 1, 1, 5},
        {"a header-shaped line with a slash is a mirror", "<a/b>", 2, 0, 0},
        {"the format line with a space", "/orv11/ ", 1, 1, 0},
    };
    for (const bool wide : {true, false}) {
        StatisticsOptions options;
        options.wideInstructions = wide;
        for (const Case &c : cases) {
            const StatisticsOutcome outcome =
                count("/orv11/\r\n<M>\r\n" + c.line + "\r\n</end of file/>\r\n", options);
            EXPECT_TRUE(outcome.ok()) << c.name;
            EXPECT_EQ(outcome.mirrors, c.mirrors) << c.name;
            EXPECT_EQ(outcome.files, c.files) << c.name << wide;
            EXPECT_EQ(outcome.totalBytes, c.bytes) << c.name << wide;
        }
    }
}

// Sizes are read in vector-sized pieces: every length, and a stray byte at every place, must
// read as the digits say, on the wide and on the plain instructions.
TEST_F(StatisticsTest, SizesOfEveryLength)
{
    // The largest qint64, so its prefixes cover every length from 1 to 19 digits.
    const QByteArray digits = "9223372036854775807";
    for (const bool wide : {true, false}) {
        StatisticsOptions options;
        options.wideInstructions = wide;
        for (qsizetype n = 1; n <= digits.size(); ++n) {
            const QByteArray size = digits.first(n);
            // With and without a line end: a size that ends the file must read the same as one
            // that ends a line.
            for (const QByteArray &lineEnd : {QByteArray("\r\n"), QByteArray()}) {
                const StatisticsOutcome outcome =
                    count("/orv11/\r\n<M>\r\n:\\a/" + size + lineEnd, options);
                EXPECT_EQ(outcome.totalBytes, size.toLongLong()) << size.constData() << wide;
            }
            for (qsizetype at = 0; at < n; ++at) {
                QByteArray damaged = size;
                // Even places get '/' and odd ones ':', so "92" becomes "/2" at 0 and "9:" at 1; a
                // '/' after the first slash is no digit either, so every damaged size adds 0.
                damaged[at] = at % 2 ? ':' : '/';
                const StatisticsOutcome outcome =
                    count("/orv11/\r\n:\\a/" + damaged + "\r\n", options);
                EXPECT_EQ(outcome.files, 1) << damaged.constData() << wide;
                EXPECT_EQ(outcome.totalBytes, 0) << damaged.constData() << wide;
            }
        }
        // Leading zeros do not count toward the length: 20 digits still give 12, and a zero before
        // the largest qint64 still gives that value.
        EXPECT_EQ(count("/orv11/\r\n:\\a/00000000000000000012\r\n", options).totalBytes, 12);
        EXPECT_EQ(count("/orv11/\r\n:\\a/09223372036854775807\r\n", options).totalBytes,
                  9223372036854775807);
    }
}

TEST_F(StatisticsTest, LinesEndAtCrLfOrALoneCrWhereverTheBlocksEnd)
{
    // Lone CRs, a CR LF, a last line without a line end and no end line; lines long and short,
    // so that their ends and slashes fall everywhere in the blocks the scan looks at.
    QByteArray content = "/orv11/\r<A>\r\n";
    qint64 bytes = 0;
    for (int i = 0; i < 300; ++i) {
        content += ":\\" + QByteArray(i % 97, 'x') + "\\file " + QByteArray::number(i) + "/" +
                   QByteArray::number(i * 7) + (i % 3 ? "\r\n" : "\r");
        bytes += i * 7;
        if (i % 50 == 49)
            content += "<M" + QByteArray::number(i) + ">\r\n";
    }
    content += ":\\last/5";
    bytes += 5;
    for (const bool wide : {true, false}) {
        for (const qsizetype block : {16, 17, 31, 64, 4096}) {
            StatisticsOptions options;
            options.blockSize = block;
            options.wideInstructions = wide;
            const StatisticsOutcome outcome = count(content, options);
            EXPECT_TRUE(outcome.ok()) << block << wide;
            EXPECT_EQ(outcome.mirrors, 7) << block << wide;
            EXPECT_EQ(outcome.files, 301) << block << wide;
            EXPECT_EQ(outcome.totalBytes, bytes) << block << wide;
            // With no end line, the seven dots, one per header, are followed straight by the
            // summary, without the end text.
            EXPECT_TRUE(outcome.report.contains(u"counting\r\nformat\r\n.......\r\n_"_s))
                << block << wide;
        }
    }
}

TEST_F(StatisticsTest, EmptyFileGivesTheHeadAndAZeroSummary)
{
    // An empty file has no format line, so the report holds only the head and a summary of zeros;
    // without requireFormatLine that is no error.
    const StatisticsOutcome outcome = count("");
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.report, u"DB "_s + path() + u"\r\ncounting\r\n"_s + summary(0, 0, "0"));
}

TEST_F(StatisticsTest, FailuresAndStops)
{
    // The window counts whatever file is open; the command line refuses a file that is no
    // database.
    const QByteArray old = "<A12345678>\r\n:\\a\r\n";
    // Without requireFormatLine a file with no format line is counted: its header is a mirror and
    // ":\\a" a file with no size.
    EXPECT_TRUE(count(old).ok());
    EXPECT_EQ(count(old).files, 1);
    StatisticsOptions strict;
    strict.requireFormatLine = true;
    EXPECT_EQ(count(old, strict).errorSlot, Slot::NotADatabase);
    EXPECT_EQ(count("", strict).errorSlot, Slot::NotADatabase);
    // The format line alone, without a line end, passes the check; an errorSlot of 0 means no
    // error.
    EXPECT_EQ(count("/orv11/", strict).errorSlot, 0);

    const StatisticsOutcome missing = countFile(path("none.bup"));
    EXPECT_EQ(missing.errorSlot, Slot::ReadFailed);
    EXPECT_EQ(missing.systemError, ENOENT);
    // No summary: it would state counts that were never made.
    EXPECT_FALSE(missing.report.contains(u"summary"_s));

    const StatisticsOutcome folder = countFile(m_dir.path());
    EXPECT_EQ(folder.errorSlot, Slot::ReadFailed);
    EXPECT_EQ(folder.systemError, EISDIR);

    writeFile(path(), "/orv11/\r\n<A>\r\n:\\a/1\r\n<B>\r\n:\\b/2\r\n</end of file/>\r\n");
    int seen = 0;
    // The callback returns true twice, then false: pauses come before reading, after the format
    // line and after header A, so the count stops at that third pause with one mirror and no file.
    const StatisticsOutcome stopped =
        countDatabase(path(), m_texts, [&seen](const QString &) { return ++seen < 3; }, {});
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.mirrors, 1);
    EXPECT_EQ(stopped.files, 0);
    EXPECT_FALSE(stopped.report.contains(u"summary"_s));
}

// "." as the decimal separator.
CliRun runCli(const QStringList &args, const QString &configHome)
{
    return orvane::test::runCli(args, configHome, QStringLiteral("C"));
}

// The command line prints the same report with LF line ends and its own texts, exits with 0 and
// writes nothing to standard error.
TEST_F(StatisticsTest, CommandLinePrintsTheReportOrRefuses)
{
    const QString config = m_dir.filePath(u"config"_s);
    writeFile(path(), "/orv11/\r\n<A>\r\n:\\a/768000000\r\n<B>\r\n:\\b/768000000\r\n:\\c/0\r\n"
                      "</end of file/>\r\n");
    const CliRun run = runCli({u"stats"_s, path()}, config);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QByteArray());
    EXPECT_EQ(run.out, "Database: " + path().toUtf8() +
                           "\nCounting mirrors and files...\nFormat line found.\n..End line found."
                           "\n\n_________________\nSummary\nMirrors: 2\nFiles: 3\n"
                           "Total size (GB): 1.5\n");

    writeFile(path("old.bup"), "<A12345678>\r\n:\\a\r\n");
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        const char *message;
    };
    // A file that is unreadable or no database exits with 1, a wrong number of file arguments with
    // 2; each writes its message to standard error and nothing to standard output.
    const Case cases[] = {
        {"not a database", {u"stats"_s, path("old.bup")}, 1, "not an Orvane database"},
        {"missing file", {u"stats"_s, path("none.bup")}, 1, "could not be read"},
        {"no file named", {u"stats"_s}, 2, "one database file"},
        {"two files named", {u"stats"_s, path(), path()}, 2, "one database file"},
    };
    for (const Case &c : cases) {
        const CliRun result = runCli(c.args, config);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(result.err.contains(c.message)) << c.name << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.name;
    }
}

} // namespace
} // namespace orvane::test
