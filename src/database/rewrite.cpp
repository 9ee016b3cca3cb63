#include "database/rewrite.h"

#include "database/appfolder.h"
#include "database/atomicfile.h"
#include "database/databaseformat.h"
#include "database/linereader.h"
#include "database/linewriter.h"
#include "database/numbertext.h"
#include "database/readablefile.h"
#include "i18n/textslots.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

bool copyFile(const QString &from, const QString &to, bool sync, int *systemError)
{
    const int in = openForReading(from);
    if (in < 0) {
        *systemError = errno;
        return false;
    }
    AtomicFile copy(to);
    copy.setSyncOnCommit(sync);
    bool ok = copy.open();
    static constexpr qsizetype kBlock = qsizetype(128) << 10;
    QByteArray block(kBlock, Qt::Uninitialized);
    while (ok) {
        const ssize_t got = ::read(in, block.data(), size_t(kBlock));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *systemError = errno;
            ::close(in);
            return false;
        }
        if (got == 0)
            break;
        ok = copy.write(QByteArrayView(block.constData(), got));
    }
    ::close(in);
    if (!ok || !copy.commit()) {
        *systemError = copy.systemError();
        return false;
    }
    return true;
}

namespace {

// The database as it was copied. The rewrite puts its result in place only while the file at
// that name is still this one, unchanged: a database deleted meanwhile is not brought back, and
// a file written or put there meanwhile is not overwritten.
struct Original
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool read(const QString &path, int &error)
    {
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
            error = errno;
            return false;
        }
        device = info.st_dev;
        inode = info.st_ino;
        size = info.st_size;
        modified = info.st_mtim;
        // Only a regular file can be replaced by the new one; a folder, a FIFO or a device
        // stays what it is.
        if (!S_ISREG(info.st_mode)) {
            error = S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP;
            return false;
        }
        return true;
    }
    bool stillAt(const QString &path, int &error) const
    {
        Original now;
        if (!now.read(path, error))
            return false;
        error = 0;
        return now.device == device && now.inode == inode && now.size == size &&
               now.modified.tv_sec == modified.tv_sec && now.modified.tv_nsec == modified.tv_nsec;
    }
};

// The first line of the copy is the format line; anything else is no database to rewrite.
bool startsWithFormatLine(LineReader &reader)
{
    QByteArrayView line;
    return reader.next(line) == LineReader::Result::Line && line == QByteArrayView(kFormatLine);
}

} // namespace

RewriteOutcome
rewriteDatabase(const QString &databasePath,
                const std::function<bool(LineReader &backup, LineWriter &out)> &produce)
{
    RewriteOutcome outcome;
    outcome.errorSlot = Slot::RewriteFailed;
    Original original;
    if (!original.read(databasePath, outcome.systemError))
        return outcome;
    // Unfinished backup copies of a rewrite that was killed while copying are of no use.
    removeStaleTemporaries(scratchFolder(), QString());
    const QString backupPath = scratchFolder() + backupCopyName(secondsSinceMidnight());
    // The database itself is replaced atomically, so the copy is a second safety net and need
    // not wait for the disk.
    if (!copyFile(databasePath, backupPath, false, &outcome.systemError))
        return outcome;
    LineReader backup;
    AtomicFile database(databasePath);
    LineWriter out(database);
    const bool readable = backup.open(backupPath);
    const bool isDatabase = readable && startsWithFormatLine(backup);
    if (readable && !isDatabase && backup.failure() == LineReader::Failure::None) {
        outcome.errorSlot = Slot::NotADatabase;
    } else if (isDatabase && backup.open(backupPath) && database.open() && produce(backup, out) &&
               backup.failure() == LineReader::Failure::None &&
               original.stillAt(databasePath, outcome.systemError) && database.commit()) {
        outcome = {};
    } else if (backup.failure() != LineReader::Failure::None) {
        outcome.systemError = backup.systemError();
    } else if (outcome.systemError == 0) {
        outcome.systemError = database.systemError();
    }
    database.discard();
    // Either the new database is in place or the old one was never touched: the copy can go.
    backup.close();
    QFile::remove(backupPath);
    return outcome;
}

} // namespace orvane
