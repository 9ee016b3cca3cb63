#pragma once

#include "ui/formwindow.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace orvane {

class ConverterWindow : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConverterWindow)

public:
    explicit ConverterWindow(AppContext &app, QWidget *parent = nullptr);

    // The Clicks of Command1, Command2 and Command3.
    void chooseSource();
    void chooseTarget();
    void convert();

private:
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_command1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command3 = nullptr;
    // One file dialog serves both buttons and opens with the name it last held.
    QString m_dialogFileName;
    bool m_converting = false;
};

} // namespace orvane
