/*
 * Sets up the Qt application, builds the dialogs, context and main window, starts the window up,
 * centres it on the primary screen and runs the event loop.
 */
#include "ui/appcontext.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane"));
    QApplication::setOrganizationName(QStringLiteral("orvane"));

    orvane::QtDialogs dialogs;
    orvane::AppContext app(dialogs);
    // Exit and closing the main window end the program at once; nothing is asked or saved.
    app.endProgram = [](int code) {
        // std::_Exit skips stdio flushing and destructors, so pending output is written out here
        // first.
        std::fflush(nullptr);
        std::_Exit(code);
    };
    orvane::MainWindow window(app);
    window.startUp();

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        // frameGeometry includes the window frame, so the whole window is centred in the screen's
        // usable area.
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    return QApplication::exec();
}
