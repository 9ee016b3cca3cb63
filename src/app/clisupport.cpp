#include "app/clicommands.h"

#include "database/appfolder.h"
#include "i18n/languagefile.h"
#include "i18n/settings.h"
#include "i18n/texts.h"

#include <QDir>

#include <cstring>

namespace orvane::cli {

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

int fail(int slot, const QString &path, int systemError)
{
    QString text = texts().text(slot);
    // A language file that lacks the message (or was read without a single usable line) leaves
    // it to English; without any language file the number still tells what happened.
    if (text.isEmpty()) {
        Texts english;
        loadTexts(dataPath(QStringLiteral("language/English.lng")), english);
        text = english.text(slot);
    }
    if (text.isEmpty())
        text = QStringLiteral("message %1 (no text for it in the language files in %2)")
                   .arg(slot)
                   .arg(QDir::toNativeSeparators(dataPath(QStringLiteral("language"))));
    QString line = QStringLiteral("orvane-cli: ") + text;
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

} // namespace orvane::cli
