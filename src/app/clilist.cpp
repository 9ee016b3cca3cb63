#include "app/clicommands.h"

namespace orvane::cli {

int commandList(const QStringList &)
{
    return usageError("not built yet");
}

} // namespace orvane::cli
