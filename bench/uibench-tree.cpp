// orvane-uibench-tree DB MIRROR [RUNS]: opens DB in the program's windows, offscreen, and
// times ShowMirror on MIRROR, from the call until the tree view has laid out and painted what
// it shows. Prints the mean and the first run in milliseconds, the nodes of the tree and the
// rows the root shows.

#include "database/appfolder.h"
#include "scripteddialogs.h"
#include "ui/appcontext.h"
#include "ui/mainwindow.h"
#include "ui/mirrortreemodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvane-uibench-tree DB MIRROR [RUNS]\n");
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
        std::fprintf(stderr, "orvane-uibench-tree: cannot open %s\n", argv[1]);
        return 1;
    }
    QApplication::processEvents();

    const QString mirror = QString::fromLocal8Bit(argv[2]);
    double total = 0;
    double first = 0;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        main.ShowMirror(mirror, QString());
        // The view lays out and paints the shown rows when its events run.
        QApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The first run also pays for the view's first layout of a tree; it is reported apart,
        // the mean is taken over the runs after it.
        if (run == 0)
            first = ms;
        else
            total += ms;
    }
    const auto *model = static_cast<const orvane::MirrorTreeModel *>(main.tree()->model());
    std::printf("%.2f %.2f %d %d\n", total / runs, first, model->tree().size(),
                model->rowCount(model->index(0, 0)));
    return 0;
}
