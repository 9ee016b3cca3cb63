#include "scan/filepattern.h"

namespace orvane {

FilePattern::FilePattern(QStringView) {}

bool FilePattern::matches(QStringView) const
{
    return true;
}

} // namespace orvane
