#pragma once

#include <QString>

namespace orvane {

// Every message box and file dialog of the program goes through here, so tests can answer them.
// Message boxes have no icon and the title "Orvane". A cancelled file dialog gives "".
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual void message(const QString &text) = 0;
    // Yes is true.
    virtual bool question(const QString &text) = 0;
    // A message box with its own title, for the few texts that are not from the text table.
    virtual void titledMessage(const QString &title, const QString &text) = 0;
    // `filter` is "description|pattern"; `fileName` is the name proposed or last used.
    virtual QString openFile(const QString &title, const QString &filter,
                             const QString &fileName) = 0;
    virtual QString saveFile(const QString &title, const QString &filter,
                             const QString &fileName) = 0;
    virtual QString chooseFolder(const QString &title, const QString &folder) = 0;
};

// The real dialogs: QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs
{
public:
    void message(const QString &text) override;
    bool question(const QString &text) override;
    void titledMessage(const QString &title, const QString &text) override;
    QString openFile(const QString &title, const QString &filter, const QString &fileName) override;
    QString saveFile(const QString &title, const QString &filter, const QString &fileName) override;
    QString chooseFolder(const QString &title, const QString &folder) override;
};

} // namespace orvane
