#include "app/clicommands.h"

namespace orvane::cli {

int commandTree(const QStringList &)
{
    return usageError("not built yet");
}

} // namespace orvane::cli
