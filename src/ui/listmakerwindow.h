#pragma once

#include "ui/formwindow.h"

#include <QStringView>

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

    // Command1: appends Text1 unless it is empty or already listed without regard to case.
    void addFilter();
    // A double-click anywhere in List1 takes out the selected filter, if there is one.
    void removeSelectedFilter();
    // Command2: the save dialog; ".htm" is added unless the name ends in exactly that.
    void chooseOutput();
    // Command4: writes the list.
    void Run();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mirrorInScope(QStringView mirror) const;

    QLineEdit *m_text1 = nullptr;
    QPushButton *m_command1 = nullptr;
    QListWidget *m_list1 = nullptr;
    QRadioButton *m_option1 = nullptr;
    QRadioButton *m_option2 = nullptr;
    QCheckBox *m_check1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command4 = nullptr;
    QListWidget *m_list2 = nullptr;
};

} // namespace orvane
