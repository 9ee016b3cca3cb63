#include "database/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

constexpr qsizetype kBufferSize = qsizetype(1) << 20;

const FileOps kRealOps = {
    [](int fd, const void *data, size_t size) { return ::write(fd, data, size); },
    [](int fd) { return ::fsync(fd); },
    [](const char *from, const char *to) { return ::rename(from, to); },
};
const FileOps *g_ops = &kRealOps;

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
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_tempName =
            target + ".orvane-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // 0666 lets the user's umask decide, as for any new file.
        m_fd = ::open(m_tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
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
    if (!written || (closed != 0 && !failWith(errno))) {
        discard();
        return false;
    }
    const QByteArray target = QFile::encodeName(m_target);
    if (fileOps().rename(m_tempName.constData(), target.constData()) != 0) {
        failWith(errno);
        discard();
        return false;
    }
    m_tempName.clear();
    if (!m_sync)
        return true;
    // The rename itself is durable only once the folder is synced.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fileOps().fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void AtomicFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempName.isEmpty())
        ::unlink(m_tempName.constData());
    m_tempName.clear();
    m_buffer.clear();
}

} // namespace orvane
