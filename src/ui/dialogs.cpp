/*
 * Implements the dialog interface with modal QMessageBox and QFileDialog calls, each parented to
 * the active window when that window is visible, so the dialog appears above it.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace orvane {
namespace {

QWidget *activeParent()
{
    QWidget *window = QApplication::activeWindow();
    // A hidden active window is not used as parent; null makes the dialog top-level.
    return window && window->isVisible() ? window : nullptr;
}

// "Orvane Database|*.bup" in the form QFileDialog reads: "Orvane Database (*.bup)".
QString qtFilter(const QString &filter)
{
    // Only the first bar splits: "Quazel file|*.bup" becomes "Quazel file (*.bup)", and text
    // without a bar passes unchanged.
    const qsizetype bar = filter.indexOf(u'|');
    if (bar < 0)
        return filter;
    return filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + u')';
}

int showBox(const QString &title, const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, buttons, activeParent());
    // Plain text, so characters in language-file texts are shown literally and not read as markup.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

void QtDialogs::message(const QString &text)
{
    showBox(QStringLiteral("Orvane"), text, QMessageBox::Ok);
}

bool QtDialogs::question(const QString &text)
{
    // Closing the box any way other than Yes counts as No.
    return showBox(QStringLiteral("Orvane"), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtDialogs::titledMessage(const QString &title, const QString &text)
{
    showBox(title, text, QMessageBox::Ok);
}

QString QtDialogs::openFile(const QString &title, const QString &filter, const QString &fileName)
{
    return QFileDialog::getOpenFileName(activeParent(), title, fileName, qtFilter(filter));
}

QString QtDialogs::saveFile(const QString &title, const QString &filter, const QString &fileName)
{
    // Nobody is asked before a file is replaced: the commands decide the final name themselves.
    return QFileDialog::getSaveFileName(activeParent(), title, fileName, qtFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtDialogs::chooseFolder(const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(activeParent(), title, folder);
}

} // namespace orvane
