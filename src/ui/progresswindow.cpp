#include "ui/progresswindow.h"

#include "ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QStyle>

namespace orvane {

ProgressWindow::ProgressWindow(AppContext &app, QWidget *parent)
    : FormWindow(4, QString(), app, parent)
{
    // Without a title bar the window draws its own raised border.
    auto *border = new QFrame(this);
    border->setFrameStyle(QFrame::Panel | QFrame::Raised);
    border->setLineWidth(2);
    placeTwips(border, 0, 0, 6195, 975);

    auto *image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    placeTwips(image1, 240, 240, 480, 480);
    image1->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(image1->size()));

    m_label1 = new QLabel(QStringLiteral("Kopierar katalog struktur"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(20.25);
    font.setBold(true);
    m_label1->setFont(font);
    placeTwips(m_label1, 960, 240, 4950, 480);
    m_label1->adjustSize();

    // The walker's folder and file lists lie below the visible area and are never seen; hidden,
    // they cannot take the focus either.
    auto *dir1 = new QListWidget(this);
    dir1->setObjectName(QStringLiteral("Dir1"));
    placeTwips(dir1, 960, 3240, 1455, 990);
    dir1->hide();

    auto *file1 = new QListWidget(this);
    file1->setObjectName(QStringLiteral("File1"));
    placeTwips(file1, 2640, 3360, 975, 675);
    file1->hide();

    setInnerSizeTwips(6195, 975, Border::None);
}

void ProgressWindow::showEvent(QShowEvent *event)
{
    // A language file may have recaptioned the label since it was last sized.
    m_label1->adjustSize();
    FormWindow::showEvent(event);
}

} // namespace orvane
