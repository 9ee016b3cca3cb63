#include "ui/formwindow.h"

#include "ui/twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace orvane {

FormWindow::FormWindow(int number, const QString &title, AppContext &app, QWidget *parent)
    : QDialog(parent), m_app(app), m_number(number)
{
    setObjectName(QStringLiteral("Form") + QString::number(number));
    setWindowTitle(title);
    // No control box: the windows are closed with their own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A frame's caption sits on its border line, so the controls placed below the caption
    // stay clear of the border.
    setStyleSheet(QStringLiteral(
        "QGroupBox { margin-top: 0.6em; border: 1px solid palette(mid); border-radius: 3px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0 3px; }"));
}

void FormWindow::setInnerSizeTwips(int width, int height, Border border)
{
    const QSize size(twips(width), twips(height));
    if (border == Border::Sizable) {
        resize(size);
        return;
    }
    setFixedSize(size);
    if (border == Border::None)
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void FormWindow::showEvent(QShowEvent *event)
{
    // Centred on the screen the first time; where the user left it afterwards.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

void FormWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape would hide the window behind its handlers' backs; the buttons close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvane
