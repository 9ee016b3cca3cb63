#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvane {

class FilePattern;
class AtomicFile;

struct WalkReport
{
    qint64 files = 0;         // entry lines written
    qint64 leftOut = 0;       // names the format cannot hold, folders or files that cannot be read
    QStringList leftOutPaths; // the first ten of them, full paths
    bool cancelled = false;
    bool writeFailed = false; // the listing could not be written; systemError says why
    int systemError = 0;
};

// Walks the drive mounted at `root` depth first: a folder's subfolders, sorted, before its own
// files, sorted. Names are sorted by their upper case, code point by code point, ties broken
// by their bytes. Every regular file whose name matches `pattern` gives one entry line, ":\"
// and the path below the root joined by "\", then "/" and the size, written to `listing` with
// the name's bytes as the filesystem holds them.
// The walk stays on the root's filesystem, follows no link, and records hidden files too.
// A name holding "\", CR or LF, a folder that cannot be opened or listed and a file that
// cannot be stat'ed are left out, with everything below them, and counted.
// `keepGoing` is asked about every thousand names with the count of lines so far; false
// cancels the walk at once. The listing is left for the caller to commit or discard.
WalkReport DirExplorer(const QString &root, const FilePattern &pattern, AtomicFile &listing,
                       const std::function<bool(qint64 files)> &keepGoing);

} // namespace orvane
