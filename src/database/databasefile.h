#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// The mirror names of a database in file order, read up to the end line.
struct MirrorNames
{
    enum class Status {
        Ok,
        NotADatabase, // the first line is not the format line
        CannotOpen,
        NoLine,     // an empty file
        ReadFailed, // `names` holds what was read before the failure
    };
    Status status = Status::Ok;
    QStringList names;
    int systemError = 0;
};
MirrorNames readMirrorNames(const QString &path);

// The database file for a chosen name: ".bup" is appended unless the name ends in exactly that.
QString withDatabaseExtension(const QString &fileName);

struct WriteOutcome
{
    int errorSlot = 0; // 0 on success, else the text slot of the message
    int systemError = 0;
    bool ok() const { return errorSlot == 0; }
};

// Creates an empty database (the format line and the end line), replacing any file at `path`.
// On failure the file that was there before is left untouched.
WriteOutcome createDatabase(const QString &path);

} // namespace orvane
