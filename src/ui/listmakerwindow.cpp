/*
 * Form8 writes a list of the open database's mirrors, filtered by name patterns, to an .htm file.
 * The user collects filters in List1, picks the output file with Command2 and presses Command4,
 * which runs Run. Run copies the filters, the output path, the sort choice and the database path
 * into a ListRequest and passes it to makeList with two callbacks. One callback lets queued events
 * run and answers false once the app's cancelRequested flag is set. The other decides for each
 * mirror whether it is in scope, from the radio buttons and the main window's selection.
 */
#include "ui/listmakerwindow.h"

#include "database/textcase.h"
#include "database/wildcard.h"
#include "i18n/textslots.h"
#include "reports/listmaker.h"
#include "ui/appcontext.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace orvane {
// The number 8 and the name Form8 agree with windowNumberOf, which reads the digits after the
// first four characters. The object names given through named are the control names a language
// file refers to, so the captions here show only until a language is applied.
ListMakerWindow::ListMakerWindow(AppContext &app, QWidget *parent)
    : FormWindow(8, QStringLiteral("Form8"), app, parent)
{
    placeTwips(label(QStringLiteral("Label1"), QStringLiteral("Filter:"), this), 120, 120, 855,
               255);
    m_text1 = named(new QLineEdit(QStringLiteral("*.mp3"), this), QStringLiteral("Text1"));
    placeTwips(m_text1, 1080, 120, 615, 285);
    m_command1 = named(new QPushButton(QStringLiteral("Add"), this), QStringLiteral("Command1"));
    placeTwips(m_command1, 1800, 120, 1215, 285);
    connect(m_command1, &QPushButton::clicked, this, &ListMakerWindow::addFilter);

    m_list1 = named(new QListWidget(this), QStringLiteral("List1"));
    placeTwips(m_list1, 120, 480, 2895, 1425);
    // A double-click on the empty part of the list counts too, so it is caught on the viewport.
    m_list1->viewport()->installEventFilter(this);
    placeTwips(
        label(QStringLiteral("Label3"),
              QStringLiteral("Dubbel klicka på ett filter för att ta bort det ifrån listan."),
              this),
        120, 1920, 2895, 375);

    auto *frame1 =
        named(new QGroupBox(QStringLiteral("Make lists from:"), this), QStringLiteral("Frame1"));
    placeTwips(frame1, 120, 2400, 2895, 855);
    m_option1 =
        named(new QRadioButton(QStringLiteral("All mirrors"), frame1), QStringLiteral("Option1"));
    placeTwips(m_option1, 120, 240, 2655, 255);
    // With Option1 checked, mirrorInScope admits every mirror until the user picks Option2.
    m_option1->setChecked(true);
    m_option2 = named(new QRadioButton(QStringLiteral("Only selected mirrors"), frame1),
                      QStringLiteral("Option2"));
    placeTwips(m_option2, 120, 480, 2655, 255);

    m_check1 = named(new QCheckBox(QStringLiteral("Sorstera listan alfabetiskt"), this),
                     QStringLiteral("Check1"));
    placeTwips(m_check1, 120, 3360, 2895, 195);

    placeTwips(label(QStringLiteral("Label2"), QStringLiteral("Spara som:"), this), 120, 3600, 1215,
               255);
    m_text2 = named(new QLineEdit(this), QStringLiteral("Text2"));
    placeTwips(m_text2, 120, 3840, 2535, 285);
    // The output path can only come from chooseOutput, so the user cannot type a name without the
    // .htm handling.
    m_text2->setReadOnly(true);
    m_command2 = named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("Command2"));
    placeTwips(m_command2, 2640, 3840, 375, 285);
    connect(m_command2, &QPushButton::clicked, this, &ListMakerWindow::chooseOutput);

    auto *command3 =
        named(new QPushButton(QStringLiteral("Stäng"), this), QStringLiteral("Command3"));
    placeTwips(command3, 120, 4200, 855, 375);
    connect(command3, &QPushButton::clicked, this, &QWidget::hide);
    m_command4 = named(new QPushButton(QStringLiteral("Starta"), this), QStringLiteral("Command4"));
    placeTwips(m_command4, 2160, 4200, 855, 375);
    connect(m_command4, &QPushButton::clicked, this, &ListMakerWindow::Run);

    // The sort buffer lies below the client area and is never seen; hidden, it cannot take the
    // focus either.
    m_list2 = named(new QListWidget(this), QStringLiteral("List2"));
    placeTwips(m_list2, 1080, 5400, 495, 255);
    m_list2->setSortingEnabled(true);
    m_list2->hide();

    setInnerSizeTwips(3135, 4710, Border::Fixed);
}

void ListMakerWindow::addFilter()
{
    const QString filter = m_text1->text();
    if (filter.isEmpty())
        return;
    // Both sides are compared in upper case, so "*.MP3" is refused while "*.mp3" is listed; the
    // filter is stored as typed.
    const QString upper = upperCase(filter);
    for (int i = 0; i < m_list1->count(); ++i)
        if (upperCase(m_list1->item(i)->text()) == upper)
            return;
    m_list1->addItem(filter);
}

void ListMakerWindow::removeSelectedFilter()
{
    // A QListWidget is single-selection by default, so front() is the one selected filter.
    const QList<QListWidgetItem *> selected = m_list1->selectedItems();
    if (!selected.isEmpty())
        delete m_list1->takeItem(m_list1->row(selected.front()));
}

void ListMakerWindow::chooseOutput()
{
    const QString chosen =
        m_app.dialogs().saveFile(m_app.text(Slot::ListSaveTitle), QStringLiteral("htm file|*.htm"),
                                 QStringLiteral("noname"));
    if (chosen.isEmpty())
        return;
    // Any answer of Matches other than Match::Yes adds the extension: "songs" becomes "songs.htm",
    // while "songs.htm" is kept as it is.
    const bool endsInHtm = Matches(chosen, u"*.htm") == Match::Yes;
    m_text2->setText(endsInHtm ? chosen : chosen + QStringLiteral(".htm"));
}

bool ListMakerWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The base filter's result is returned, so the double-click still reaches the list after the
    // filter is removed.
    if (watched == m_list1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        removeSelectedFilter();
    return FormWindow::eventFilter(watched, event);
}

// Read at each header, so a change of the main window's selection during a run applies to the
// mirrors that follow.
bool ListMakerWindow::mirrorInScope(QStringView mirror) const
{
    if (m_option1->isChecked())
        return true;
    // With no main window, "Only selected mirrors" admits no mirror at all.
    return m_app.mainWindow() && m_app.mainWindow()->mirrorSelected(mirror);
}

void ListMakerWindow::Run()
{
    // The hidden sort list is emptied before the checks and again after the run.
    m_list2->clear();
    // The database may have been closed while this window stayed open.
    if (!m_app.databaseOpen())
        return;
    if (m_list1->count() == 0) {
        m_app.showMessage(Slot::ListNeedsFilter);
        return;
    }
    if (m_text2->text().isEmpty()) {
        m_app.showMessage(Slot::ListNeedsOutput);
        return;
    }

    ListRequest request;
    // Taken now: the main window may close or open another database while the run reads.
    request.databasePath = m_app.databasePath;
    request.outputPath = m_text2->text();
    for (int i = 0; i < m_list1->count(); ++i)
        request.filters.append(m_list1->item(i)->text());
    request.sorted = m_check1->isChecked();

    // Cleared first, so a cancel left over from an earlier run does not stop this one at its first
    // check.
    m_app.cancelRequested = false;
    setCursor(Qt::WaitCursor);
    // Lets the wait cursor appear before the window is disabled and makeList holds this call.
    QCoreApplication::processEvents();
    setEnabled(false);

    // The first callback answers false once a cancel is requested; otherwise it runs queued events
    // so the cancel and repaints can arrive during the run.
    const ListOutcome outcome = makeList(
        request,
        [this] {
            if (m_app.cancelRequested)
                return false;
            QCoreApplication::processEvents();
            return true;
        },
        [this](QStringView mirror) { return mirrorInScope(mirror); });

    m_list2->clear();
    // Re-enabled and the cursor restored before any error message, so the message does not appear
    // over a disabled, busy window.
    setEnabled(true);
    unsetCursor();
    if (!outcome.ok())
        m_app.showMessage(outcome.errorSlot);
}

} // namespace orvane
