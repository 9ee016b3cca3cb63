/*
 * Sets up the program's windows for the benchmarks, with settings in a temporary folder. It opens
 * a database by queueing its path on the scripted dialogs before the main window's open command,
 * and times a step over repeated runs.
 */
#include "uibench.h"

#include "database/appfolder.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace orvane::bench {

UiBench::UiBench()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    setAppFolderForTesting(QStringLiteral(ORVANE_PROGRAM_DIR));
}

bool UiBench::open(const char *program, const char *database)
{
    main.startUp();
    main.show();
    // Queued before OpenDatabase so the file dialog it asks for answers with this path.
    dialogs.files.push_back(QString::fromLocal8Bit(database));
    main.OpenDatabase();
    if (!app.databaseOpen()) {
        std::fprintf(stderr, "%s: cannot open %s\n", program, database);
        return false;
    }
    QApplication::processEvents();
    return true;
}

std::pair<double, double> UiBench::time(int runs, const std::function<void()> &step)
{
    double total = 0;
    double first = 0;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        step();
        // The views lay out and paint what they show when their events run.
        QApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (run == 0)
            first = ms;
        else
            total += ms;
    }
    // runsArgument never returns less than 1, so this never divides by zero.
    return {first, total / runs};
}

int runsArgument(int argc, char **argv, int index)
{
    return argc > index ? std::max(1, std::atoi(argv[index])) : 10;
}

} // namespace orvane::bench
