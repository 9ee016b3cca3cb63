/*
 * Turns the list command's arguments into a ListRequest and writes the HTML list through makeList.
 * When --mirror names are given, they are checked against the database before anything is written.
 * They then limit the list through the predicate makeList calls for each mirror.
 */
#include "app/clicommands.h"

#include "database/databasefile.h"
#include "database/textcase.h"
#include "i18n/textslots.h"
#include "reports/listmaker.h"

#include <QSet>

namespace orvane::cli {

int commandList(const QStringList &args)
{
    QStringList positional;
    QStringList filters;
    QStringList upperFilters;
    QStringList mirrors;
    bool sorted = false;
    // Options may appear anywhere; every other argument is positional.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--filter" || arg == u"--mirror") {
            if (i + 1 >= args.size())
                return usageError(arg == u"--filter" ? "--filter needs a pattern"
                                                     : "--mirror needs a mirror name");
            const QString &value = args[++i];
            if (arg == u"--mirror") {
                mirrors.append(value);
                continue;
            }
            // As the window adds them: an empty filter or one already given, without regard
            // to case, is left out.
            const QString upper = upperCase(value);
            // upperFilters runs parallel to filters for the comparison without regard to case:
            // "*.mp3" then "*.MP3" keeps only the first.
            if (!value.isEmpty() && !upperFilters.contains(upper)) {
                filters.append(value);
                upperFilters.append(upper);
            }
            continue;
        }
        if (arg == u"--sorted") {
            sorted = true;
            continue;
        }
        positional.append(arg);
    }
    if (positional.size() != 2)
        return usageError("list takes a database and an output file");
    if (filters.isEmpty())
        return usageError("list needs at least one --filter");

    ListRequest request;
    request.databasePath = positional[0];
    request.outputPath = positional[1];
    request.filters = filters;
    request.sorted = sorted;
    request.requireFormatLine = true;

    // A name that is no mirror of the database could not have been selected in the window, so it
    // is refused before anything is written.
    const QSet<QString> chosen(mirrors.begin(), mirrors.end());
    if (!mirrors.isEmpty()) {
        const MirrorNames names = readMirrorNames(request.databasePath);
        switch (names.status) {
        case MirrorNames::Status::Ok:
            break;
        case MirrorNames::Status::NotADatabase:
        case MirrorNames::Status::NoLine:
            return fail(Slot::NotADatabase, request.databasePath);
        case MirrorNames::Status::CannotOpen:
        case MirrorNames::Status::ReadFailed:
            return fail(Slot::ListDatabaseUnreadable, request.databasePath, names.systemError);
        }
        // Stops at the first unknown name, and the message names that mirror rather than the
        // database.
        for (const QString &name : std::as_const(mirrors))
            if (!names.names.contains(name))
                return fail(Slot::NoSuchMirror, name);
    }

    const ListOutcome outcome = makeList(
        request, [] { return true; },
        [&](QStringView mirror) {
            // Without --mirror, every mirror is listed.
            return mirrors.isEmpty() || chosen.contains(mirror.toString());
        });
    if (!outcome.ok())
        return fail(outcome.errorSlot, outcome.errorSubject, outcome.systemError);
    return kExitOk;
}

} // namespace orvane::cli
