#pragma once

#include <QDialog>

namespace orvane {

class AppContext;

// Windows 2 to 9. They are created once at start-up and only hidden afterwards, so their
// controls keep what they hold between openings.
class FormWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormWindow)

public:
    enum class Border { Fixed, Sizable, None };

    // `title` is the built-in caption; the window is named "Form" + number for language files.
    FormWindow(int number, const QString &title, AppContext &app, QWidget *parent);

    int number() const { return m_number; }
    // The load handler, run once right after the window is created.
    virtual void onLoad() {}

protected:
    // The client area in twips; a fixed border keeps it, a sizable one starts from it.
    void setInnerSizeTwips(int width, int height, Border border);
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    AppContext &m_app;

private:
    int m_number;
    bool m_placed = false;
};

} // namespace orvane
