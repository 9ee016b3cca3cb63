#include "ui/converterwindow.h"

#include "ui/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvane {
namespace {

template <class Widget> Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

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
    auto *frame = named(new QGroupBox(frameName, parent), frameName);
    auto *text = named(new QLineEdit(frame), textName);
    placeTwips(text, 120, 240, 3855, 285);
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

    const FileRow target = fileRow(QStringLiteral("Frame2"), QStringLiteral("Text2"),
                                   QStringLiteral("Command2"), this);
    placeTwips(target.frame, 120, 840, 4695, 615);
    m_text2 = target.text;
    m_command2 = target.button;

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

    setInnerSizeTwips(4950, 2220, Border::Fixed);
}

} // namespace orvane
