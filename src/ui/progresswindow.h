#pragma once

#include "ui/formwindow.h"

#include <QElapsedTimer>

class QLabel;
class QPushButton;

namespace orvane {

// Shown while a drive is scanned: a live count of the files found and a Cancel button.
class ProgressWindow : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressWindow)

public:
    explicit ProgressWindow(AppContext &app, QWidget *parent = nullptr);

    // Scans the drive mounted at `root` into the open database as the mirror `name`, then adds
    // the name to the mirror list. An empty pattern keeps the pattern of the last scan that
    // gave one. True when the mirror was added.
    bool Starta(const QString &root, const QString &name, const QString &pattern);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool keepGoing(qint64 files);

    QLabel *m_label1 = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_pattern = QStringLiteral("*.*");
    bool m_cancelled = false;
    QElapsedTimer m_clock; // since events last ran
};

} // namespace orvane
