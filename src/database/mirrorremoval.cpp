/*
 * Removes a named mirror by passing the backup copy through rewriteDatabase and copying every line
 * except those of the named mirror.
 */
#include "database/mirrorremoval.h"

#include "database/databaseformat.h"
#include "database/linereader.h"
#include "database/linewriter.h"
#include "database/textcodec.h"

namespace orvane {

RewriteOutcome removeMirrorFromDatabase(const QString &databasePath, const QString &name)
{
    const QString removed = headerFor(name);
    return rewriteDatabase(databasePath, [&removed](LineReader &backup, LineWriter &out) {
        bool keep = false;
        QByteArrayView line;
        while (backup.next(line) == LineReader::Result::Line) {
            if (isHeaderShaped(line)) {
                // keep changes at each header, so the header equal to the removed one, and its
                // lines up to the next header, are dropped; keep starts false, so lines before any
                // header are dropped too.
                keep = decodeLine(line) != removed;
                if (keep && !out.writeRawLine(line))
                    return false;
            } else if ((keep || line == QByteArrayView(kFormatLine)) && !out.writeRawLine(line)) {
                return false;
            }
        }
        return true;
    });
}

} // namespace orvane
