// orvane-uibench-tree DB MIRROR [RUNS]: opens DB in the program's windows, offscreen, and
// times ShowMirror on MIRROR, from the call until the tree view has laid out and painted what
// it shows. Prints the mean and the first run in milliseconds, the nodes of the tree and the
// rows the root shows.

#include "ui/mirrortreemodel.h"
#include "uibench.h"

#include <QApplication>
#include <QTreeView>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvane-uibench-tree DB MIRROR [RUNS]\n");
        return 2;
    }
    const int runs = orvane::bench::runsArgument(argc, argv, 3);
    orvane::bench::UiBench bench;
    if (!bench.open("orvane-uibench-tree", argv[1]))
        return 1;

    const QString mirror = QString::fromLocal8Bit(argv[2]);
    // From the call until the tree view has laid out and painted the rows it shows.
    const auto [first, mean] =
        orvane::bench::UiBench::time(runs, [&] { bench.main.ShowMirror(mirror, QString()); });
    const auto *model = static_cast<const orvane::MirrorTreeModel *>(bench.main.tree()->model());
    std::printf("%.2f %.2f %d %d\n", mean, first, model->tree().size(),
                model->rowCount(model->index(0, 0)));
    return 0;
}
