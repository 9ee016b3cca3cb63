// orvane-uibench-search DB PATTERN [RUNS]: opens DB in the program's windows, offscreen, and
// times the search window's search for PATTERN, from the click on the search button until the
// results list has laid out its rows. Prints the mean and the first search in milliseconds,
// the rows of the results list and the count the window shows.

#include "ui/formwindow.h"
#include "uibench.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvane-uibench-search DB PATTERN [RUNS]\n");
        return 2;
    }
    const int runs = orvane::bench::runsArgument(argc, argv, 3);
    orvane::bench::UiBench bench;
    if (!bench.open("orvane-uibench-search", argv[1]))
        return 1;

    QWidget *window = bench.app.window(3);
    auto *pattern = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
    auto *start = window->findChild<QPushButton *>(QStringLiteral("Command1"));
    auto *list = window->findChild<QListView *>(QStringLiteral("List1"));
    auto *count = window->findChild<QLabel *>(QStringLiteral("Label3"));
    window->show();
    QApplication::processEvents();

    const QString typed = QString::fromLocal8Bit(argv[2]);
    // From the click until the results list has laid out its new rows.
    const auto [first, mean] = orvane::bench::UiBench::time(runs, [&] {
        pattern->setText(typed);
        start->click();
    });
    if (!bench.dialogs.messages.isEmpty()) {
        std::fprintf(stderr, "orvane-uibench-search: %s\n",
                     qPrintable(bench.dialogs.messages.join(u'\n')));
        return 1;
    }
    std::printf("%.2f %.2f %d %s\n", mean, first, list->model()->rowCount(),
                qPrintable(count->text()));
    return 0;
}
