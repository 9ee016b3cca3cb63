/*
 * Tests removeMirrorFromDatabase, which rewrites a database file without one mirror's header and
 * entry lines. For each test the fixture points the application folder at a temporary "program"
 * directory and resets it afterwards. leftovers() then reports any file left in that directory, or
 * beside the database matching "*.orvane-*", so each test can check that a rewrite leaves no
 * backup or temporary file behind. Failure paths are driven by swapping in FileOps whose write or
 * sync fail. Results are checked as an outcome that holds an error slot and an errno value.
 */
#include "database/appfolder.h"
#include "database/atomicfile.h"
#include "database/mirrorremoval.h"
#include "i18n/textslots.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

class Removal : public ::testing::Test
{
protected:
    // The program folder must exist before it is handed over, and each test gets a fresh one, so
    // nothing written by one test can turn up in another's leftovers.
    void SetUp() override
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("program"));
        setAppFolderForTesting(m_dir.filePath(QStringLiteral("program")));
    }
    // Resetting to an empty path keeps the temporary folder from being used by later tests once it
    // has been deleted.
    void TearDown() override { setAppFolderForTesting(QString()); }
    QString path() const { return m_dir.filePath(QStringLiteral("db.bup")); }
    // Lists plain files in the program folder, plus plain or hidden files next to the database
    // that match the pattern; an empty list after a run is the pass condition.
    QStringList leftovers() const
    {
        QStringList files = QDir(m_dir.filePath(QStringLiteral("program"))).entryList(QDir::Files);
        files += QDir(m_dir.path())
                     .entryList({QStringLiteral("*.orvane-*")}, QDir::Files | QDir::Hidden);
        return files;
    }

    QTemporaryDir m_dir;
};

TEST_F(Removal, RemovesExactlyThatMirror)
{
    // The database mixes edge cases: a line before any header, a header with wildcard characters,
    // two headers that differ only in case, one name used twice, and a line after the end line.
    const QByteArray db = "/orv11/\r\n"
                          ":\\stray/1\r\n"
                          "<First>\r\n:\\a/1\r\n:\\b/2\r\n"
                          "<a[1]*?#>\r\n:\\c/3\r\n"
                          "<music>\r\n:\\d/4\r\n"
                          "<Music>\r\n:\\e/5\r\n"
                          "<Twice>\r\n:\\f/6\r\n"
                          "<Last>\r\n:\\g/7\r\n"
                          "<Twice>\r\n:\\h/8\r\n"
                          "</end of file/>\r\n"
                          ":\\after/9\r\n";
    struct Case
    {
        const char *name;
        QByteArray expected;
    };
    // As the cases show, the stray line before the first header is dropped in every rewrite.
    // Matching is exact in case, so removing "Music" keeps "music". Wildcard characters in a name
    // are taken literally. Both "Twice" sections go, and the line after the end line stays.
    const Case cases[] = {
        {"First", "/orv11/\r\n<a[1]*?#>\r\n:\\c/3\r\n<music>\r\n:\\d/4\r\n<Music>\r\n:\\e/5\r\n"
                  "<Twice>\r\n:\\f/6\r\n<Last>\r\n:\\g/7\r\n<Twice>\r\n:\\h/8\r\n</end of "
                  "file/>\r\n:\\after/9\r\n"},
        {"a[1]*?#",
         "/orv11/\r\n<First>\r\n:\\a/1\r\n:\\b/2\r\n<music>\r\n:\\d/4\r\n<Music>\r\n:\\e/5\r\n"
         "<Twice>\r\n:\\f/6\r\n<Last>\r\n:\\g/7\r\n<Twice>\r\n:\\h/8\r\n</end of "
         "file/>\r\n:\\after/9\r\n"},
        {"Music",
         "/orv11/\r\n<First>\r\n:\\a/1\r\n:\\b/2\r\n<a[1]*?#>\r\n:\\c/3\r\n<music>\r\n:\\d/4\r\n"
         "<Twice>\r\n:\\f/6\r\n<Last>\r\n:\\g/7\r\n<Twice>\r\n:\\h/8\r\n</end of "
         "file/>\r\n:\\after/9\r\n"},
        {"Twice",
         "/orv11/\r\n<First>\r\n:\\a/1\r\n:\\b/2\r\n<a[1]*?#>\r\n:\\c/3\r\n<music>\r\n:\\d/4\r\n"
         "<Music>\r\n:\\e/5\r\n<Last>\r\n:\\g/7\r\n</end of file/>\r\n:\\after/9\r\n"},
    };
    // Each case starts from a fresh copy of the same database, because the removal rewrites the
    // file in place.
    for (const Case &c : cases) {
        test::writeFile(path(), db);
        ASSERT_TRUE(removeMirrorFromDatabase(path(), QString::fromLatin1(c.name)).ok()) << c.name;
        EXPECT_EQ(test::readFile(path()), c.expected) << c.name;
        EXPECT_TRUE(leftovers().isEmpty()) << c.name << leftovers().join(u' ').toStdString();
    }
}

TEST_F(Removal, OnlyMirrorLeavesTheEmptyDatabaseAndBytesStayAsTheyWere)
{
    // A Windows-1252 name and lone CR line ends: other lines keep their bytes, lines end in CR LF.
    test::writeFile(path(), "/orv11/\r<Bl\xe5>\r:\\a/1\r<Keep \xe5>\r:\\\xe5/2\r</end of file/>\r");
    // After the first removal, the remaining Windows-1252 bytes are untouched while every lone CR
    // has become CR LF. Removing the last mirror leaves only the format line and the end line.
    ASSERT_TRUE(removeMirrorFromDatabase(path(), QStringLiteral(u"Bl\u00e5")).ok());
    EXPECT_EQ(test::readFile(path()),
              QByteArray("/orv11/\r\n<Keep \xe5>\r\n:\\\xe5/2\r\n</end of file/>\r\n"));
    ASSERT_TRUE(removeMirrorFromDatabase(path(), QStringLiteral(u"Keep \u00e5")).ok());
    EXPECT_EQ(test::readFile(path()), QByteArray("/orv11/\r\n</end of file/>\r\n"));
}

// A failed write or sync leaves the database as it was and no backup copy or temporary file.
TEST_F(Removal, FailedRewriteLeavesTheDatabaseUntouched)
{
    // It is static so the capture-less lambdas in the static ops can read it; the loop sets it
    // before each run.
    static int failing = 0; // 1: writes fail, 2: syncs fail
    // Write and sync fail on demand with errno set and otherwise fall through to the real calls;
    // rename always goes straight to renameat2.
    static const FileOps ops = {
        [](int fd, const void *data, size_t size) -> ssize_t {
            if (failing == 1) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, data, size);
        },
        [](int fd) {
            if (failing == 2) {
                errno = EIO;
                return -1;
            }
            return ::fsync(fd);
        },
        [](const char *from, const char *to, unsigned flags) {
            return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
        },
    };
    const QByteArray db = "/orv11/\r\n<A>\r\n:\\a/1\r\n<B>\r\n:\\b/2\r\n</end of file/>\r\n";
    for (int mode : {1, 2}) {
        test::writeFile(path(), db);
        failing = mode;
        // The ops are installed only around the removal call and cleared straight after, so the
        // test helpers that write and read the file use the real calls.
        setFileOpsForTesting(&ops);
        const RewriteOutcome outcome = removeMirrorFromDatabase(path(), QStringLiteral("A"));
        setFileOpsForTesting(nullptr);
        EXPECT_EQ(outcome.errorSlot, Slot::RewriteFailed) << mode;
        // The errno of the failing call must reach systemError unchanged: ENOSPC for a failed
        // write, EIO for a failed sync.
        EXPECT_EQ(outcome.systemError, mode == 1 ? ENOSPC : EIO);
        EXPECT_EQ(test::readFile(path()), db) << mode;
        EXPECT_TRUE(leftovers().isEmpty()) << mode << leftovers().join(u' ').toStdString();
    }
}

TEST_F(Removal, MissingDatabaseIsReported)
{
    // With no file at the path, the outcome reports RewriteFailed with ENOENT, and the call must
    // not create the file.
    const RewriteOutcome outcome = removeMirrorFromDatabase(path(), QStringLiteral("A"));
    EXPECT_EQ(outcome.errorSlot, Slot::RewriteFailed);
    EXPECT_EQ(outcome.systemError, ENOENT);
    EXPECT_FALSE(QFile::exists(path()));
}

} // namespace
