/*
 * Lists the mounted volumes that count as drives, one per mount path and sorted by path. It leaves
 * out pseudo filesystem types, tmpfs mounts under /run, /dev or /sys, and mounts whose root is not
 * a folder. It also maps a path to the root of its volume, and tests a mount by opening its root
 * folder.
 */
#include "scan/drives.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <dirent.h>

namespace orvane {
namespace {

// The listed types are pseudo wherever they are mounted; tmpfs counts only at or below /run, /dev
// or /sys, so a tmpfs at /tmp stays a drive.
bool isPseudo(const QStorageInfo &volume)
{
    static const QList<QByteArray> pseudo = {
        "proc",     "sysfs",       "cgroup",     "cgroup2", "devpts",    "devtmpfs",   "mqueue",
        "tracefs",  "debugfs",     "securityfs", "pstore",  "bpf",       "autofs",     "fusectl",
        "configfs", "binfmt_misc", "squashfs",   "overlay", "hugetlbfs", "rpc_pipefs", "nsfs",
    };
    const QByteArray type = volume.fileSystemType();
    if (pseudo.contains(type))
        return true;
    const QString root = volume.rootPath();
    if (type == "tmpfs") {
        for (const char *system : {"/run", "/dev", "/sys"}) {
            const QString prefix = QString::fromLatin1(system);
            // Adding "/" to the prefix keeps "/runner" from matching "/run".
            if (root == prefix || root.startsWith(prefix + u'/'))
                return true;
        }
    }
    return false;
}

} // namespace

QString Drive::display() const
{
    return label.isEmpty() ? mountPath : mountPath + QStringLiteral(" [") + label + u']';
}

QList<Drive> listDrives()
{
    QList<Drive> drives;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Files mounted over files (as containers do) are no drives either.
        if (!volume.isValid() || isPseudo(volume) || !QFileInfo(volume.rootPath()).isDir())
            continue;
        const QString root = volume.rootPath();
        // Volumes sharing a root path give one drive, and the first one seen keeps its label.
        bool seen = false;
        for (const Drive &drive : drives)
            seen = seen || drive.mountPath == root;
        if (!seen)
            drives.append({root, volume.name()});
    }
    // QString's < compares UTF-16 code units, so case counts: "/Media" sorts before "/mnt".
    std::sort(drives.begin(), drives.end(),
              [](const Drive &a, const Drive &b) { return a.mountPath < b.mountPath; });
    return drives;
}

QString driveOf(const QString &path)
{
    return QStorageInfo(path).rootPath();
}

bool driveReady(const QString &mountPath)
{
    DIR *dir = ::opendir(QFile::encodeName(mountPath).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

} // namespace orvane
