#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class QObject;
class QWidget;

namespace orvane {

class AppContext;

// Applies a language file to the running program: window captions, control captions and the
// text table. A control the file names that does not exist shows a message and ends the
// program; these return false once that happened (tests keep the program alive).
bool LoadLanguage(AppContext &app, const QString &relativePath, bool firstTime);
bool ApplyLanguageLine(AppContext &app, QStringView line);
bool SetControlCaption(AppContext &app, QStringView key, QStringView value);
QObject *FindLanguageControl(AppContext &app, int windowNumber, QStringView controlName);
bool SetWindowCaption(AppContext &app, int windowNumber, const QString &value);

// The controls of one window: its children and theirs, but not those of the windows it owns.
QList<QObject *> windowControls(QWidget *window);

// The number a window part names: the digits after its first four characters ("Form12" is 12).
int windowNumberOf(QStringView windowPart);

} // namespace orvane
