#include "app/clicommands.h"

namespace orvane::cli {

int commandStats(const QStringList &)
{
    return usageError("not built yet");
}

} // namespace orvane::cli
