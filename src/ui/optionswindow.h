#pragma once

#include "ui/formwindow.h"

class QListWidget;
class QPushButton;

namespace orvane {

class OptionsWindow : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsWindow)

public:
    explicit OptionsWindow(AppContext &app, QWidget *parent = nullptr);

private:
    QListWidget *m_list1 = nullptr;
    QPushButton *m_command1 = nullptr;
};

} // namespace orvane
