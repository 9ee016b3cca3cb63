/*
 * Runs a scan in two stages. The drive walk first writes entry lines into a scratch listing
 * through an atomic file. The database is then rewritten with the format line, the new mirror's
 * header, the listing, and the old contents after their first line. A cancel or a failed write
 * ends the first stage early, and the second stage's error slot and system error come from the
 * rewrite.
 */
#include "scan/scaninsertion.h"

#include "database/appfolder.h"
#include "database/atomicfile.h"
#include "database/databaseformat.h"
#include "database/linereader.h"
#include "database/linewriter.h"
#include "database/rewrite.h"
#include "i18n/textslots.h"
#include "scan/filepattern.h"

#include <QFile>

namespace orvane {

ScanOutcome scanIntoDatabase(const ScanRequest &request,
                             const std::function<bool(qint64 files)> &keepGoing)
{
    ScanOutcome outcome;
    const QString listingPath = scratchFolder() + QStringLiteral("tfile");
    {
        AtomicFile listing(listingPath);
        listing.setSyncOnCommit(false); // a scratch file: a crash loses nothing of the user's
        if (!listing.open()) {
            outcome.errorSlot = Slot::RewriteFailed;
            outcome.systemError = listing.systemError();
            return outcome;
        }
        outcome.walk = DirExplorer(request.root, FilePattern(request.pattern), listing, keepGoing);
        if (outcome.walk.cancelled)
            return outcome; // the unfinished listing is discarded with `listing`
        // A write failure inside the walk reports the walk's system error; otherwise a failed
        // commit reports the file's own.
        if (outcome.walk.writeFailed || !listing.commit()) {
            outcome.errorSlot = Slot::RewriteFailed;
            outcome.systemError =
                outcome.walk.writeFailed ? outcome.walk.systemError : listing.systemError();
            return outcome;
        }
    }

    LineReader entries;
    const RewriteOutcome rewrite =
        rewriteDatabase(request.databasePath, [&](LineReader &backup, LineWriter &out) {
            if (!entries.open(listingPath) || !out.writeRawLine(kFormatLine) ||
                !out.writeLine(headerFor(request.name)))
                return false;
            QByteArrayView line;
            while (entries.next(line) == LineReader::Result::Line)
                if (!out.writeRawLine(line))
                    return false;
            if (entries.failure() != LineReader::Failure::None)
                return false;
            // Everything the database held after its first line follows the new mirror.
            if (backup.next(line) != LineReader::Result::Line)
                return true;
            while (backup.next(line) == LineReader::Result::Line)
                if (!out.writeRawLine(line))
                    return false;
            return true;
        });
    // The reader is closed before the remove, and the listing is removed whether the rewrite
    // succeeded or not.
    entries.close();
    QFile::remove(listingPath);
    outcome.errorSlot = rewrite.errorSlot;
    outcome.systemError = rewrite.systemError;
    return outcome;
}

} // namespace orvane
