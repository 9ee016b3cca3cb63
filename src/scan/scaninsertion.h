#pragma once

#include "scan/dirwalker.h"

#include <QString>

#include <functional>

namespace orvane {

struct ScanRequest
{
    QString databasePath;
    QString root;    // the mount path of the drive
    QString name;    // the new mirror's name, already checked
    QString pattern; // the file pattern; empty means every file
};

struct ScanOutcome
{
    int errorSlot = 0; // 0 on success (cancelled included), else the slot of the message
    int systemError = 0;
    WalkReport walk;
    bool ok() const { return errorSlot == 0 && !walk.cancelled; }
};

// Walks the drive into the listing file "tfile" in the scratch folder, then rewrites the
// database with the new mirror first, right after the format line, and all it held before
// behind it. A cancelled walk leaves the database untouched. The listing is deleted either way.
ScanOutcome scanIntoDatabase(const ScanRequest &request,
                             const std::function<bool(qint64 files)> &keepGoing);

} // namespace orvane
