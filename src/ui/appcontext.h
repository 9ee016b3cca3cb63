#pragma once

#include "i18n/languagefile.h"
#include "i18n/texts.h"

#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace orvane {

class Dialogs;
class FormWindow;
class MainWindow;

// What the windows share for the whole run: the text table, the open database, the nine
// windows by number, and the few flags that pass between windows.
class AppContext
{
public:
    explicit AppContext(Dialogs &dialogs);
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    Dialogs &dialogs() const { return m_dialogs; }
    const QString &text(int slot) const { return texts.text(slot); }
    // A message box holding one slot's text.
    void showMessage(int slot) const;
    bool databaseOpen() const { return !databasePath.isEmpty(); }

    // Window 1 is the main window; 2 to 9 exist once createWindows() ran.
    void setMainWindow(MainWindow *window) { m_main = window; }
    MainWindow *mainWindow() const { return m_main; }
    QWidget *window(int number) const;
    FormWindow *form(int number) const;
    template <class T> T *form(int number) const { return static_cast<T *>(form(number)); }
    // Creates the windows from 2 up to `last` that do not exist yet, in number order, each
    // running its load handler.
    void createWindows(int last = 9);

    Texts texts;
    QString databasePath; // the open database; empty when none is open
    QString baseCaption;  // the main window's caption after the first language load
    bool cancelRequested = false;
    LanguageSection currentSection = LanguageSection::Controls;
    // Ends the program at once, with this exit code; tests replace it.
    std::function<void(int code)> endProgram;

private:
    Dialogs &m_dialogs;
    MainWindow *m_main = nullptr;
    std::array<FormWindow *, 10> m_forms{};
};

} // namespace orvane
