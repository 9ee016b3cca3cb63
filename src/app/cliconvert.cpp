#include "app/clicommands.h"

namespace orvane::cli {

int commandConvert(const QStringList &)
{
    return usageError("not built yet");
}

} // namespace orvane::cli
