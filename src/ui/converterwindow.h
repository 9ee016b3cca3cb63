#pragma once

#include "ui/formwindow.h"

class QLineEdit;
class QPushButton;

namespace orvane {

class ConverterWindow : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConverterWindow)

public:
    explicit ConverterWindow(AppContext &app, QWidget *parent = nullptr);

private:
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_command1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command3 = nullptr;
};

} // namespace orvane
