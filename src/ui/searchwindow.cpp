#include "ui/searchwindow.h"

#include "i18n/textslots.h"
#include "search/search.h"
#include "ui/appcontext.h"
#include "ui/controls.h"
#include "ui/mainwindow.h"
#include "ui/searchresultsmodel.h"
#include "ui/twips.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace orvane {
namespace {

constexpr int innerWidth = 7350;
constexpr int innerHeight = 6270;
// Frame1 and List1 end this far before the window's right edge at every width.
constexpr int rightMargin = 135;

// A label on one line: the search window lays these out by their text.
QLabel *plainLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

SearchWindow::SearchWindow(AppContext &app, QWidget *parent)
    : FormWindow(3, QStringLiteral("Form3"), app, parent)
{
    m_frame1 = named(new QGroupBox(QStringLiteral("Sök"), this), QStringLiteral("Frame1"));
    placeTwips(m_frame1, 120, 120, 7095, 930);

    m_text1 = named(new QLineEdit(m_frame1), QStringLiteral("Text1"));
    placeTwips(m_text1, 120, 285, 5655, 285);

    m_command1 =
        named(new QPushButton(QStringLiteral("Sök"), m_frame1), QStringLiteral("Command1"));
    placeTwips(m_command1, 5880, 240, 1095, 375);
    m_command1->setDefault(true);

    // The cancel button covers the search button while a search runs.
    m_command3 =
        named(new QPushButton(QStringLiteral("avbryt"), m_frame1), QStringLiteral("Command3"));
    placeTwips(m_command3, 5880, 240, 1095, 375);
    m_command3->setAutoDefault(false);
    // The wait cursor of a running search does not cover the cancel button.
    m_command3->setCursor(Qt::ArrowCursor);
    m_command3->raise();
    m_command3->hide();
    connect(m_command1, &QPushButton::clicked, this, &SearchWindow::search);
    connect(m_command3, &QPushButton::clicked, this, [this] { m_app.cancelRequested = true; });

    placeTwips(plainLabel(QStringLiteral("Label1"), QStringLiteral("Sök i:"), m_frame1), 120, 600,
               1215, 225);

    m_option1 = named(new QRadioButton(QStringLiteral("Alla speglingar"), m_frame1),
                      QStringLiteral("Option1"));
    // A little right of the caption before it, so that a longer "search in" text is not covered.
    placeTwips(m_option1, 960, 600, 1575, 255);
    m_option1->setChecked(true);

    m_option2 =
        named(new QRadioButton(QStringLiteral("Sök ändast i markerade speglingar"), m_frame1),
              QStringLiteral("Option2"));
    placeTwips(m_option2, 2640, 600, 3495, 255);

    m_label2 = plainLabel(QStringLiteral("Label2"), QStringLiteral("Antal hittade filer:"), this);
    placeTwips(m_label2, 120, 1080, 1695, 195);
    m_label2->adjustSize();

    m_label3 = plainLabel(QStringLiteral("Label3"), QStringLiteral("0"), this);
    m_label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(m_label3, 1800, 1080, 1335, 255);

    m_results = new SearchResultsModel(this);
    m_list1 = named(new QListView(this), QStringLiteral("List1"));
    m_list1->setModel(m_results);
    // Every row is one line of text: the view need not measure a hundred thousand of them.
    m_list1->setUniformItemSizes(true);
    m_list1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list1->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(m_list1, 120, 1320, 7095, 3960);
    connect(m_list1, &QListView::doubleClicked, this, &SearchWindow::showResult);

    placeTwips(plainLabel(QStringLiteral("Label4"), QStringLiteral("Label4"), this), 120, 5400,
               7095, 255);

    m_command2 = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Command2"));
    placeTwips(m_command2, 3120, 5760, 1095, 375);
    m_command2->setAutoDefault(false);
    connect(m_command2, &QPushButton::clicked, this, &QWidget::hide);

    setInnerSizeTwips(innerWidth, innerHeight, Border::Sizable);
    // Only the width can change.
    setFixedHeight(twips(innerHeight));
}

void SearchWindow::showEvent(QShowEvent *event)
{
    // A language file may have recaptioned the count label since it was last sized.
    m_label2->adjustSize();
    FormWindow::showEvent(event);
    m_text1->setFocus();
}

void SearchWindow::focusInEvent(QFocusEvent *event)
{
    FormWindow::focusInEvent(event);
    m_text1->setFocus();
}

void SearchWindow::setSearching(bool searching)
{
    m_searching = searching;
    m_command3->setVisible(searching);
    // Hidden behind the cancel button and disabled, so that Enter cannot start a second search.
    m_command1->setEnabled(!searching);
    m_command2->setEnabled(!searching);
    m_option1->setEnabled(!searching);
    m_option2->setEnabled(!searching);
    if (searching)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Decided at each header, so a change of the main window's selection during a search applies
// to the mirrors that follow.
bool SearchWindow::mirrorInScope(QStringView mirror) const
{
    if (m_option1->isChecked())
        return true;
    return m_app.mainWindow() && m_app.mainWindow()->mirrorSelected(mirror);
}

void SearchWindow::search()
{
    if (m_searching || !m_app.databaseOpen())
        return;
    // Read once: the main window may close or open another database while this one is read.
    const QString databasePath = m_app.databasePath;
    m_app.cancelRequested = false;
    m_results->clear();
    setSearching(true);
    m_text1->setText(wrappedSearchPattern(m_text1->text()));
    const QString pattern = m_text1->text();
    QElapsedTimer sincePublished;
    sincePublished.start();

    const SearchOutcome outcome = runSearch(
        databasePath, pattern,
        [&] {
            if (m_app.cancelRequested)
                return false;
            // The list view lays out and paints all its rows again after every insertion, so
            // what was found so far is shown at most four times a second, and only when it adds
            // a quarter to what shows: a long search still shows its progress, a short one pays
            // for one layout at its end.
            if (sincePublished.hasExpired(250) &&
                m_results->pending() >= m_results->rowCount() / 4) {
                m_results->publish();
                sincePublished.start();
            }
            QCoreApplication::processEvents();
            return true;
        },
        [this](QStringView mirror) { return mirrorInScope(mirror); },
        [this](const SearchHit &hit) { m_results->append(hit.mirrorUtf8, hit.pathUtf8); });
    m_results->publish();

    setSearching(false);
    m_label3->setText(QString::number(outcome.found));
    if (outcome.errorSlot != 0)
        m_app.showMessage(outcome.errorSlot);
}

// A result names its mirror before the first "\" of its entry path, which begins with ":".
void SearchWindow::showResult(const QModelIndex &index)
{
    if (!index.isValid() || !m_app.mainWindow())
        return;
    const int row = index.row();
    const QString result = m_results->text(row);
    const qsizetype backslash = result.indexOf(u'\\');
    if (backslash < 0) {
        // The walker never writes such an entry, so there is no node to select: the mirror,
        // known from the row itself, is shown with nothing selected.
        m_app.mainWindow()->ShowMirror(m_results->mirrorName(row), QString());
        return;
    }
    const QString name = result.first(std::max<qsizetype>(backslash - 1, 0));
    m_app.mainWindow()->ShowMirror(name, name + result.sliced(backslash));
}

void SearchWindow::resizeEvent(QResizeEvent *event)
{
    const int right = width() - twips(rightMargin);
    m_frame1->resize(std::max(0, right - m_frame1->x()), m_frame1->height());
    m_list1->resize(std::max(0, right - m_list1->x()), m_list1->height());
    m_command2->move((width() - m_command2->width()) / 2, m_command2->y());
    FormWindow::resizeEvent(event);
}

} // namespace orvane
