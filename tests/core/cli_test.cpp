/*
 * Runs the command-line program as a child process through runCli and checks its exit code, its
 * standard output and error text, and the database files it writes. Each test works in its own
 * temporary folder, which also holds the config folder the program is given. The tests cover
 * creating databases, listing mirrors, scanning a folder into a new mirror, removing a mirror,
 * message fallback across language files, and refusals and usage errors. As the cases expect, exit
 * code 0 is success, 1 a refused or failed operation, and 2 a usage error.
 */
#include "clirun.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using orvane::test::CliRun;

// m_dir lives for the whole test, so files written under it, and the config folder, stay in place
// across every run in that test.
class Cli : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    orvane::test::CliRun run(const QStringList &args) const
    {
        // Every run is pointed at a config folder inside the test folder, so the user's own
        // settings cannot change the results.
        return orvane::test::runCli(args, m_dir.filePath(QStringLiteral("config")));
    }

    QTemporaryDir m_dir;
};

TEST_F(Cli, NewThenMirrors)
{
    EXPECT_EQ(run({QStringLiteral("new"), path("noname")}).exitCode, 0);
    // A new database holds only the header line and the end marker, each ended by CR LF.
    EXPECT_EQ(orvane::test::readFile(path("noname.bup")),
              QByteArray("/orv11/\r\n</end of file/>\r\n"));
    EXPECT_EQ(run({QStringLiteral("new"), path("x.BUP")}).exitCode, 0);
    // An upper-case .BUP does not count as the ending, so ".bup" is still appended.
    EXPECT_TRUE(QFile::exists(path("x.BUP.bup")));

    const CliRun empty = run({QStringLiteral("mirrors"), path("noname.bup")});
    EXPECT_EQ(empty.exitCode, 0);
    // A database without mirrors lists nothing, not even a newline.
    EXPECT_EQ(empty.out, QByteArray());
}

// The chosen language file may lack a message, or be read without a single usable line (lone
// LF line ends make it one long line); English fills in, and with no language file at all the
// message still names its number.
TEST_F(Cli, MessagesFallBackToEnglishThenToTheirNumber)
{
    // The copied program finds the program/language folder beside it, not the installed language
    // files.
    const QString program = m_dir.filePath(QStringLiteral("program/orvane-cli"));
    QDir(m_dir.path()).mkpath(QStringLiteral("program/language"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config/orvane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_CLI_PATH), program));
    // Lone LF line ends make this file read as one long line, so neither 1 nor 48 is found in it.
    orvane::test::writeFile(path("program/language/Broken.lng"), "[Texts]\n1=Eins\n48=Nein\n");
    orvane::test::writeFile(path("config/orvane/orvane.ini"), "[settings]\nlng=Broken\n");
    const QStringList args = {QStringLiteral("remove"), path("a.bup"), QStringLiteral("X")};
    orvane::test::writeFile(path("a.bup"), "/orv11/\r\n</end of file/>\r\n");

    // Only Broken.lng exists, so message 48 has no text anywhere and the error names its number
    // instead.
    const CliRun bare = orvane::test::runCli(args, path("config"), {}, program);
    EXPECT_EQ(bare.exitCode, 1);
    EXPECT_TRUE(
        bare.err.startsWith("orvane-cli: message 48 (no text for it in the language files in "))
        << bare.err.data();

    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_DATA_DIR "/language/English.lng"),
                            path("program/language/English.lng")));
    const CliRun english = orvane::test::runCli(args, path("config"), {}, program);
    EXPECT_EQ(english.exitCode, 1);
    EXPECT_FALSE(english.err.contains("message 48")) << english.err.data();
    // Two spaces after the program name would mean the message text came out empty.
    EXPECT_FALSE(english.err.startsWith("orvane-cli:  ")) << english.err.data();
}

TEST_F(Cli, MirrorsInFileOrderAsUtf8)
{
    orvane::test::writeFile(path("a.bup"),
                            "/orv11/\r\n<Zed>\r\n:\\a/1\r\n<Bl\xe5>\r\n<>\r\n</end of file/>\r\n");
    const orvane::test::CliRun result = run({QStringLiteral("mirrors"), path("a.bup")});
    EXPECT_EQ(result.exitCode, 0);
    // Names come in file order and are converted to UTF-8 (byte E5 becomes C3 A5), one per LF
    // line; the empty name <> gives an empty line.
    EXPECT_EQ(result.out, QByteArray("Zed\nBl\xc3\xa5\n\n"));
}

TEST_F(Cli, ScanAndRemove)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("drive/Music"));
    orvane::test::writeFile(path("drive/Music/x.mp3"), QByteArray(300, 'x'));
    orvane::test::writeFile(path("drive/a.txt"), QByteArray(10, 'a'));
    orvane::test::writeFile(path("db.bup"), "/orv11/\r\n<A>\r\n:\\old/1\r\n</end of file/>\r\n");
    const QString drive = path("drive");

    // The name B/1 is stored as B-1, as the expected file shows.
    EXPECT_EQ(run({QStringLiteral("scan"), path("db.bup"), drive, QStringLiteral("B/1")}).exitCode,
              0);
    // *.MP3 matches x.mp3, so the pattern ignores case, and a.txt is left out.
    EXPECT_EQ(run({QStringLiteral("scan"), path("db.bup"), drive, QStringLiteral("C"),
                   QStringLiteral("--pattern"), QStringLiteral("*.MP3")})
                  .exitCode,
              0);
    // Each new mirror goes above the older ones; each entry is ':' and the backslash path relative
    // to the scanned folder, then '/' and the size in bytes.
    EXPECT_EQ(orvane::test::readFile(path("db.bup")),
              QByteArray("/orv11/\r\n<C>\r\n:\\Music\\x.mp3/300\r\n"
                         "<B-1>\r\n:\\Music\\x.mp3/300\r\n:\\a.txt/10\r\n"
                         "<A>\r\n:\\old/1\r\n</end of file/>\r\n"));

    EXPECT_EQ(run({QStringLiteral("remove"), path("db.bup"), QStringLiteral("B-1")}).exitCode, 0);
    EXPECT_EQ(run({QStringLiteral("mirrors"), path("db.bup")}).out, QByteArray("C\nA\n"));

    struct Case
    {
        const char *name;
        QStringList args;
        const char *message;
    };
    const Case refusals[] = {
        {"a name in use",
         {QStringLiteral("scan"), path("db.bup"), drive, QStringLiteral("c")},
         "not a number"},
        {"a number",
         {QStringLiteral("scan"), path("db.bup"), drive, QStringLiteral("12")},
         "not a number"},
        {"no such mirror",
         {QStringLiteral("remove"), path("db.bup"), QStringLiteral("Z")},
         "no mirror of that name"},
        {"remove from a file that is no database",
         {QStringLiteral("remove"), path("drive/a.txt"), QStringLiteral("A")},
         "not an Orvane database"},
    };
    const QByteArray before = orvane::test::readFile(path("db.bup"));
    for (const Case &c : refusals) {
        const orvane::test::CliRun result = run(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(result.err.contains(c.message)) << c.name << ": " << result.err.toStdString();
    }
    // No refusal may change the database: its bytes must equal the copy taken before the loop.
    EXPECT_EQ(orvane::test::readFile(path("db.bup")), before);
}

TEST_F(Cli, RefusalsAndUsage)
{
    // This file lacks the /orv11/ header line, so it is refused as not a database.
    orvane::test::writeFile(path("old.bup"), "<A>\r\n:\\x\r\n");
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        const char *message;
    };
    const Case cases[] = {
        {"not a database",
         {QStringLiteral("mirrors"), path("old.bup")},
         1,
         "not an Orvane database"},
        {"missing file", {QStringLiteral("mirrors"), path("none.bup")}, 1, "could not be read"},
        {"folder that does not exist",
         {QStringLiteral("new"), path("no/such/a")},
         1,
         "could not be written"},
        {"no command", {}, 2, "no command"},
        {"unknown command", {QStringLiteral("frobnicate")}, 2, "unknown command"},
        {"missing argument", {QStringLiteral("mirrors")}, 2, "one database file"},
    };
    for (const Case &c : cases) {
        const orvane::test::CliRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(result.err.contains(c.message)) << c.name << ": " << result.err.toStdString();
        // Refusals write nothing to standard output.
        EXPECT_TRUE(result.out.isEmpty()) << c.name;
    }
    EXPECT_EQ(run({QStringLiteral("--help")}).exitCode, 0);
    EXPECT_TRUE(run({QStringLiteral("--version")}).out.startsWith("orvane-cli "));
}

} // namespace
