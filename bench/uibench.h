#pragma once

#include "scripteddialogs.h"
#include "ui/appcontext.h"
#include "ui/mainwindow.h"

#include <QTemporaryDir>

#include <functional>

namespace orvane::bench {

// The program's windows, offscreen, with settings of their own: what both window benchmarks
// start from. Create it after the QApplication.
class UiBench
{
public:
    UiBench();

    // Opens the database through the main window; false, with a message, when it cannot.
    bool open(const char *program, const char *database);
    // Runs `step` runs + 1 times and returns the first run's milliseconds and the mean of the
    // others: the first also pays for the views' first layout and memory.
    static std::pair<double, double> time(int runs, const std::function<void()> &step);

    test::ScriptedDialogs dialogs;
    AppContext app{dialogs};
    MainWindow main{app};

private:
    QTemporaryDir m_config;
};

// The RUNS argument at `index`, 10 when absent.
int runsArgument(int argc, char **argv, int index);

} // namespace orvane::bench
