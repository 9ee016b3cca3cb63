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

    // The Click of Command2: counts the open database into the report.
    void count();

private:
    void hideAndClear();
    // Adds what the report gained since it was last shown.
    void showReport(const QString &report);

    QPlainTextEdit *m_text1 = nullptr;
    QPushButton *m_command2 = nullptr;
    qsizetype m_shown = 0; // characters of the report already in Text1
    bool m_counting = false;
    bool m_stopRequested = false;
};

} // namespace orvane
