#include "app/clicommands.h"

#include "i18n/textslots.h"
#include "reports/statistics.h"

namespace orvane::cli {

int commandStats(const QStringList &args)
{
    if (args.size() != 1)
        return usageError("stats takes one database file");
    const QString &path = args.front();
    StatisticsOptions options;
    // The window counts the database it opened; here any file may be named.
    options.requireFormatLine = true;
    const StatisticsOutcome outcome = countDatabase(
        path, texts(), [](const QString &) { return true; }, options);
    if (!outcome.ok())
        return fail(outcome.errorSlot, path, outcome.systemError);
    QString report = outcome.report;
    report.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    // The report's last line has no line end; a terminal wants one.
    report += u'\n';
    print(stdout, report);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

} // namespace orvane::cli
