#pragma once

#include "ui/formwindow.h"

class QLabel;

namespace orvane {

// Shown while a drive is scanned; it has no title bar and no input of its own.
class ProgressWindow : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressWindow)

public:
    explicit ProgressWindow(AppContext &app, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_label1 = nullptr;
};

} // namespace orvane
