#include "database/rewrite.h"

#include "database/appfolder.h"
#include "database/atomicfile.h"
#include "database/linereader.h"
#include "database/linewriter.h"
#include "database/numbertext.h"
#include "i18n/textslots.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvane {

bool copyFile(const QString &from, const QString &to, bool sync, int *systemError)
{
    const QByteArray source = QFile::encodeName(from);
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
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

RewriteOutcome
rewriteDatabase(const QString &databasePath,
                const std::function<bool(LineReader &backup, LineWriter &out)> &produce)
{
    RewriteOutcome outcome;
    // Unfinished backup copies of a rewrite that was killed while copying are of no use.
    removeStaleTemporaries(scratchFolder(), QString());
    const QString backupPath = scratchFolder() + backupCopyName(secondsSinceMidnight());
    // The database itself is replaced atomically, so the copy is a second safety net and need
    // not wait for the disk.
    if (!copyFile(databasePath, backupPath, false, &outcome.systemError)) {
        outcome.errorSlot = Slot::RewriteFailed;
        return outcome;
    }
    LineReader backup;
    AtomicFile database(databasePath);
    LineWriter out(database);
    const bool written = backup.open(backupPath) && database.open() && produce(backup, out) &&
                         backup.failure() == LineReader::Failure::None && database.commit();
    if (!written) {
        outcome.errorSlot = Slot::RewriteFailed;
        outcome.systemError = backup.failure() != LineReader::Failure::None
                                  ? backup.systemError()
                                  : database.systemError();
        database.discard();
    }
    // Either the new database is in place or the old one was never touched: the copy can go.
    backup.close();
    QFile::remove(backupPath);
    return outcome;
}

} // namespace orvane
