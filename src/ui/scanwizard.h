#pragma once

#include "ui/formwindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class ScanWizard : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanWizard)

public:
    explicit ScanWizard(AppContext &app, QWidget *parent = nullptr);

private:
    QComboBox *m_drive1 = nullptr;
    QLabel *m_label5 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_label4 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPushButton *m_command1 = nullptr;
};

} // namespace orvane
