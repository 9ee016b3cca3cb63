/*
 * Tests AtomicFile through createDatabase: a failing write, sync or rename leaves the target
 * untouched, temporary files of killed writers are cleaned up, and the link and permissions of the
 * replaced file are kept. Faults are injected by swapping the writer's file operations through
 * setFileOpsForTesting for wrappers that fail one chosen call with a chosen errno. The swap is
 * undone right after the call under test, so later cases and tests use the real operations.
 */
#include "database/atomicfile.h"
#include "database/databasefile.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

using namespace orvane;

namespace {

// Which call fails in the current case: its kind, its occurrence (1 = the first) and the error.
struct Fault
{
    // The enum's value also indexes g_calls.
    enum class Call { Write, Fsync, Rename } call;
    int occurrence;
    int error;
};
Fault g_fault;
// Calls so far of each kind, reset before each case.
int g_calls[3];

bool failsNow(Fault::Call call)
{
    // Only the chosen kind is counted, so the occurrence numbers calls of that kind alone; Fsync#2
    // lets the first fsync through and fails the second.
    if (g_fault.call != call || ++g_calls[int(call)] != g_fault.occurrence)
        return false;
    errno = g_fault.error;
    return true;
}
ssize_t failingWrite(int fd, const void *data, size_t size)
{
    return failsNow(Fault::Call::Write) ? -1 : ::write(fd, data, size);
}
int failingFsync(int fd)
{
    return failsNow(Fault::Call::Fsync) ? -1 : ::fsync(fd);
}
int failingRename(const char *from, const char *to, unsigned flags)
{
    // AT_FDCWD on both sides makes renameat2 resolve relative paths as rename would; the flags are
    // passed through unchanged.
    return failsNow(Fault::Call::Rename) ? -1 : ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}
const FileOps kFailing = {failingWrite, failingFsync, failingRename};

// Every call the writer makes, failing in turn: the file's own sync (1) and the folder's sync
// after the rename (2) alike. A failure is reported and leaves the old file, or no file, exactly
// as it was, and no temporary file.
TEST(AtomicFile, AFailedWriteSyncOrRenameLeavesTheOldFileWhole)
{
    // Each fault is tried both over an existing file and where there is none, eighteen cases in
    // all.
    const Fault faults[] = {
        {Fault::Call::Write, 1, ENOSPC},  {Fault::Call::Write, 1, EIO},
        {Fault::Call::Write, 1, EFBIG},   {Fault::Call::Fsync, 1, EIO},
        {Fault::Call::Fsync, 1, ENOSPC},  {Fault::Call::Fsync, 2, EIO},
        {Fault::Call::Fsync, 2, ENOSPC},  {Fault::Call::Rename, 1, EIO},
        {Fault::Call::Rename, 1, ENOSPC},
    };
    // A valid database, whose bytes must survive every failed rewrite.
    const QByteArray old = "/orv11/\r\n<Keep>\r\n:\\x/1\r\n</end of file/>\r\n";
    for (const bool existed : {true, false}) {
        for (const Fault &fault : faults) {
            const std::string label = std::to_string(int(fault.call)) + "#" +
                                      std::to_string(fault.occurrence) + " " +
                                      std::to_string(fault.error) + (existed ? " old" : " new");
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("a.bup"));
            if (existed)
                test::writeFile(path, old);
            g_fault = fault;
            std::fill(std::begin(g_calls), std::end(g_calls), 0);
            setFileOpsForTesting(&kFailing);
            const WriteOutcome outcome = createDatabase(path);
            setFileOpsForTesting(nullptr);
            EXPECT_FALSE(outcome.ok()) << label;
            // The errno set by the failing call must reach the outcome unchanged.
            EXPECT_EQ(outcome.systemError, fault.error) << label;
            if (existed) {
                EXPECT_EQ(test::readFile(path), old) << label;
            }
            // Hidden entries are listed as well, so no leftover file escapes the check whatever
            // its name.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      existed ? QStringList{QStringLiteral("a.bup")} : QStringList())
                << label;
        }
    }
}

// A killed writer leaves its temporary file behind; the next writer of the same file removes
// it, but never one that a running writer still holds, nor another file's.
TEST(AtomicFile, TheNextWriterRemovesTheTemporaryFilesOfKilledOnes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bup"));
    test::writeFile(path, "old");
    // Both carry the a.bup.orvane- prefix, the second with nothing after it, and both must be
    // removed.
    const QStringList stale = {QStringLiteral("a.bup.orvane-1x"), QStringLiteral("a.bup.orvane-")};
    for (const QString &name : stale)
        test::writeFile(dir.filePath(name), "half");
    // The prefix of another target: it must stay.
    test::writeFile(dir.filePath(QStringLiteral("b.bup.orvane-2y")), "another file's");
    test::writeFile(dir.filePath(QStringLiteral("a.bup.orvane-held")), "in use");
    QDir(dir.path()).mkdir(QStringLiteral("a.bup.orvane-folder"));
    const QByteArray held = QFile::encodeName(dir.filePath(QStringLiteral("a.bup.orvane-held")));
    // An exclusive flock stands for a writer that is still alive; its file must stay.
    const int fd = ::open(held.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    // Its own temporary file exists from here on and must survive the createDatabase below.
    AtomicFile running(path); // a writer that is still busy keeps its own file
    ASSERT_TRUE(running.open());
    ASSERT_TRUE(createDatabase(path).ok());
    ::close(fd);

    QStringList left =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Five entries: a.bup, b.bup.orvane-2y, the held file, the folder and the temporary file of
    // running.
    EXPECT_EQ(left.size(), 5) << left.join(u' ').toStdString();
    for (const QString &name : stale)
        EXPECT_FALSE(left.contains(name)) << name.toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("b.bup.orvane-2y")));
    EXPECT_TRUE(left.contains(QStringLiteral("a.bup.orvane-held")));
    EXPECT_TRUE(left.contains(QStringLiteral("a.bup.orvane-folder")));
    // running commits after createDatabase, so its content is what the file holds in the end.
    EXPECT_TRUE(running.write("new") && running.commit());
    EXPECT_EQ(test::readFile(path), QByteArray("new"));
}

TEST(AtomicFile, ReplacesTheFileALinkPointsTo)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.bup"));
    const QString link = dir.filePath(QStringLiteral("link.bup"));
    test::writeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(createDatabase(link).ok());
    // The link stays a link, and the file it points to receives the empty database.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readFile(real), QByteArray("/orv11/\r\n</end of file/>\r\n"));
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bup"));
    test::writeFile(path, "old");
    // A set of permissions chosen so that the comparison after the rewrite shows whether they were
    // carried over.
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions before = QFile::permissions(path);
    ASSERT_TRUE(createDatabase(path).ok());
    EXPECT_EQ(QFile::permissions(path), before);
}

} // namespace
