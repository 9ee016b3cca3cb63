#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

namespace orvane {

// The system calls every writer goes through, so that a test can make one of them fail.
struct FileOps
{
    ssize_t (*write)(int fd, const void *data, size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char *from, const char *to);
};
const FileOps &fileOps();
// Replaces the calls for a test; nullptr restores the real ones.
void setFileOpsForTesting(const FileOps *ops);

// Writes a file next to its final name and puts it in place only when every byte reached the
// disk, so a failure or a crash at any moment leaves either the old file or the new one whole.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool open();
    bool write(QByteArrayView bytes);
    // Flushes, syncs and renames over the target; false leaves the target untouched.
    bool commit();
    // Removes the unfinished file; the target stays as it was.
    void discard();

    // Scratch files need not reach the disk before they are renamed into place.
    void setSyncOnCommit(bool sync) { m_sync = sync; }

    int systemError() const { return m_errno; }
    QString targetPath() const { return m_target; }

private:
    bool flushBuffer();
    bool failWith(int error);

    QString m_target;
    QByteArray m_tempName;
    QByteArray m_buffer;
    int m_fd = -1;
    int m_errno = 0;
    bool m_failed = false;
    bool m_sync = true;
};

} // namespace orvane
