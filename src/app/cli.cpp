// orvane-cli: the command-line face of the Orvane core. Results go to stdout, messages to
// stderr; exit 0 on success, 1 when refused or failed, 2 on a usage error.

#include "app/clicommands.h"
#include "database/appfolder.h"
#include "database/databasefile.h"
#include "database/mirrorremoval.h"
#include "i18n/texts.h"
#include "i18n/textslots.h"
#include "scan/mirrorname.h"
#include "scan/scaninsertion.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

using namespace orvane;
using namespace orvane::cli;

// Printed to stdout for --help or -h.
const char kUsage[] =
    "Usage: orvane-cli [--help] [--version] COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  new DB       create an empty database; \".bup\" is added unless DB ends in \".bup\"\n"
    "  mirrors DB   list the mirror names of a database, one per line, in file order\n"
    "  scan DB ROOT NAME [--pattern P]\n"
    "               scan the drive mounted at ROOT into DB as the new mirror NAME;\n"
    "               P is a file pattern such as \"*.mp3;*.flac\" (default: every file)\n"
    "  remove DB NAME\n"
    "               remove every mirror named NAME from DB; nothing is asked\n"
    "  tree DB NAME every node key of the mirror's folder tree, one per line\n"
    "  search DB PATTERN [--mirror NAME]...\n"
    "               the entries matching PATTERN, as mirror name and entry path\n"
    "  list DB OUT --filter F [--filter F]... [--sorted] [--mirror NAME]...\n"
    "               write an HTML list of the files matching the filters to OUT\n"
    "  stats DB     count the mirrors, files and total size of a database\n"
    "  convert SRC DST\n"
    "               convert a database of an older format into the current one\n"
    "\n"
    "Messages are in the language chosen in Orvane's Options window.\n";

// The extension is added before creating, so a failure message shows the path actually tried.
int commandNew(const QString &name)
{
    const QString path = withDatabaseExtension(name);
    const WriteOutcome outcome = createDatabase(path);
    if (!outcome.ok())
        return fail(outcome.errorSlot, path, outcome.systemError);
    return kExitOk;
}

// The names of a database, or the exit code of the message that refused it.
std::optional<QStringList> mirrorNamesOf(const QString &path)
{
    // NotADatabase and NoLine give the same message; CannotOpen and ReadFailed both give
    // ReadFailed with the system error.
    const MirrorNames read = readMirrorNames(path);
    switch (read.status) {
    case MirrorNames::Status::Ok:
        return read.names;
    case MirrorNames::Status::NotADatabase:
    case MirrorNames::Status::NoLine:
        fail(Slot::NotADatabase, path);
        return std::nullopt;
    case MirrorNames::Status::CannotOpen:
    case MirrorNames::Status::ReadFailed:
        fail(Slot::ReadFailed, path, read.systemError);
        return std::nullopt;
    }
    // Reached only when the status holds none of the listed values.
    return std::nullopt;
}

int commandScan(const QString &database, const QString &root, const QString &name,
                const QString &pattern)
{
    // The existing names are read first so the new name can be checked against them.
    const std::optional<QStringList> names = mirrorNamesOf(database);
    if (!names)
        return kExitFailed;
    const NameCheck check = checkMirrorName(name, *names);
    // Refused when the check rejects the name or leaves no text. It is check.text, not the raw
    // argument, that becomes the mirror's name.
    if (!check.accepted || check.text.isEmpty())
        return fail(Slot::ScanStartRefused);
    const ScanOutcome outcome =
        scanIntoDatabase({database, root, check.text, pattern}, [](qint64) { return true; });
    if (!outcome.ok())
        return fail(outcome.errorSlot, database, outcome.systemError);
    // Entries left out are listed on stderr, but the exit code stays 0.
    if (outcome.walk.leftOut > 0) {
        print(stderr, QStringLiteral("orvane-cli: ") + texts().text(Slot::ScanLeftOut) +
                          QString::number(outcome.walk.leftOut) + u'\n');
        for (const QString &path : outcome.walk.leftOutPaths)
            print(stderr, QStringLiteral("  ") + path + u'\n');
    }
    return kExitOk;
}

int commandRemove(const QString &database, const QString &name)
{
    const std::optional<QStringList> names = mirrorNamesOf(database);
    if (!names)
        return kExitFailed;
    // An exact name match is required before the database is rewritten.
    if (!names->contains(name))
        return fail(Slot::NoSuchMirror, database);
    const RewriteOutcome outcome = removeMirrorFromDatabase(database, name);
    if (!outcome.ok())
        return fail(outcome.errorSlot, database, outcome.systemError);
    return kExitOk;
}

int commandMirrors(const QString &path)
{
    const std::optional<QStringList> names = mirrorNamesOf(path);
    if (!names)
        return kExitFailed;
    // setvbuf must come before any other output on stdout; the 64 KiB buffer lets the names go out
    // in few writes.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    for (const QString &name : *names) {
        const QByteArray bytes = name.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
    }
    // A failed flush, for example to a closed pipe, turns into exit 1.
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QFile::decodeName(argv[i]));
    if (args.isEmpty())
        return usageError("no command given");
    // --help, -h and --version count only as the first argument.
    if (args.front() == u"--help" || args.front() == u"-h") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (args.front() == u"--version") {
        std::printf("orvane-cli %s\n", ORVANE_VERSION);
        return kExitOk;
    }
    // After this, `args` holds only the command's own arguments.
    const QString command = args.takeFirst();
    if (command == u"new" || command == u"mirrors") {
        if (args.size() != 1)
            return usageError("this command takes one database file");
        return command == u"new" ? commandNew(args.front()) : commandMirrors(args.front());
    }
    if (command == u"scan") {
        QString pattern;
        // --pattern may stand anywhere. The value is taken first, so the option's index stays
        // valid: [db, --pattern, *.mp3, root, name] becomes [db, root, name]. Only the first
        // --pattern is taken out; a second one remains and fails the count check.
        const qsizetype option = args.indexOf(QStringLiteral("--pattern"));
        if (option >= 0) {
            if (option + 1 >= args.size())
                return usageError("--pattern needs a pattern");
            pattern = args.takeAt(option + 1);
            args.removeAt(option);
        }
        if (args.size() != 3)
            return usageError("scan takes a database, a drive root and a mirror name");
        return commandScan(args[0], args[1], args[2], pattern);
    }
    // These commands check their own arguments.
    if (command == u"tree")
        return commandTree(args);
    if (command == u"list")
        return commandList(args);
    if (command == u"stats")
        return commandStats(args);
    if (command == u"convert")
        return commandConvert(args);
    if (command == u"search")
        return commandSearch(args);
    if (command == u"remove") {
        if (args.size() != 2)
            return usageError("remove takes a database and a mirror name");
        return commandRemove(args[0], args[1]);
    }
    return usageError("unknown command");
}
