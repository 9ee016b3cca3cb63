// orvane-cli: the command-line face of the Orvane core. Results go to stdout, messages to
// stderr; exit 0 on success, 1 when refused or failed, 2 on a usage error.

#include "database/appfolder.h"
#include "database/databasefile.h"
#include "i18n/languagefile.h"
#include "i18n/settings.h"
#include "i18n/texts.h"
#include "i18n/textslots.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

using namespace orvane;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "Usage: orvane-cli [--help] [--version] COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  new DB       create an empty database; \".bup\" is added unless DB ends in \".bup\"\n"
    "  mirrors DB   list the mirror names of a database, one per line, in file order\n"
    "\n"
    "Messages are in the language chosen in Orvane's Options window.\n";

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Messages come from the user's language file, loaded only when there is one to show.
const Texts &texts()
{
    static const Texts table = [] {
        Texts loaded;
        const QString chosen =
            dataPath(QStringLiteral("language/") + storedLanguage() + QStringLiteral(".lng"));
        if (loadTexts(chosen, loaded) != LanguageFileResult::Read)
            loadTexts(dataPath(QStringLiteral("language/English.lng")), loaded);
        return loaded;
    }();
    return table;
}

int fail(int slot, const QString &path = QString(), int systemError = 0)
{
    QString line = QStringLiteral("orvane-cli: ") + texts().text(slot);
    if (!path.isEmpty())
        line +=
            QStringLiteral(" (") + path +
            (systemError ? QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(systemError))
                         : QString()) +
            u')';
    print(stderr, line + u'\n');
    return kExitFailed;
}

int usageError(const char *what)
{
    std::fprintf(stderr, "orvane-cli: %s\nTry 'orvane-cli --help'.\n", what);
    return kExitUsage;
}

int commandNew(const QString &name)
{
    const QString path = withDatabaseExtension(name);
    const WriteOutcome outcome = createDatabase(path);
    if (!outcome.ok())
        return fail(outcome.errorSlot, path, outcome.systemError);
    return kExitOk;
}

int commandMirrors(const QString &path)
{
    const MirrorNames read = readMirrorNames(path);
    switch (read.status) {
    case MirrorNames::Status::Ok:
        break;
    case MirrorNames::Status::NotADatabase:
    case MirrorNames::Status::NoLine:
        return fail(Slot::NotADatabase, path);
    case MirrorNames::Status::CannotOpen:
    case MirrorNames::Status::ReadFailed:
        return fail(Slot::ReadFailed, path, read.systemError);
    }
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    for (const QString &name : read.names) {
        const QByteArray bytes = name.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
    }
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
    if (args.front() == u"--help" || args.front() == u"-h") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (args.front() == u"--version") {
        std::printf("orvane-cli %s\n", ORVANE_VERSION);
        return kExitOk;
    }
    const QString command = args.takeFirst();
    if (command == u"new" || command == u"mirrors") {
        if (args.size() != 1)
            return usageError("this command takes one database file");
        return command == u"new" ? commandNew(args.front()) : commandMirrors(args.front());
    }
    return usageError("unknown command");
}
