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
    // renameat2() in the current folder; `flags` is 0 or RENAME_EXCHANGE.
    int (*rename)(const char *from, const char *to, unsigned flags);
};
const FileOps &fileOps();
// Replaces the calls for a test; nullptr restores the real ones.
void setFileOpsForTesting(const FileOps *ops);

// Removes the temporary files of writers that were killed before they finished: the files
// "<baseName>.orvane-*" in `folder` (every "*.orvane-*" when `baseName` is empty) that no running
// writer holds. Returns how many went.
int removeStaleTemporaries(const QString &folder, const QString &baseName);

// Writes a file next to its final name and puts it in place only when every byte reached the
// disk, so a failure or a crash at any moment leaves either the old file or the new one whole.
// While it is written the temporary file is locked, so that the next writer can tell the
// leftovers of a killed one from a file still in use.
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
    bool putInPlace();

    QString m_target;
    QByteArray m_tempName;
    QByteArray m_buffer;
    int m_fd = -1;
    int m_lockFd = -1;
    int m_errno = 0;
    bool m_failed = false;
    bool m_sync = true;
};

} // namespace orvane
