#include "app/clicommands.h"

namespace orvane::cli {

int commandSearch(const QStringList &)
{
    return usageError("not built yet");
}

} // namespace orvane::cli
