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

namespace {

// The first existing path below `folder` whose components match `parts` without regard to
// case; an exact match is tried first at every level.
QString findIgnoringCase(const QString &folder, const QStringList &parts, qsizetype index)
{
    if (index == parts.size())
        return folder;
    const QString &part = parts[index];
    const bool last = index + 1 == parts.size();
    QStringList candidates{part};
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (entry != part && entry.compare(part, Qt::CaseInsensitive) == 0)
            candidates.append(entry);
    for (const QString &candidate : candidates) {
        const QString path = folder + candidate;
        const QFileInfo info(path);
        if (!info.exists() || (!last && !info.isDir()))
            continue;
        const QString found = findIgnoringCase(last ? path : path + u'/', parts, index + 1);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace

QString resolveDataPath(const QString &folder, const QString &relative)
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    const QString exact = withSlash(folder) + rel;
    if (QFileInfo::exists(exact))
        return exact;
    const QString found =
        findIgnoringCase(withSlash(folder), rel.split(u'/', Qt::SkipEmptyParts), 0);
    // Not there in any case: callers report the path they were given.
    return found.isEmpty() ? exact : found;
}

QString dataFolder()
{
    const QString program = appFolder();
    // An installed program finds its data in share/orvane beside its bin folder; a build
    // folder holds the data beside the programs.
    const QString installed = withSlash(QDir::cleanPath(program + QStringLiteral("../share/orvane")));
    if (!QFileInfo::exists(program + QStringLiteral("language")) && QFileInfo(installed).isDir())
        return installed;
    return program;
}

QString dataPath(const QString &relative)
{
    return resolveDataPath(dataFolder(), relative);
}

QString scratchFolder()
{
    // A program folder that holds its own data is the program's to write in; an installed
    // program's bin folder is not.
    const QString program = appFolder();
    if (dataFolder() == program && QFileInfo(program).isWritable())
        return program;
    // Named here rather than through the application's name: orvane-cli has no application object.
    const QString user =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvane");
    QDir().mkpath(user);
    return withSlash(user);
}

} // namespace orvane
