#pragma once

#include <QString>

#include <functional>

namespace orvane {

class LineReader;
class LineWriter;

struct RewriteOutcome
{
    int errorSlot = 0; // 0 on success, else the slot of the message
    int systemError = 0;
    bool ok() const { return errorSlot == 0; }
};

// Rewrites a database in place. The database is first copied to a backup copy in the scratch
// folder; `produce` then reads the copy and writes the new content, which goes to a temporary
// file beside the database and replaces it only once it is complete and on disk. The backup
// copy is deleted only when the database is known to be intact; on any failure the database is
// byte for byte what it was. A file whose first line is not the format line is refused with the
// not-a-database slot, and one that is no regular file is never replaced. Should the database be
// deleted, changed or replaced while it is rewritten, the rewrite fails and leaves it so.
RewriteOutcome
rewriteDatabase(const QString &databasePath,
                const std::function<bool(LineReader &backup, LineWriter &out)> &produce);

// Copies a file completely, replacing `to`; false leaves no copy behind. `sync` waits until the
// copy is on disk.
bool copyFile(const QString &from, const QString &to, bool sync, int *systemError);

} // namespace orvane
