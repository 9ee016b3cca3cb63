/*
 * Tests convertDatabase, which rewrites a database file of an older format into the current format
 * at a separate .bup target. It also tests the command line's convert verb, which is built on it.
 * Each case writes its source into a temporary folder, converts it, and then compares the target's
 * bytes and the folder listing, so a stray scratch file also fails the test. The callback given to
 * convertDatabase counts how often the copy stage is reached: once on success and never on a
 * refusal. Failing writes are simulated by swapping the file operations with setFileOpsForTesting
 * and putting the real ones back right after the call.
 */
#include "clirun.h"
#include "reports/converter.h"

#include "database/atomicfile.h"
#include "i18n/textslots.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace orvane::test {
using orvane::test::CliRun;
using orvane::test::runCli;

namespace {

// Each test gets its own empty temporary folder. path() names a file in that folder, and files()
// lists every file in it, hidden ones included, so a leftover scratch file would show up.
class ConverterTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QStringList files() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir m_dir;
};

TEST_F(ConverterTest, OlderFormatsBecomeCurrent)
{
    struct Case
    {
        const char *name;
        QByteArray source;
        QByteArray target;
    };
    // The targets show the rules. The current format line is written first, and every entry gains
    // "/0". An older format line is dropped wherever it appears. When the first line is not /qz2/,
    // a header loses its last eight characters: Disc120230115 has thirteen, so Disc1 remains.
    // Headers shorter than that are kept. Lone CR ends become CR LF, a last line gets its ending,
    // and no end line is added.
    const Case cases[] = {
        {"older format", "/qz2/\r\n<Disc1>\r\n:\\a.txt\r\n</end of file/>\r\n",
         "/orv11/\r\n<Disc1>\r\n:\\a.txt/0\r\n</end of file/>\r\n"},
        {"older format keeps its headers whole", "/qz2/\r\n<Disc112345678>\r\n:\\a\r\n",
         "/orv11/\r\n<Disc112345678>\r\n:\\a/0\r\n"},
        {"oldest format",
         "<Disc120230115>\r\n:\\a.txt\r\n:\\b\\c.mp3\r\n<Disc2abcdefgh>\r\n</end of file/>\r\n",
         "/orv11/\r\n<Disc1>\r\n:\\a.txt/0\r\n:\\b\\c.mp3/0\r\n<Disc2>\r\n</end of file/>\r\n"},
        {"no end line is added", "<D12345678>\r\n:\\a\r\n", "/orv11/\r\n<D>\r\n:\\a/0\r\n"},
        {"an empty source", "", "/orv11/\r\n"},
        {"the older format line is dropped anywhere",
         "<D12345678>\r\n/qz2/\r\n:\\a\r\n/qz2/\r\n</end of file/>\r\n/qz2/",
         "/orv11/\r\n<D>\r\n:\\a/0\r\n</end of file/>\r\n"},
        {"eight characters beyond ASCII are eight code points",
         "<Bl\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5>\r\n",
         "/orv11/\r\n<Bl\xc3\xa5>\r\n"},
        {"a Windows-1252 header keeps its bytes", "<Bl\xe5\xe5\xe5\xe5\xe5\xe5\xe5\xe5\xe5>\r\n",
         "/orv11/\r\n<Bl\xe5>\r\n"},
        // Too short for "<", eight characters and ">": kept, so its entries keep a header.
        {"headers too short to shorten", "<abc>\r\n:\\a\r\n<1234567>\r\n<>\r\n<12345678>\r\n",
         "/orv11/\r\n<abc>\r\n:\\a/0\r\n<1234567>\r\n<>\r\n<>\r\n"},
        {"lone CR line ends and a last line without one", "/qz2/\r<A>\r:\\a\r:\\b",
         "/orv11/\r\n<A>\r\n:\\a/0\r\n:\\b/0\r\n"},
    };
    // The same two names are reused by every case. new.bup is removed first, so each comparison
    // sees only this case's output.
    for (const Case &c : cases) {
        writeFile(path("old.bup"), c.source);
        QFile::remove(path("new.bup"));
        int beforeCopy = 0;
        const ConvertOutcome outcome =
            convertDatabase(path("old.bup"), path("new.bup"), [&beforeCopy] { ++beforeCopy; });
        EXPECT_TRUE(outcome.ok()) << c.name << ": slot " << outcome.errorSlot;
        EXPECT_EQ(readFile(path("new.bup")), c.target) << c.name;
        // The copy callback runs exactly once per successful conversion, and the source stays byte
        // for byte as it was.
        EXPECT_EQ(beforeCopy, 1) << c.name;
        EXPECT_EQ(readFile(path("old.bup")), c.source) << c.name;
    }
    // Only the two named files remain after all cases, so no scratch file outlives a conversion.
    EXPECT_EQ(files(), (QStringList{u"new.bup"_s, u"old.bup"_s}));
}

TEST_F(ConverterTest, NamesEndInBupInAnyCase)
{
    // The .bup test ignores case for both source and target, and the same source can be converted
    // twice.
    writeFile(path("DISC.BUP"), "/qz2/\r\n");
    EXPECT_TRUE(convertDatabase(path("DISC.BUP"), path("new.bup")).ok());
    EXPECT_TRUE(convertDatabase(path("DISC.BUP"), path("other.Bup")).ok());
    EXPECT_EQ(readFile(path("other.Bup")), "/orv11/\r\n");
}

TEST_F(ConverterTest, RefusalsComeInOrderAndTouchNothing)
{
    const QByteArray older = "/qz2/\r\n<A>\r\n:\\a\r\n";
    writeFile(path("old.bup"), older);
    writeFile(path("old.txt"), older);
    writeFile(path("current.bup"), "/orv11/\r\n</end of file/>\r\n");
    writeFile(path("existing.bup"), "keep me");
    // A hard link gives old.bup a second name for the same file, so the same-file test has to
    // compare files, not spellings.
    ASSERT_EQ(::link(QFile::encodeName(path("old.bup")).constData(),
                     QFile::encodeName(path("hard.bup")).constData()),
              0);
    // A symbolic link to old.bup, used below both as target and as source.
    ASSERT_TRUE(QFile::link(path("old.bup"), path("link.bup")));
    QDir(m_dir.path()).mkpath(u"sub"_s);
    const QString relative =
        QDir::current().relativeFilePath(path("old.bup")); // another spelling of old.bup

    struct Case
    {
        const char *name;
        QString source;
        QString target;
        int slot;
    };
    // The cases pin the order of the checks. An empty source comes first, then an unreadable
    // source, then an already current source, then a missing .bup on either name, and last the
    // same file on both sides. An empty source gives ConvertSameOrEmpty, but an empty target gives
    // ConvertNeedsBup.
    const Case cases[] = {
        {"no source", QString(), path("new.bup"), Slot::ConvertSameOrEmpty},
        {"no source and no target", QString(), QString(), Slot::ConvertSameOrEmpty},
        {"a source that does not exist", path("none.bup"), u"noname"_s,
         Slot::ConvertSourceUnreadable},
        {"a source that is a folder", path("sub"), path("new.bup"), Slot::ConvertSourceUnreadable},
        {"already current, before the name test", path("current.bup"), u"noname"_s,
         Slot::ConvertAlreadyCurrent},
        {"a source without .bup", path("old.txt"), path("new.bup"), Slot::ConvertNeedsBup},
        {"a target without extension", path("old.bup"), path("noname"), Slot::ConvertNeedsBup},
        {"no target", path("old.bup"), QString(), Slot::ConvertNeedsBup},
        {"the name test before the same-name test", path("old.txt"), path("old.txt"),
         Slot::ConvertNeedsBup},
        {"the same name", path("old.bup"), path("old.bup"), Slot::ConvertSameOrEmpty},
        {"a relative and an absolute name", path("old.bup"), relative, Slot::ConvertSameOrEmpty},
        {"a dotted path", path("old.bup"), path("sub/../old.bup"), Slot::ConvertSameOrEmpty},
        {"a second hard link", path("old.bup"), path("hard.bup"), Slot::ConvertSameOrEmpty},
        {"a symbolic link as target", path("old.bup"), path("link.bup"), Slot::ConvertSameOrEmpty},
        {"a symbolic link as source", path("link.bup"), path("old.bup"), Slot::ConvertSameOrEmpty},
    };
    // The listing is taken once after all setup, so every refusal is compared against the same
    // folder state.
    const QStringList before = files();
    for (const Case &c : cases) {
        int beforeCopy = 0;
        const ConvertOutcome outcome =
            convertDatabase(c.source, c.target, [&beforeCopy] { ++beforeCopy; });
        EXPECT_EQ(outcome.errorSlot, c.slot) << c.name;
        EXPECT_EQ(beforeCopy, 0) << c.name;
        EXPECT_EQ(files(), before) << c.name;
        EXPECT_EQ(readFile(path("old.bup")), older) << c.name;
        EXPECT_EQ(readFile(path("existing.bup")), "keep me") << c.name;
    }
}

// A target that cannot be written gives ConvertTargetFailed, together with the errno of the
// failing call.
TEST_F(ConverterTest, FailedWritesLeaveNoPartialTarget)
{
    writeFile(path("old.bup"), "/qz2/\r\n<A>\r\n:\\a\r\n");
    const ConvertOutcome missingFolder = convertDatabase(path("old.bup"), path("no/such/new.bup"));
    EXPECT_EQ(missingFolder.errorSlot, Slot::ConvertTargetFailed);
    EXPECT_EQ(missingFolder.systemError, ENOENT);

    // A write that fails half way leaves an existing target as it was and no scratch file.
    writeFile(path("new.bup"), "keep me");
    // Only the write call is replaced, with one that fails with ENOSPC. The real fsync and rename
    // are kept. The table is static, so the pointer handed to setFileOpsForTesting stays valid.
    static const FileOps failingWrite = {
        [](int, const void *, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        },
        fileOps().fsync,
        fileOps().rename,
    };
    setFileOpsForTesting(&failingWrite);
    const ConvertOutcome full = convertDatabase(path("old.bup"), path("new.bup"));
    // The real operations are restored straight after the call, so no other file write in the test
    // runs with the failing one.
    setFileOpsForTesting(nullptr);
    EXPECT_EQ(full.errorSlot, Slot::ConvertTargetFailed);
    EXPECT_EQ(full.systemError, ENOSPC);
    EXPECT_EQ(readFile(path("new.bup")), "keep me");
    // Only the two earlier files remain: the scratch file is gone and the existing target is
    // unchanged.
    EXPECT_EQ(files(), (QStringList{u"new.bup"_s, u"old.bup"_s}));
}

// Runs the real command line. Success prints nothing on either stream. Each refusal exits with 1
// and a message on standard error. A wrong count of file names exits with 2.
TEST_F(ConverterTest, CommandLineConvertsOrRefuses)
{
    // The settings folder sits inside the test's temporary folder, so the command line never uses
    // the user's own settings.
    const QString config = m_dir.filePath(u"config"_s);
    writeFile(path("old.bup"), "<Disc120230115>\r\n:\\a.txt\r\n");
    const CliRun run = runCli({u"convert"_s, path("old.bup"), path("new.bup")}, config);
    EXPECT_EQ(run.exitCode, 0);
    // No notice on the command line, and nothing on success.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // The source has no /qz2/ line, so its header is cut to Disc1.
    EXPECT_EQ(readFile(path("new.bup")), "/orv11/\r\n<Disc1>\r\n:\\a.txt/0\r\n");

    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        const char *message;
    };
    const Case cases[] = {
        {"already current",
         {u"convert"_s, path("new.bup"), path("x.bup")},
         1,
         "already has the current format"},
        {"no .bup", {u"convert"_s, path("old.bup"), path("x")}, 1, "must end in \".bup\""},
        {"the same file",
         {u"convert"_s, path("old.bup"), path("old.bup")},
         1,
         "two different files"},
        {"a missing source",
         {u"convert"_s, path("none.bup"), path("x.bup")},
         1,
         "could not be read"},
        {"a missing folder",
         {u"convert"_s, path("old.bup"), path("no/x.bup")},
         1,
         "could not be written"},
        {"one file named", {u"convert"_s, path("old.bup")}, 2, "a source and a target"},
    };
    for (const Case &c : cases) {
        const CliRun result = runCli(c.args, config);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(result.err.contains(c.message)) << c.name << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.name;
    }
    // No refused run left a target behind.
    EXPECT_FALSE(QFile::exists(path("x.bup")));
    EXPECT_FALSE(QFile::exists(path("x")));
}

} // namespace
} // namespace orvane::test
