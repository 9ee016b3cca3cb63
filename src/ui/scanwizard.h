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

    // Fills the drive list; the first drive is taken as ready until another is chosen.
    void onLoad() override;
    bool driveOk() const { return m_driveOk; }
    bool nameOk() const { return m_nameOk; }

private:
    void checkDrive();
    void checkName();
    void start();

    QComboBox *m_drive1 = nullptr;
    QLabel *m_label5 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_label4 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPushButton *m_command1 = nullptr;
    bool m_driveOk = true;
    bool m_nameOk = false;
};

} // namespace orvane
