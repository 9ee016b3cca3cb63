#pragma once

#include <QString>

#include <functional>

namespace orvane {

// The first line of a database of the older format; the oldest format has no first line of its
// own.
inline constexpr char kOlderFormatLine[] = "/qz2/";

struct ConvertOutcome
{
    int errorSlot = 0; // 0 on success, else the slot of the message
    int systemError = 0;
    bool ok() const { return errorSlot == 0; }
};

// Converts a database of one of the two older formats into a new database in the current
// format at `target`, replacing any file there. The checks come first, in this order: a source
// name is given; the source can be read; it is not already current; both names end in ".bup" in
// any letter case; the names differ and do not name the same file, by any link or spelling.
// `beforeCopy` runs once, after the checks and before the target is created. Nothing is
// written on a refusal; a failure during the copy leaves no partial target, and a file that
// was at `target` before stays as it was.
ConvertOutcome convertDatabase(const QString &source, const QString &target,
                               const std::function<void()> &beforeCopy = {});

} // namespace orvane
