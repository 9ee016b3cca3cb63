#include "ui/statisticswindow.h"

#include "ui/twips.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace orvane {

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

    auto *command1 = new QPushButton(QStringLiteral("Stäng"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(command1, 5880, 2280, 1095, 495);
    connect(command1, &QPushButton::clicked, this, &StatisticsWindow::hideAndClear);

    setInnerSizeTwips(7095, 2850, Border::Fixed);
}

void StatisticsWindow::hideAndClear()
{
    // The next opening starts with an empty report.
    hide();
    m_text1->clear();
}

} // namespace orvane
