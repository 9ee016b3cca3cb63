#include "database/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvane {
namespace {

QString g_override;

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QString appFolder()
{
    if (!g_override.isEmpty())
        return g_override;
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    // orvane-cli may run without an application object.
    return withSlash(
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath());
}

void setAppFolderForTesting(const QString &folder)
{
    g_override = folder.isEmpty() ? QString() : withSlash(folder);
}

QString resolveDataPath(const QString &folder, const QString &relative)
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    const QString exact = withSlash(folder) + rel;
    if (QFileInfo::exists(exact))
        return exact;
    QString current = withSlash(folder);
    const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        QString found;
        if (QFileInfo::exists(current + part)) {
            found = part;
        } else {
            const QStringList entries = QDir(current).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
            }
        }
        if (found.isEmpty())
            return exact; // not there in any case: callers report the path they were given
        current += found;
        if (i + 1 < parts.size())
            current += u'/';
    }
    return current;
}

QString dataPath(const QString &relative)
{
    return resolveDataPath(appFolder(), relative);
}

QString scratchFolder()
{
    const QString program = appFolder();
    if (QFileInfo(program).isWritable())
        return program;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(user);
    return withSlash(user);
}

} // namespace orvane
