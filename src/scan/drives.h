#pragma once

#include <QList>
#include <QString>

namespace orvane {

// A drive is a mounted filesystem that holds files; pseudo filesystems are not drives.
struct Drive
{
    QString mountPath;
    QString label;
    // The mount path, with the label in brackets when there is one.
    QString display() const;
};

QList<Drive> listDrives();
// The drive holding `path`, as listDrives() names it; empty when none does.
QString driveOf(const QString &path);
// Mounted, and its root folder can be listed.
bool driveReady(const QString &mountPath);

} // namespace orvane
