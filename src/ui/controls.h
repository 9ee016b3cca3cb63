#pragma once

#include <QLabel>
#include <QString>

namespace orvane {

// Gives a control its design name, which language files address it by.
template <class Widget> Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Labels wrap inside their box and start at its top left.
inline QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace orvane
