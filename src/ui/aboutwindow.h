#pragma once

#include "ui/formwindow.h"

class QLabel;

namespace orvane {

// Form2: the program's name, version, credits and home page.
class AboutWindow : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWindow)

public:
    explicit AboutWindow(AppContext &app, QWidget *parent = nullptr);

    // The build number the start-up version notice compares with.
    QString buildNumber() const;
    static QString homePageAddress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_buildNumber = nullptr;
    QLabel *m_homePage = nullptr;
};

} // namespace orvane
