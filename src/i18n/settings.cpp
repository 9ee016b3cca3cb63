/*
 * Keeps the language in a per-user INI store named "orvane", read with "English" as the default
 * and synced to disk right after each write.
 */
#include "i18n/settings.h"

#include <QSettings>

namespace orvane {
namespace {

QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("orvane"),
                     QStringLiteral("orvane"));
}

const QString kLanguageKey = QStringLiteral("settings/lng");

} // namespace

QString storedLanguage()
{
    return userSettings().value(kLanguageKey, QStringLiteral("English")).toString();
}

void storeLanguage(const QString &language)
{
    QSettings settings = userSettings();
    settings.setValue(kLanguageKey, language);
    settings.sync();
}

} // namespace orvane
