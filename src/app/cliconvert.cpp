/*
 * Runs the convert command on two files, and chooses which path the error message shows by the
 * error slot: the source when it could not be read, the target when writing it failed, and no path
 * otherwise.
 */
#include "app/clicommands.h"

#include "i18n/textslots.h"
#include "reports/converter.h"

namespace orvane::cli {

int commandConvert(const QStringList &args)
{
    if (args.size() != 2)
        return usageError("convert takes a source and a target database file");
    const QString &source = args[0];
    const QString &target = args[1];
    const ConvertOutcome outcome = convertDatabase(source, target);
    switch (outcome.errorSlot) {
    // A slot of 0 means the conversion succeeded.
    case 0:
        return kExitOk;
    case Slot::ConvertSourceUnreadable:
        return fail(outcome.errorSlot, source, outcome.systemError);
    case Slot::ConvertTargetFailed:
        return fail(outcome.errorSlot, target, outcome.systemError);
    default:
        return fail(outcome.errorSlot);
    }
}

} // namespace orvane::cli
