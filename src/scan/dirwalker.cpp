#include "scan/dirwalker.h"

namespace orvane {

WalkReport DirExplorer(const QString &, const FilePattern &, AtomicFile &,
                       const std::function<bool(qint64 files)> &)
{
    return {};
}

} // namespace orvane
