/*
 * Runs the window for making a mirror from a drive: pick a drive, name the mirror, give a file
 * pattern, then press Start. checkDrive and checkName set m_driveOk and m_nameOk and show or hide
 * their verdict labels. start() refuses to go on unless both flags are true and the name is not
 * empty. When they are, it hands the mount path, name and pattern to the progress window (form 4),
 * whose Starta hides this wizard itself.
 */
#include "ui/scanwizard.h"

#include "i18n/textslots.h"
#include "scan/drives.h"
#include "scan/mirrorname.h"
#include "ui/appcontext.h"
#include "ui/controls.h"
#include "ui/mainwindow.h"
#include "ui/progresswindow.h"
#include "ui/twips.h"

#include <QDir>
#include <QListWidget>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvane {
namespace {

// The drive and name verdicts.
QLabel *verdict(const QString &name, const QString &text, const QColor &colour, QWidget *parent)
{
    // A verdict is a label with coloured text in 8.25-point Arial.
    QLabel *verdict = label(name, text, parent);
    QPalette palette = verdict->palette();
    palette.setColor(QPalette::WindowText, colour);
    verdict->setPalette(palette);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    verdict->setFont(font);
    return verdict;
}

} // namespace

ScanWizard::ScanWizard(AppContext &app, QWidget *parent)
    : FormWindow(5, QStringLiteral("skapa spegling va enhet"), app, parent)
{
    // Red marks both refusal verdicts, the inactive drive and the name already in use.
    const QColor red(255, 0, 0);

    auto *frame1 = named(new QGroupBox(QStringLiteral("steg 1"), this), QStringLiteral("Frame1"));
    placeTwips(frame1, 120, 120, 5175, 855);
    placeTwips(label(QStringLiteral("Label1"), QStringLiteral("välj en enhet"), frame1), 120, 240,
               1935, 495);
    m_drive1 = named(new QComboBox(frame1), QStringLiteral("Drive1"));
    placeTwips(m_drive1, 2160, 240, 2895, 315);
    m_label5 = verdict(QStringLiteral("Label5"),
                       QStringLiteral("Enheten är inaktiv, välj en annan enhet."), red, frame1);
    placeTwips(m_label5, 2160, 600, 2895, 255);
    // Hidden at first, matching m_driveOk starting as true.
    m_label5->hide();

    auto *frame2 = named(new QGroupBox(QStringLiteral("steg 2"), this), QStringLiteral("Frame2"));
    placeTwips(frame2, 120, 1080, 5175, 1335);
    placeTwips(
        label(QStringLiteral("Label2"), QStringLiteral("Välj ett namn för speglingen:"), frame2),
        120, 240, 1815, 735);
    // checkName is connected only after this text is set, so "noname" is never checked. Until the
    // first edit, the red "already exists" label stays visible and m_nameOk stays false, so Start
    // refuses.
    m_text1 = named(new QLineEdit(QStringLiteral("noname"), frame2), QStringLiteral("Text1"));
    placeTwips(m_text1, 2160, 240, 2895, 285);
    // Label3 and Label4 share one place; the name check shows one of them.
    m_label3 = verdict(QStringLiteral("Label3"),
                       QStringLiteral("Namnet som är inskrivet finns redan, välj ett annat namn"),
                       red, frame2);
    placeTwips(m_label3, 2160, 600, 2895, 615);
    m_label4 = verdict(QStringLiteral("Label4"),
                       QStringLiteral("Namnet som är inskrivet går bra att använda."),
                       QColor(0, 128, 0), frame2);
    placeTwips(m_label4, 2160, 600, 2895, 615);
    m_label4->hide();

    // A line taller than drawn, so that the pattern hint fits in three lines.
    auto *frame4 = named(new QGroupBox(QStringLiteral("steg 3"), this), QStringLiteral("Frame4"));
    placeTwips(frame4, 120, 2520, 5175, 840);
    placeTwips(label(QStringLiteral("Label7"),
                     QStringLiteral("Vilka filtyper som ska registreras (*.*  = alla filer)"),
                     frame4),
               120, 240, 1815, 600);
    m_text2 = named(new QLineEdit(QStringLiteral("*.*"), frame4), QStringLiteral("Text2"));
    placeTwips(m_text2, 2160, 240, 2895, 285);

    auto *frame3 = named(new QGroupBox(QStringLiteral("steg 4"), this), QStringLiteral("Frame3"));
    placeTwips(frame3, 120, 3360, 5175, 855);
    placeTwips(label(QStringLiteral("Label6"), QStringLiteral("Label6"), frame3), 120, 240, 2415,
               495);
    m_command1 =
        named(new QPushButton(QStringLiteral("Start"), frame3), QStringLiteral("Command1"));
    placeTwips(m_command1, 3000, 360, 975, 330);
    auto *command2 =
        named(new QPushButton(QStringLiteral("Avbryt"), frame3), QStringLiteral("Command2"));
    placeTwips(command2, 4080, 360, 975, 330);
    connect(command2, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_command1, &QPushButton::clicked, this, &ScanWizard::start);
    connect(m_text1, &QLineEdit::textChanged, this, &ScanWizard::checkName);

    setInnerSizeTwips(5430, 4350, Border::Fixed);
}

void ScanWizard::onLoad()
{
    m_driveOk = true;
    m_nameOk = false;
    // The drive holding the home folder is preselected. If no drive matches, the combo box keeps
    // its first item.
    const QString current = driveOf(QDir::homePath());
    for (const Drive &drive : listDrives()) {
        // The mount path is kept as item data; checkDrive and start read it back from there.
        m_drive1->addItem(drive.display(), drive.mountPath);
        if (drive.mountPath == current)
            m_drive1->setCurrentIndex(m_drive1->count() - 1);
    }
    // Connected after the list is filled, so adding items never runs checkDrive.
    connect(m_drive1, &QComboBox::currentIndexChanged, this, &ScanWizard::checkDrive);
}

void ScanWizard::checkDrive()
{
    // The ready test runs on the chosen drive's mount path.
    m_driveOk = driveReady(m_drive1->currentData().toString());
    m_label5->setVisible(!m_driveOk);
}

void ScanWizard::checkName()
{
    const QString typed = m_text1->text();
    QStringList inUse;
    // The names in use are read again from the main window's mirror list on every change, so a
    // mirror added by an earlier scan counts at once.
    const QListWidget *list = m_app.mainWindow()->mirrorList();
    for (int i = 0; i < list->count(); ++i)
        inUse.append(list->item(i)->text());
    const NameCheck check = checkMirrorName(typed, inUse);
    m_nameOk = check.accepted;
    m_label3->setVisible(!check.accepted);
    m_label4->setVisible(check.accepted);
    // An accepted name loses its slashes at once; the caret goes to the end of the text.
    const bool firstAccepted = check.accepted || check.text != typed;
    if (check.text != typed) {
        // Without the blocker, setText would emit textChanged and call checkName again from inside
        // itself.
        const QSignalBlocker blocker(m_text1);
        m_text1->setText(check.text);
    }
    if (firstAccepted)
        m_text1->setCursorPosition(int(m_text1->text().size()));
}

void ScanWizard::start()
{
    // An empty name is refused even when the last check passed.
    if (m_text1->text().isEmpty() || !m_nameOk || !m_driveOk) {
        m_app.showMessage(Slot::ScanStartRefused);
        return;
    }
    // Starta's result is not used here; the progress window reports errors itself.
    auto *progress = m_app.form<ProgressWindow>(4);
    progress->Starta(m_drive1->currentData().toString(), m_text1->text(), m_text2->text());
}

} // namespace orvane
