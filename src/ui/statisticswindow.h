#pragma once

#include "ui/formwindow.h"

class QPlainTextEdit;
class QPushButton;

namespace orvane {

class StatisticsWindow : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatisticsWindow)

public:
    explicit StatisticsWindow(AppContext &app, QWidget *parent = nullptr);

private:
    void hideAndClear();

    QPlainTextEdit *m_text1 = nullptr;
    QPushButton *m_command2 = nullptr;
};

} // namespace orvane
