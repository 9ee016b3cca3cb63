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
    bool writeFailed = false;
    int systemError = 0;
};

// Walks the drive mounted at `root` depth first: a folder's subfolders, sorted, before its own
// files, sorted. Every regular file whose name matches `pattern` gives one entry line, ":\"
// and the path below the root joined by "\", then "/" and the size, written to `listing`.
// The walk stays on the root's filesystem, follows no link, and records hidden files too.
// `keepGoing` is asked now and then with the count so far; false cancels the walk.
WalkReport DirExplorer(const QString &root, const FilePattern &pattern, AtomicFile &listing,
                       const std::function<bool(qint64 files)> &keepGoing);

} // namespace orvane
