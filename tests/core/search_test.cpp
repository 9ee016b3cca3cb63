/*
 * Tests runSearch, which scans a database file for entry paths that match a wildcard pattern. At
 * each mirror header it calls back to ask whether to go on and whether that mirror is in scope,
 * and it calls back once for each hit. search() collects these calls into a SearchRun.
 * plainSearch() restates the rule line by line, so the block scanner can be compared with it over
 * random data and block sizes. Other tests cover pattern wrapping, failures reported as error
 * slots with errno, the two case-mapping facts the byte prefilters rely on, and the "search"
 * command line.
 */
#include "clirun.h"
#include "search/search.h"

#include "database/databaseformat.h"
#include "database/textcase.h"
#include "database/textcodec.h"
#include "database/wildcard.h"
#include "i18n/textslots.h"
#include "testutil.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace orvane;
using namespace Qt::StringLiterals;

using orvane::test::CliRun;
using orvane::test::runCli;

namespace {

struct SearchRun
{
    QStringList results; // mirror name and entry path, as the window shows them
    // Every mirror name passed to the scope callback, in order, including names it refused.
    QStringList mirrorsAsked;
    SearchOutcome outcome;
};

// The defaults accept every mirror and never cancel; an atMirror returning false cancels the run.
// Each hit carries the mirror name both as text and as UTF-8, and the two forms are checked to
// agree on every hit.
SearchRun search(
    const QString &path, const QString &pattern,
    const std::function<bool(QStringView)> &inScope = [](QStringView) { return true; },
    const std::function<bool()> &atMirror = [] { return true; }, SearchOptions options = {})
{
    SearchRun run;
    run.outcome = runSearch(
        path, pattern, atMirror,
        [&](QStringView mirror) {
            run.mirrorsAsked.append(mirror.toString());
            return inScope(mirror);
        },
        [&](const SearchHit &hit) {
            EXPECT_EQ(QString::fromUtf8(hit.mirrorUtf8), hit.mirror);
            run.results.append(hit.mirror.toString() + QString::fromUtf8(hit.pathUtf8));
        },
        options);
    return run;
}

// The search as the rule reads, line by line with nothing skipped: the yardstick for the
// block scan, its prefilter and its fast paths.
QStringList plainSearch(const QByteArray &bytes, const QString &pattern)
{
    QList<QByteArray> lines;
    QByteArray line;
    // Splits at CR and takes a following LF as part of the same line end, so a lone LF stays
    // inside its line. A last line without a CR is kept only if it is not empty.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            line.append(bytes[i]);
            continue;
        }
        lines.append(line);
        line.clear();
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    if (!line.isEmpty())
        lines.append(line);
    QStringList results;
    QString mirror;
    bool inScope = false;
    for (const QByteArray &raw : lines) {
        const QString text = decodeLine(raw);
        // The path is the decoded text before the first slash, or the whole line if it has none. A
        // header-shaped path starts a mirror named by its inside, so "<half/3" is an entry and
        // "<N>/7" a header.
        const QString p = text.left(text.indexOf(u'/') < 0 ? text.size() : text.indexOf(u'/'));
        if (isHeaderShaped(p)) {
            mirror = p.mid(1, p.size() - 2);
            inScope = true;
        } else if (text != QLatin1StringView(kEndLine) && inScope &&
                   Matches(upperCase(p), upperCase(pattern)) == Match::Yes) {
            results.append(mirror + p);
        }
    }
    return results;
}

class Search : public ::testing::Test
{
protected:
    // Writes the bytes under the given name in the temporary directory and returns the file's
    // path.
    QString write(const QByteArray &bytes, const char *name = "db.bup")
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        orvane::test::writeFile(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST(SearchPattern, WrappedUnlessStarsAtBothEnds)
{
    struct Case
    {
        const char16_t *typed;
        const char16_t *wrapped;
    };
    // A pattern is kept only when it both starts and ends with a star; otherwise a star is added
    // at each end, even where one is already there, so "*.mp3" becomes "**.mp3*" and the empty
    // pattern becomes "**".
    const Case cases[] = {
        {u"mp3", u"*mp3*"}, {u"", u"**"},           {u"*", u"***"},   {u"*.mp3*", u"*.mp3*"},
        {u"**", u"**"},     {u"*.mp3", u"**.mp3*"}, {u"a*", u"*a**"}, {u"[*]", u"*[*]*"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wrappedSearchPattern(QString::fromUtf16(c.typed)), QString::fromUtf16(c.wrapped))
            << QString::fromUtf16(c.typed).toStdString();
}

TEST_F(Search, FindsEntriesByTheRules)
{
    // The database mixes a UTF-8 and a Windows-1252 spelling of the same folder, a line without a
    // size, a dotless i, and a line that starts with "<" but has no closing ">".
    const QString path = write("/orv11/\r\n"
                               "<Music>\r\n"
                               ":\\Rock\\a.MP3/471\r\n"
                               ":\\Mp3 files\\b.txt/12\r\n"
                               ":\\c.wav/3\r\n"
                               "<Disc \xc3\xa5r>\r\n"
                               ":\\\xc3\xa5r\\x.mp3/1\r\n"
                               ":\\\xc5r\\y.txt/2\r\n"
                               ":\\no size\r\n"
                               ":\\d\xc4\xb1sc.txt/8\r\n"
                               "<half/3\r\n"
                               "</end of file/>\r\n");
    struct Case
    {
        const char *name;
        const char16_t *pattern;
        QStringList results;
    };
    // Patterns are passed to runSearch as written, unwrapped, so a bare "mp3" matches nothing. In
    // the last case "?" takes the "a" and "#" takes the digit 3.
    const Case cases[] = {
        {"mp3 in any case, in folder names too, in database order",
         u"*mp3*",
         {u"Music:\\Rock\\a.MP3"_qs, u"Music:\\Mp3 files\\b.txt"_qs, u"Disc år:\\år\\x.mp3"_qs}},
        {"two stars list every entry, never the format or end line",
         u"**",
         {u"Music:\\Rock\\a.MP3"_qs, u"Music:\\Mp3 files\\b.txt"_qs, u"Music:\\c.wav"_qs,
          u"Disc år:\\år\\x.mp3"_qs, u"Disc år:\\År\\y.txt"_qs, u"Disc år:\\no size"_qs,
          u"Disc år:\\dısc.txt"_qs, u"Disc år<half"_qs}},
        {"å finds Å in UTF-8 and in Windows-1252 lines",
         u"*å*",
         {u"Disc år:\\år\\x.mp3"_qs, u"Disc år:\\År\\y.txt"_qs}},
        {"the size is not part of the entry path", u"*471*", {}},
        {"dotless i upper-cases to I", u"*disc*", {u"Disc år:\\dısc.txt"_qs}},
        {"a line without a slash is all entry path", u"*size", {u"Disc år:\\no size"_qs}},
        {"a line that begins with < but is no header is an entry", u"<*", {u"Disc år<half"_qs}},
        {"no wildcard is implied", u"mp3", {}},
        {"query marks and digits",
         u"*?.mp#",
         {u"Music:\\Rock\\a.MP3"_qs, u"Disc år:\\år\\x.mp3"_qs}},
    };
    for (const Case &c : cases) {
        const SearchRun run = search(path, QString::fromUtf16(c.pattern));
        EXPECT_EQ(run.results, c.results) << c.name;
        EXPECT_EQ(run.outcome.found, c.results.size()) << c.name;
        EXPECT_EQ(run.outcome.errorSlot, 0) << c.name;
        EXPECT_FALSE(run.outcome.cancelled) << c.name;
    }
}

// Lines of every kind, cut by small blocks anywhere, must give what the plain rule gives.
TEST_F(Search, BlockScanAgreesWithThePlainRule)
{
    // The pieces include separators, case variants, the two non-ASCII characters whose upper case
    // is ASCII, å in both encodings, multibyte UTF-8 sequences up to four bytes, a byte that is
    // never valid UTF-8, and stray LF, "<" and ">", so random lines can look like headers and
    // characters can be cut at block ends.
    const char *const pieces[] = {
        ":\\",
        "\\",
        "mp3",
        "MP3",
        ".mP3",
        "x",
        "I",
        "s",
        "\xc4\xb1",
        "\xc5\xbf",
        "\xc3\xa5",
        "\xc3\x85",
        "\xe5",
        "\xc5",
        "\xe4\xb8\x80",
        "\xf0\x9f\x8e\xb5",
        "7",
        "/",
        "\n",
        "<",
        ">",
        "\xff",
        "ss",
        "mis",
        " ",
    };
    // Three in four line ends are CR LF; the rest are a lone CR.
    const char *const ends[] = {"\r\n", "\r\n", "\r\n", "\r"};
    QRandomGenerator random(7);
    QByteArray db = "/orv11/\r\n";
    for (int line = 0; line < 3000; ++line) {
        // About one line in forty is a header, its name ending in å in one encoding or the other.
        if (random.bounded(40) == 0) {
            db += "<M" + QByteArray::number(line) + (random.bounded(2) ? "\xc3\xa5" : "\xe5") + ">";
        } else {
            const int count = int(random.bounded(1, 9));
            for (int i = 0; i < count; ++i)
                db += pieces[random.bounded(int(std::size(pieces)))];
            if (random.bounded(3))
                db += "/" + QByteArray::number(random.bounded(100000));
        }
        // An end line every 500 lines, followed by more lines, so the scan must carry on past it
        // just as the plain rule does.
        if (line % 500 == 0)
            db += "\r\n</end of file/>";
        db += ends[random.bounded(int(std::size(ends)))];
    }
    const QString path = write(db);
    const char16_t *const patterns[] = {
        u"*mp3*", u"*.MP3*", u"**",    u"*is*", u"*SS*",     u"*å*",     u"*Å\\*",
        u"*一*",  u"*🎵*",    u"*m?3*", u"*#/*", u"*[a-z]3*", u"*\\*mp3", u"",
        u"<*",    u"*ÿ*",    u"*x\\*", u"*i*",  u"*s x*",    u"*\n<*",
    };
    // Blocks of 16 and 17 bytes cut through nearly every line and multibyte character; 40 and 4096
    // sit between those and the default size.
    const qsizetype blocks[] = {16, 17, 40, 4096, SearchOptions().blockSize};
    for (const char16_t *pattern16 : patterns) {
        const QString pattern = QString::fromUtf16(pattern16);
        // The expected hits are computed once per pattern, and every block size must give exactly
        // the same list.
        const QStringList expected = plainSearch(db, pattern);
        for (const qsizetype block : blocks) {
            SearchOptions options;
            options.blockSize = block;
            const SearchRun run = search(
                path, pattern, [](QStringView) { return true; }, [] { return true; }, options);
            EXPECT_EQ(run.results, expected) << pattern.toStdString() << " block " << block;
        }
    }
}

TEST_F(Search, ScopeAndCancelAtHeaders)
{
    const QString path = write("/orv11/\r\n<A>\r\n:\\a/1\r\n<B>\r\n:\\b/1\r\n<C>\r\n:\\c/1\r\n"
                               "</end of file/>\r\n");
    // B is asked about and refused, yet C is still asked about afterwards, so a refusal skips only
    // that one mirror.
    const SearchRun scoped =
        search(path, QStringLiteral("**"), [](QStringView mirror) { return mirror != u"B"; });
    EXPECT_EQ(scoped.results, (QStringList{u"A:\\a"_qs, u"C:\\c"_qs}));
    EXPECT_EQ(scoped.mirrorsAsked, (QStringList{u"A"_qs, u"B"_qs, u"C"_qs}));

    // The mirror that is being read when the cancel comes is read to its end.
    int headers = 0;
    // The callback allows the first two headers and refuses the third, so C is never asked about
    // and only the hits of A and B are counted.
    const SearchRun cancelled = search(
        path, QStringLiteral("**"), [](QStringView) { return true; },
        [&] { return ++headers < 3; });
    EXPECT_TRUE(cancelled.outcome.cancelled);
    EXPECT_EQ(cancelled.results, (QStringList{u"A:\\a"_qs, u"B:\\b"_qs}));
    EXPECT_EQ(cancelled.outcome.found, 2);
    EXPECT_EQ(cancelled.mirrorsAsked, (QStringList{u"A"_qs, u"B"_qs}));
}

TEST_F(Search, Failures)
{
    const QString good = write("/orv11/\r\n<A>\r\n:\\a/1\r\n</end of file/>\r\n");
    struct Case
    {
        const char *name;
        QString path;
        const char16_t *pattern;
        bool requireFormatLine;
        int slot;
    };
    // The format check runs only when requireFormatLine is set. Lone LFs do not end a line, so
    // "/orv11/\n<A>\n" has no format line, while a file holding only the format line with no line
    // end passes.
    const Case cases[] = {
        {"unterminated list", good, u"*[a*", false, Slot::InvalidPattern},
        {"no such file", m_dir.filePath(u"none.bup"_qs), u"**", false, Slot::ReadFailed},
        {"a folder", m_dir.path(), u"**", false, Slot::ReadFailed},
        {"empty file", write("", "empty.bup"), u"**", true, Slot::NotADatabase},
        {"format line with a space", write("/orv11/ \r\n<A>\r\n", "space.bup"), u"**", true,
         Slot::NotADatabase},
        {"lone line feeds make one line", write("/orv11/\n<A>\n", "lf.bup"), u"**", true,
         Slot::NotADatabase},
        {"format line alone, no line end", write("/orv11/", "bare.bup"), u"**", true, 0},
        {"the check only when asked", write("<A>\r\n:\\a/1\r\n", "old.bup"), u"**", false, 0},
    };
    for (const Case &c : cases) {
        bool asked = false;
        SearchOptions options;
        options.requireFormatLine = c.requireFormatLine;
        const SearchRun run = search(
            c.path, QString::fromUtf16(c.pattern), [](QStringView) { return true; },
            [&] {
                asked = true;
                return true;
            },
            options);
        // For every failure the header callback is never called, so an error ends the run before
        // any mirror is read.
        EXPECT_EQ(run.outcome.errorSlot, c.slot) << c.name;
        if (c.slot != 0) {
            EXPECT_FALSE(asked) << c.name;
        }
    }
    // For a missing file, the errno from the failed open is reported as ENOENT.
    const SearchRun missing = search(m_dir.filePath(u"none.bup"_qs), u"**"_qs);
    EXPECT_EQ(missing.outcome.systemError, ENOENT);
}

// The byte prefilters trust two facts of the case mapping: only two characters beyond ASCII
// upper-case into ASCII, and nothing past plane 1 has an upper case of its own.
TEST(SearchCase, WhatThePrefiltersTrust)
{
    QList<char32_t> intoAscii;
    QList<char32_t> pastPlaneOne;
    // Every code point past ASCII is checked, surrogates included. Only U+0131 and U+017F may
    // upper-case into ASCII, and nothing above U+1FFFF may change, so a change in Qt's case tables
    // that breaks either fact fails here.
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        const char32_t upper = QChar::toUpper(c);
        if (upper < 0x80)
            intoAscii.append(c);
        if (c > 0x1FFFF && upper != c)
            pastPlaneOne.append(c);
    }
    EXPECT_EQ(intoAscii, (QList<char32_t>{0x131, 0x17F}));
    EXPECT_EQ(pastPlaneOne, QList<char32_t>());
}

class SearchCli : public Search
{
protected:
    CliRun run(const QStringList &args) const
    {
        // Runs the "search" subcommand with its configuration kept inside the temporary directory.
        return runCli(QStringList{QStringLiteral("search")} + args,
                      m_dir.filePath(QStringLiteral("config")));
    }
};

TEST_F(SearchCli, ResultsAndRefusals)
{
    const QString db = write("/orv11/\r\n<Music>\r\n:\\Rock\\a.mp3/471\r\n:\\b.txt/1\r\n"
                             "<Bl\xe5>\r\n:\\\xe5\\MP3.txt/2\r\n<Tom>\r\n:\\c.mp3/3\r\n"
                             "</end of file/>\r\n");
    const QString notDb = write("<Music>\r\n:\\a.mp3/1\r\n", "old.bup");
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        QByteArray out;
        const char *message;
    };
    // On the command line the pattern is wrapped for the user, and Windows-1252 names and paths
    // are written out as UTF-8. Repeated --mirror options narrow the search, and each name must
    // match a header exactly, so "music" is refused. Bad input exits with 1 and bad usage with 2.
    const Case cases[] = {
        {"wrapped, in database order, Windows-1252 written as UTF-8",
         {db, u"mp3"_qs},
         0,
         "Music:\\Rock\\a.mp3\nBl\xc3\xa5:\\\xc3\xa5\\MP3.txt\nTom:\\c.mp3\n",
         ""},
        {"only the mirrors named",
         {db, u"MP3"_qs, u"--mirror"_qs, u"Tom"_qs, u"--mirror"_qs, u"Blå"_qs},
         0,
         "Bl\xc3\xa5:\\\xc3\xa5\\MP3.txt\nTom:\\c.mp3\n",
         ""},
        {"a name that is no mirror",
         {db, u"mp3"_qs, u"--mirror"_qs, u"music"_qs},
         1,
         "",
         "no mirror of that name"},
        {"invalid pattern", {db, u"[mp3"_qs}, 1, "", "pattern is not valid"},
        {"not a database", {notDb, u"mp3"_qs}, 1, "", "not an Orvane database"},
        {"no pattern", {db}, 2, "", "search takes a database and a pattern"},
        {"--mirror without a name", {db, u"x"_qs, u"--mirror"_qs}, 2, "", "needs a mirror name"},
    };
    for (const Case &c : cases) {
        const CliRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_TRUE(result.err.contains(c.message)) << c.name << ": " << result.err.toStdString();
    }
}

} // namespace
