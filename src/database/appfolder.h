#pragma once

#include <QString>

namespace orvane {

// The folder of the running program, ending in "/"; languages, templates and help lie below it.
QString appFolder();
// For tests and tools that run a program folder other than their own.
void setAppFolderForTesting(const QString &folder);

// `relative` below `folder`, "\" or "/" separated. When the exact path does not exist, each
// component is looked up without regard to case ("Language/alllngs.dat" finds "language/...").
QString resolveDataPath(const QString &folder, const QString &relative);
// The folder of the shipped data: the program folder, or share/orvane for an installed program.
QString dataFolder();
QString dataPath(const QString &relative);

// Where scan listings and backup copies go: the program folder when it is writable, else the
// per-user data folder.
QString scratchFolder();

} // namespace orvane
