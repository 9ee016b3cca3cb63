#include "ui/searchwindow.h"

#include "ui/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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

template <class Widget> Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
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

    placeTwips(label(QStringLiteral("Label1"), QStringLiteral("Sök i:"), m_frame1), 120, 600, 1215,
               225);

    m_option1 = named(new QRadioButton(QStringLiteral("Alla speglingar"), m_frame1),
                      QStringLiteral("Option1"));
    // A little right of the caption before it, so that a longer "search in" text is not covered.
    placeTwips(m_option1, 960, 600, 1575, 255);
    m_option1->setChecked(true);

    m_option2 =
        named(new QRadioButton(QStringLiteral("Sök ändast i markerade speglingar"), m_frame1),
              QStringLiteral("Option2"));
    placeTwips(m_option2, 2640, 600, 3495, 255);

    m_label2 = label(QStringLiteral("Label2"), QStringLiteral("Antal hittade filer:"), this);
    placeTwips(m_label2, 120, 1080, 1695, 195);
    m_label2->adjustSize();

    m_label3 = label(QStringLiteral("Label3"), QStringLiteral("0"), this);
    m_label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(m_label3, 1800, 1080, 1335, 255);

    m_list1 = named(new QListWidget(this), QStringLiteral("List1"));
    placeTwips(m_list1, 120, 1320, 7095, 3960);

    placeTwips(label(QStringLiteral("Label4"), QStringLiteral("Label4"), this), 120, 5400, 7095,
               255);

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
