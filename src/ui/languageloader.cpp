#include "ui/languageloader.h"

#include "database/appfolder.h"
#include "i18n/languagefile.h"
#include "ui/appcontext.h"
#include "ui/dialogs.h"
#include "ui/formwindow.h"
#include "ui/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace orvane {
namespace {

constexpr int kNoSuchWindow = 9;
constexpr int kNoSuchControl = 730;

// The loader's own message is fixed English: a language file may be only partly applied.
void failLoad(AppContext &app, int code, const QString &description, const QString &detail)
{
    QString text = QStringLiteral("Detected error while loading language: ") + description +
                   QStringLiteral(" = ") + QString::number(code) + u'\n';
    if (!detail.isEmpty())
        text += detail + u'\n';
    text += QStringLiteral("Exiting program");
    app.dialogs().message(text);
    app.endProgram(1);
}

void failNoWindow(AppContext &app, int windowNumber)
{
    failLoad(app, kNoSuchWindow, QStringLiteral("Subscript out of range"),
             QStringLiteral("Form no. ") + QString::number(windowNumber) +
                 QStringLiteral(" not found."));
}

// Controls without a caption (lists, text boxes) take none; the line is passed over.
void setCaption(QObject *control, const QString &caption)
{
    if (auto *action = qobject_cast<QAction *>(control))
        action->setText(caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(caption);
    else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setText(caption);
        if (label->property("autoSize").toBool())
            label->adjustSize();
    } else if (auto *frame = qobject_cast<QGroupBox *>(control))
        frame->setTitle(caption);
    else if (auto *menu = qobject_cast<QMenu *>(control))
        menu->setTitle(caption);
}

void collectControls(QObject *parent, QList<QObject *> &out)
{
    for (QObject *child : parent->children()) {
        // Windows 2 to 9 are children of the main window, but their controls are their own.
        if (qobject_cast<FormWindow *>(child))
            continue;
        out.append(child);
        collectControls(child, out);
    }
}

} // namespace

QList<QObject *> windowControls(QWidget *window)
{
    QList<QObject *> controls;
    collectControls(window, controls);
    return controls;
}

int windowNumberOf(QStringView windowPart)
{
    // Like reading a number from the front of a text: leading digits count, the rest not.
    QStringView rest = windowPart.size() > 4 ? windowPart.sliced(4).trimmed() : QStringView();
    qint64 number = 0;
    for (QChar c : rest) {
        if (c < u'0' || c > u'9' || number > 1000000)
            break;
        number = number * 10 + (c.unicode() - u'0');
    }
    return int(number);
}

QObject *FindLanguageControl(AppContext &app, int windowNumber, QStringView controlName)
{
    QWidget *window = app.window(windowNumber);
    if (!window) {
        failNoWindow(app, windowNumber);
        return nullptr;
    }
    QObject *control = nullptr;
    if (!controlName.isEmpty()) {
        for (QObject *candidate : windowControls(window)) {
            if (candidate->objectName() == controlName) {
                control = candidate;
                break;
            }
        }
    }
    if (!control)
        failLoad(app, kNoSuchControl, QStringLiteral("Control not found"), QString());
    return control;
}

bool SetControlCaption(AppContext &app, QStringView key, QStringView value)
{
    const qsizetype dot = key.indexOf(u'.');
    const QStringView windowPart = dot < 0 ? key : key.first(dot);
    QStringView controlName;
    if (dot >= 0) {
        controlName = key.sliced(dot + 1);
        const qsizetype second = controlName.indexOf(u'.');
        if (second >= 0)
            controlName = controlName.first(second);
    }
    QObject *control = FindLanguageControl(app, windowNumberOf(windowPart), controlName);
    if (!control)
        return false;
    setCaption(control, value.toString());
    return true;
}

bool SetWindowCaption(AppContext &app, int windowNumber, const QString &value)
{
    QWidget *window = app.window(windowNumber);
    if (!window) {
        failNoWindow(app, windowNumber);
        return false;
    }
    window->setWindowTitle(value);
    return true;
}

bool ApplyLanguageLine(AppContext &app, QStringView line)
{
    const std::optional<LanguageEntry> entry = splitLanguageEntry(line);
    if (!entry)
        return true; // a line without "=" sets nothing
    switch (app.currentSection) {
    case LanguageSection::Controls:
        return SetControlCaption(app, entry->key, entry->value);
    case LanguageSection::Forms:
        return SetWindowCaption(app, windowNumberOf(entry->key), entry->value.toString());
    case LanguageSection::Vars:
        if (const std::optional<int> slot = slotFromKey(entry->key))
            app.texts.setText(*slot, entry->value.toString());
        return true;
    }
    return true;
}

bool LoadLanguage(AppContext &app, const QString &relativePath, bool firstTime)
{
    // Windows 2 to 9 are created here the first time, each running its load handler; they are
    // disabled while the file is read but never shown, so nothing flashes on the screen.
    app.createWindows();
    for (int number = 2; number <= 9; ++number)
        app.form(number)->setEnabled(false);

    // A file that cannot be opened loads like an empty one.
    const LanguageFileResult result = readLanguageFile(
        dataPath(relativePath), app.currentSection,
        [&app](LanguageSection, QStringView line) { return ApplyLanguageLine(app, line); });
    if (result == LanguageFileResult::Stopped)
        return false;

    for (int number = 2; number <= 9; ++number) {
        app.form(number)->setEnabled(true);
        app.form(number)->hide();
    }
    if (!firstTime && app.mainWindow()) {
        app.mainWindow()->activateWindow();
        app.mainWindow()->setFocus();
    }
    return true;
}

} // namespace orvane
