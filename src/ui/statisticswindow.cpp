#include "ui/statisticswindow.h"

#include "reports/statistics.h"
#include "ui/appcontext.h"
#include "ui/twips.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace orvane {
namespace {

struct WaitPointer
{
    WaitPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QGuiApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

} // namespace

StatisticsWindow::StatisticsWindow(AppContext &app, QWidget *parent)
    : FormWindow(9, QStringLiteral("Databas info"), app, parent)
{
    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(m_text1, 120, 120, 6855, 2055);
    m_text1->setReadOnly(true);
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = m_text1->palette();
    palette.setColor(QPalette::Base, QColor(224, 224, 224));
    m_text1->setPalette(palette);

    m_command2 = new QPushButton(QStringLiteral("Hämta info"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(m_command2, 120, 2280, 1095, 495);
    connect(m_command2, &QPushButton::clicked, this, &StatisticsWindow::count);

    auto *command1 = new QPushButton(QStringLiteral("Stäng"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(command1, 5880, 2280, 1095, 495);
    connect(command1, &QPushButton::clicked, this, &StatisticsWindow::hideAndClear);

    setInnerSizeTwips(7095, 2850, Border::Fixed);
}

void StatisticsWindow::count()
{
    // The buttons stay enabled while events run at every mirror header; a press of this one
    // meanwhile must not start a second count inside the first.
    if (m_counting || !m_app.databaseOpen())
        return;
    m_counting = true;
    m_stopRequested = false;
    m_text1->clear();
    m_shown = 0;
    StatisticsOutcome outcome;
    {
        const WaitPointer busy;
        outcome = countDatabase(m_app.databasePath, m_app.texts, [this](const QString &report) {
            showReport(report);
            QCoreApplication::processEvents();
            return !m_stopRequested;
        });
    }
    m_counting = false;
    // Closed during the count: the report stays empty for the next opening.
    if (outcome.cancelled)
        return;
    showReport(outcome.report);
    if (outcome.errorSlot != 0)
        m_app.showMessage(outcome.errorSlot);
}

void StatisticsWindow::showReport(const QString &report)
{
    if (report.size() <= m_shown)
        return;
    // Appending keeps the work per mirror small however long the row of dots grows.
    QTextCursor end(m_text1->document());
    end.movePosition(QTextCursor::End);
    end.insertText(report.sliced(m_shown));
    m_shown = report.size();
    m_text1->moveCursor(QTextCursor::End);
    m_text1->ensureCursorVisible();
}

void StatisticsWindow::hideAndClear()
{
    // The next opening starts with an empty report; a count still running stops.
    m_stopRequested = m_counting;
    hide();
    m_text1->clear();
    m_shown = 0;
}

} // namespace orvane
