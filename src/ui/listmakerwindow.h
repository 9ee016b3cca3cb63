#pragma once

#include "ui/formwindow.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace orvane {

class ListMakerWindow : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListMakerWindow)

public:
    explicit ListMakerWindow(AppContext &app, QWidget *parent = nullptr);

private:
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_command1 = nullptr;
    QListWidget *m_list1 = nullptr;
    QRadioButton *m_option1 = nullptr;
    QRadioButton *m_option2 = nullptr;
    QCheckBox *m_check1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command4 = nullptr;
};

} // namespace orvane
