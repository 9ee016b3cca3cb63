#include "database/atomicfile.h"
#include "database/databasefile.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

// Which call fails in the current case, and with which error.
struct Fault
{
    enum class Call { Write, Fsync, Rename } call;
    int error;
};
Fault g_fault;

ssize_t failingWrite(int fd, const void *data, size_t size)
{
    if (g_fault.call == Fault::Call::Write) {
        errno = g_fault.error;
        return -1;
    }
    return ::write(fd, data, size);
}
int failingFsync(int fd)
{
    if (g_fault.call == Fault::Call::Fsync) {
        errno = g_fault.error;
        return -1;
    }
    return ::fsync(fd);
}
int failingRename(const char *from, const char *to)
{
    if (g_fault.call == Fault::Call::Rename) {
        errno = g_fault.error;
        return -1;
    }
    return ::rename(from, to);
}
const FileOps kFailing = {failingWrite, failingFsync, failingRename};

TEST(AtomicFile, AFailedWriteSyncOrRenameLeavesTheOldFileWhole)
{
    const Fault faults[] = {
        {Fault::Call::Write, ENOSPC}, {Fault::Call::Write, EIO},    {Fault::Call::Write, EFBIG},
        {Fault::Call::Fsync, EIO},    {Fault::Call::Fsync, ENOSPC}, {Fault::Call::Rename, EIO},
    };
    const QByteArray old = "/orv11/\r\n<Keep>\r\n:\\x/1\r\n</end of file/>\r\n";
    for (const Fault &fault : faults) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.bup"));
        test::writeFile(path, old);
        g_fault = fault;
        setFileOpsForTesting(&kFailing);
        const WriteOutcome outcome = createDatabase(path);
        setFileOpsForTesting(nullptr);
        EXPECT_FALSE(outcome.ok()) << int(fault.call) << " " << fault.error;
        EXPECT_EQ(outcome.systemError, fault.error);
        EXPECT_EQ(test::readFile(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("a.bup")});
    }
}

TEST(AtomicFile, ReplacesTheFileALinkPointsTo)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.bup"));
    const QString link = dir.filePath(QStringLiteral("link.bup"));
    test::writeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(createDatabase(link).ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readFile(real), QByteArray("/orv11/\r\n</end of file/>\r\n"));
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bup"));
    test::writeFile(path, "old");
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions before = QFile::permissions(path);
    ASSERT_TRUE(createDatabase(path).ok());
    EXPECT_EQ(QFile::permissions(path), before);
}

} // namespace
