// orvane-uibench-search DB PATTERN [RUNS]: opens DB in the program's windows, offscreen, and
// times the search window's search for PATTERN, from the click on the search button until the
// results list has laid out its rows. Prints the mean and the first search in milliseconds,
// the rows of the results list and the count the window shows.

#include "database/appfolder.h"
#include "scripteddialogs.h"
#include "ui/appcontext.h"
#include "ui/formwindow.h"
#include "ui/mainwindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvane-uibench-search DB PATTERN [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    orvane::setAppFolderForTesting(QStringLiteral(ORVANE_PROGRAM_DIR));

    orvane::test::ScriptedDialogs dialogs;
    orvane::AppContext app(dialogs);
    orvane::MainWindow main(app);
    main.startUp();
    main.show();
    dialogs.files.push_back(QString::fromLocal8Bit(argv[1]));
    main.OpenDatabase();
    if (!app.databaseOpen()) {
        std::fprintf(stderr, "orvane-uibench-search: cannot open %s\n", argv[1]);
        return 1;
    }

    QWidget *window = app.window(3);
    auto *pattern = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
    auto *start = window->findChild<QPushButton *>(QStringLiteral("Command1"));
    auto *list = window->findChild<QListView *>(QStringLiteral("List1"));
    auto *count = window->findChild<QLabel *>(QStringLiteral("Label3"));
    window->show();
    QApplication::processEvents();

    const QString typed = QString::fromLocal8Bit(argv[2]);
    double total = 0;
    double first = 0;
    for (int run = 0; run <= runs; ++run) {
        pattern->setText(typed);
        QElapsedTimer timer;
        timer.start();
        start->click();
        // The view lays out the new rows when its events run.
        QApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The first search also pays for the results list's memory and the first paint; it is
        // reported apart, the mean is taken over the runs after it.
        if (run == 0)
            first = ms;
        else
            total += ms;
    }
    if (!dialogs.messages.isEmpty()) {
        std::fprintf(stderr, "orvane-uibench-search: %s\n",
                     qPrintable(dialogs.messages.join(u'\n')));
        return 1;
    }
    std::printf("%.2f %.2f %d %s\n", total / runs, first, list->model()->rowCount(),
                qPrintable(count->text()));
    return 0;
}
