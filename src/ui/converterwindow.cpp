/*
 * Window 7 copies one database file into another through convertDatabase(). The two frames pick
 * the source and target names into read-only text boxes, and Starta runs the conversion. The name
 * from the last file dialog is remembered and offered as the starting name of the next open
 * dialog. While the conversion runs, its callback raises the wait pointer and lets events run,
 * which is why convert() guards against being entered a second time.
 */
#include "ui/converterwindow.h"

#include "i18n/textslots.h"
#include "reports/converter.h"
#include "ui/appcontext.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/twips.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace orvane {
namespace {

// The dialogs split these at the bar into a description and a pattern.
const QString kSourceFilter = QStringLiteral("Quazel file|*.bup");
const QString kTargetFilter = QStringLiteral("Orvane file|*.bup");

// Sets the busy pointer for as long as an instance lives; copying is forbidden so each set has
// exactly one restore.
struct WaitPointer
{
    WaitPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QGuiApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

// A frame holding one file name and the button that chooses it. The frame's caption is its name.
struct FileRow
{
    QGroupBox *frame;
    QLineEdit *text;
    QPushButton *button;
};

FileRow fileRow(const QString &frameName, const QString &textName, const QString &buttonName,
                QWidget *parent)
{
    // The frame's object name is also its first caption; a language file can later replace the
    // caption by that name.
    auto *frame = named(new QGroupBox(frameName, parent), frameName);
    auto *text = named(new QLineEdit(frame), textName);
    placeTwips(text, 120, 240, 3855, 285);
    // Read-only: names enter only through the buttons' file dialogs.
    text->setReadOnly(true);
    auto *button = named(new QPushButton(QStringLiteral("..."), frame), buttonName);
    placeTwips(button, 4080, 240, 495, 285);
    return {frame, text, button};
}

} // namespace

ConverterWindow::ConverterWindow(AppContext &app, QWidget *parent)
    : FormWindow(7, QStringLiteral("Konvertera"), app, parent)
{
    const FileRow source = fileRow(QStringLiteral("Frame1"), QStringLiteral("Text1"),
                                   QStringLiteral("Command1"), this);
    placeTwips(source.frame, 120, 120, 4695, 615);
    m_text1 = source.text;
    m_command1 = source.button;
    connect(m_command1, &QPushButton::clicked, this, &ConverterWindow::chooseSource);

    const FileRow target = fileRow(QStringLiteral("Frame2"), QStringLiteral("Text2"),
                                   QStringLiteral("Command2"), this);
    placeTwips(target.frame, 120, 840, 4695, 615);
    m_text2 = target.text;
    m_command2 = target.button;
    connect(m_command2, &QPushButton::clicked, this, &ConverterWindow::chooseTarget);

    auto *command4 =
        named(new QPushButton(QStringLiteral("Stäng"), this), QStringLiteral("Command4"));
    placeTwips(command4, 120, 1560, 1095, 375);
    connect(command4, &QPushButton::clicked, this, &QWidget::hide);

    auto *label1 = named(
        new QLabel(QStringLiteral(
                       "VARNING: Om du väjer en fil som redan finns kommer den att skrivas över!"),
                   this),
        QStringLiteral("Label1"));
    // The warning reaches to the buttons on either side, so that it fits in three lines.
    placeTwips(label1, 1260, 1560, 2415, 615);
    label1->setTextFormat(Qt::PlainText);
    label1->setWordWrap(true);
    label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label1->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label1->setPalette(palette);
    // The desktop font stands in for the dialog font the warning was drawn in, at its size.
    QFont font = label1->font();
    font.setPointSizeF(8.25);
    font.setBold(true);
    label1->setFont(font);

    m_command3 = named(new QPushButton(QStringLiteral("Starta"), this), QStringLiteral("Command3"));
    placeTwips(m_command3, 3720, 1560, 1095, 375);
    connect(m_command3, &QPushButton::clicked, this, &ConverterWindow::convert);

    setInnerSizeTwips(4950, 2220, Border::Fixed);
}

void ConverterWindow::chooseSource()
{
    // The last dialog result, from either button, is proposed as the starting name; a cancelled
    // dialog gives "", which clears that memory but leaves the text box as it was.
    m_dialogFileName = m_app.dialogs().openFile(m_app.text(Slot::ConvertOpenTitle), kSourceFilter,
                                                m_dialogFileName);
    if (!m_dialogFileName.isEmpty())
        m_text1->setText(m_dialogFileName);
}

void ConverterWindow::chooseTarget()
{
    // The save dialog always proposes "noname" and does not ask before replacing a file, which is
    // what the window's red warning is about.
    m_dialogFileName = m_app.dialogs().saveFile(m_app.text(Slot::ConvertSaveTitle), kTargetFilter,
                                                QStringLiteral("noname"));
    if (!m_dialogFileName.isEmpty())
        m_text2->setText(m_dialogFileName);
}

void ConverterWindow::convert()
{
    // Events run once before the copy; a second press then must not start another conversion.
    if (m_converting)
        return;
    m_converting = true;
    // The notice is shown and dismissed before any work starts.
    m_app.showMessage(Slot::ConvertNotice);
    ConvertOutcome outcome;
    {
        // Each callback replaces the wait pointer with a new one, so only one override cursor is
        // set at a time; leaving this block ends it, and if the callback never ran, no pointer was
        // set.
        std::optional<WaitPointer> busy;
        outcome = convertDatabase(m_text1->text(), m_text2->text(), [&busy] {
            busy.emplace();
            // Letting events run keeps the window drawn, and is also what lets a click on Starta
            // arrive mid-conversion.
            QCoreApplication::processEvents();
        });
    }
    m_converting = false;
    // On failure the window stays open with both names, so the user can change one and start
    // again.
    if (!outcome.ok()) {
        m_app.showMessage(outcome.errorSlot);
        return;
    }
    // The window is hidden only after a successful conversion.
    hide();
}

} // namespace orvane
