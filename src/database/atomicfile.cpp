#include "database/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

constexpr qsizetype kBufferSize = qsizetype(1) << 20;

const FileOps kRealOps = {
    [](int fd, const void *data, size_t size) { return ::write(fd, data, size); },
    [](int fd) { return ::fsync(fd); },
    [](const char *from, const char *to, unsigned flags) {
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
    },
};
const FileOps *g_ops = &kRealOps;

constexpr char kTempMark[] = ".orvane-";

int syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return errno;
    const int synced = fileOps().fsync(dirFd) == 0 ? 0 : errno;
    ::close(dirFd);
    return synced;
}

// Opens and locks a new temporary file; -1 with errno when it cannot. A lock that is taken
// already, or a file that is gone once locked, means another writer's sweep got there first.
bool createLocked(const QByteArray &name, int *fd, int *lockFd)
{
    *fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (*fd < 0)
        return false;
    *lockFd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st;
    if (*lockFd >= 0 && ::flock(*lockFd, LOCK_EX | LOCK_NB) == 0 && ::fstat(*fd, &st) == 0 &&
        st.st_nlink > 0)
        return true;
    const int error = *lockFd < 0 ? errno : EEXIST;
    ::unlink(name.constData());
    ::close(*fd);
    if (*lockFd >= 0)
        ::close(*lockFd);
    *fd = *lockFd = -1;
    errno = error;
    return false;
}

// The file a link points to is the one to replace; the link itself stays.
QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

} // namespace

const FileOps &fileOps()
{
    return *g_ops;
}

void setFileOpsForTesting(const FileOps *ops)
{
    g_ops = ops ? ops : &kRealOps;
}

int removeStaleTemporaries(const QString &folder, const QString &baseName)
{
    const QByteArray folderName =
        QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QByteArray prefix = QFile::encodeName(baseName) + kTempMark;
    DIR *dir = ::opendir(folderName.constData());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        const bool ours = baseName.isEmpty()
                              ? std::strstr(name, kTempMark) != nullptr
                              : std::strncmp(name, prefix.constData(), size_t(prefix.size())) == 0;
        if (!ours)
            continue;
        const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held;
        struct stat named;
        // Only a regular file that nobody holds locked, and still the one under that name.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev &&
            ::unlinkat(dirFd, name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

AtomicFile::AtomicFile(const QString &path) : m_target(resolvedTarget(path)) {}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::failWith(int error)
{
    m_errno = error;
    m_failed = true;
    return false;
}

bool AtomicFile::open()
{
    discard();
    m_failed = false;
    m_errno = 0;
    const QByteArray target = QFile::encodeName(m_target);
    const QFileInfo info(m_target);
    removeStaleTemporaries(info.absolutePath(), info.fileName());
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_tempName =
            target + kTempMark + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // 0666 lets the user's umask decide, as for any new file.
        if (createLocked(m_tempName, &m_fd, &m_lockFd) || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_tempName.clear();
        return failWith(errno);
    }
    if (exists)
        ::fchmod(m_fd, old.st_mode & 07777);
    m_buffer.reserve(kBufferSize);
    return true;
}

bool AtomicFile::flushBuffer()
{
    const char *p = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t done = fileOps().write(m_fd, p, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return failWith(errno);
        if (done == 0)
            return failWith(EIO);
        p += done;
        left -= done;
    }
    m_buffer.resize(0);
    return true;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    if (m_buffer.size() + bytes.size() > kBufferSize && !flushBuffer())
        return false;
    if (bytes.size() >= kBufferSize) {
        m_buffer = bytes.toByteArray();
        return flushBuffer();
    }
    m_buffer.append(bytes);
    return true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0 || m_failed) {
        discard();
        return false;
    }
    const bool written =
        flushBuffer() && (!m_sync || fileOps().fsync(m_fd) == 0 || failWith(errno));
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (!written || (closed != 0 && !failWith(errno)) || !putInPlace()) {
        discard();
        return false;
    }
    discard(); // unlocks; the temporary name is gone or holds the old file
    return true;
}

// The rename is durable only once the folder is synced. When that sync fails the change is
// taken back, so that a failure never leaves the new file in place: the old file is swapped
// back in, or a file that did not exist before is removed again.
bool AtomicFile::putInPlace()
{
    const QByteArray target = QFile::encodeName(m_target);
    const char *temp = m_tempName.constData();
    if (!m_sync) {
        if (fileOps().rename(temp, target.constData(), 0) != 0)
            return failWith(errno);
        m_tempName.clear();
        return true;
    }
    struct stat st;
    const bool replacing = ::lstat(target.constData(), &st) == 0;
    // Only a file is swapped: a folder must refuse the rename, not trade places with the file.
    const bool swapped = replacing && S_ISREG(st.st_mode) &&
                         fileOps().rename(temp, target.constData(), RENAME_EXCHANGE) == 0;
    // Some file systems cannot swap two names; a plain rename cannot be taken back.
    const bool canTakeBack = swapped || !replacing;
    if (!swapped) {
        if (replacing && S_ISREG(st.st_mode) && errno != EINVAL && errno != ENOSYS &&
            errno != EOPNOTSUPP)
            return failWith(errno);
        if (fileOps().rename(temp, target.constData(), 0) != 0)
            return failWith(errno);
    }
    const int synced = syncFolderOf(m_target);
    if (synced == 0) {
        if (!swapped)
            m_tempName.clear(); // the temporary name is gone
        return true;            // else discard() removes the old file under the temporary name
    }
    if (canTakeBack) {
        if (swapped)
            fileOps().rename(temp, target.constData(), RENAME_EXCHANGE);
        else
            ::rename(target.constData(), temp);
    } else {
        m_tempName.clear();
    }
    return failWith(synced);
}

void AtomicFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempName.isEmpty())
        ::unlink(m_tempName.constData());
    m_tempName.clear();
    // Unlocked only once the name is gone, so that no sweep takes a file still in use.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    m_buffer.clear();
}

} // namespace orvane
