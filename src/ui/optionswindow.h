#pragma once

#include "ui/formwindow.h"

class QListWidget;
class QPushButton;

namespace orvane {

// Form6: the choice of the interface language; the update panel stays disabled.
class OptionsWindow : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsWindow)

public:
    explicit OptionsWindow(AppContext &app, QWidget *parent = nullptr);

    // Fills the list from the language list file, once per run.
    void onLoad() override;
    // OK: hides the window, applies and stores the selected language, renews the tooltip.
    void accept() override;

private:
    QListWidget *m_list1 = nullptr;
    QPushButton *m_command1 = nullptr;
};

} // namespace orvane
