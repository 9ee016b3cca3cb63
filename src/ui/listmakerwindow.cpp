#include "ui/listmakerwindow.h"

#include "ui/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace orvane {
namespace {

template <class Widget> Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Labels wrap inside their box and start at its top left.
QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

ListMakerWindow::ListMakerWindow(AppContext &app, QWidget *parent)
    : FormWindow(8, QStringLiteral("Form8"), app, parent)
{
    placeTwips(label(QStringLiteral("Label1"), QStringLiteral("Filter:"), this), 120, 120, 855,
               255);
    m_text1 = named(new QLineEdit(QStringLiteral("*.mp3"), this), QStringLiteral("Text1"));
    placeTwips(m_text1, 1080, 120, 615, 285);
    m_command1 = named(new QPushButton(QStringLiteral("Add"), this), QStringLiteral("Command1"));
    placeTwips(m_command1, 1800, 120, 1215, 285);

    m_list1 = named(new QListWidget(this), QStringLiteral("List1"));
    placeTwips(m_list1, 120, 480, 2895, 1425);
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
    m_text2->setReadOnly(true);
    m_command2 = named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("Command2"));
    placeTwips(m_command2, 2640, 3840, 375, 285);

    auto *command3 =
        named(new QPushButton(QStringLiteral("Stäng"), this), QStringLiteral("Command3"));
    placeTwips(command3, 120, 4200, 855, 375);
    connect(command3, &QPushButton::clicked, this, &QWidget::hide);
    m_command4 = named(new QPushButton(QStringLiteral("Starta"), this), QStringLiteral("Command4"));
    placeTwips(m_command4, 2160, 4200, 855, 375);

    // The sort buffer lies below the client area and is never seen; hidden, it cannot take the
    // focus either.
    auto *list2 = named(new QListWidget(this), QStringLiteral("List2"));
    placeTwips(list2, 1080, 5400, 495, 255);
    list2->setSortingEnabled(true);
    list2->hide();

    setInnerSizeTwips(3135, 4710, Border::Fixed);
}

} // namespace orvane
