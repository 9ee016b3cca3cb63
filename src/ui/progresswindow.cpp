#include "ui/progresswindow.h"

#include "i18n/textslots.h"
#include "scan/scaninsertion.h"
#include "ui/appcontext.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "ui/twips.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QStyle>

namespace orvane {

ProgressWindow::ProgressWindow(AppContext &app, QWidget *parent)
    : FormWindow(4, QString(), app, parent)
{
    // Without a title bar the window draws its own raised border.
    auto *border = new QFrame(this);
    border->setFrameStyle(QFrame::Panel | QFrame::Raised);
    border->setLineWidth(2);
    placeTwips(border, 0, 0, 6195, 1575);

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

    // The count of files found so far, and the way out of a long scan.
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label2"));
    placeTwips(m_count, 960, 1080, 3600, 285);
    m_cancel = new QPushButton(QStringLiteral("Avbryt"), this);
    m_cancel->setObjectName(QStringLiteral("Command1"));
    m_cancel->setCursor(Qt::ArrowCursor);
    placeTwips(m_cancel, 4800, 1020, 1155, 375);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });

    setInnerSizeTwips(6195, 1575, Border::None);
}

// Lets pending events run at most every 100 ms, so the window repaints and Cancel is heard.
bool ProgressWindow::keepGoing(qint64 files)
{
    if (!m_clock.isValid() || m_clock.elapsed() >= 100) {
        m_clock.start();
        m_count->setText(m_app.text(Slot::ScanFilesFound) + QString::number(files));
        QCoreApplication::processEvents();
    }
    return !m_cancelled;
}

bool ProgressWindow::Starta(const QString &root, const QString &name, const QString &pattern)
{
    if (!pattern.isEmpty())
        m_pattern = pattern;
    MainWindow *main = m_app.mainWindow();
    main->setEnabled(false);
    if (FormWindow *wizard = m_app.form(5))
        wizard->hide();
    m_cancelled = false;
    m_clock.invalidate();
    m_count->setText(m_app.text(Slot::ScanFilesFound) + u'0');
    show();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();

    const ScanOutcome outcome = scanIntoDatabase({m_app.databasePath, root, name, m_pattern},
                                                 [this](qint64 files) { return keepGoing(files); });
    if (outcome.ok())
        main->addMirrorName(name);

    main->setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    hide();

    if (outcome.errorSlot != 0) {
        m_app.showMessage(outcome.errorSlot);
    } else if (outcome.ok() && outcome.walk.leftOut > 0) {
        QString report = m_app.text(Slot::ScanLeftOut) + QString::number(outcome.walk.leftOut);
        for (const QString &path : outcome.walk.leftOutPaths)
            report += u'\n' + path;
        m_app.dialogs().message(report);
    }
    return outcome.ok();
}

void ProgressWindow::showEvent(QShowEvent *event)
{
    // A language file may have recaptioned the label since it was last sized.
    m_label1->adjustSize();
    FormWindow::showEvent(event);
}

} // namespace orvane
