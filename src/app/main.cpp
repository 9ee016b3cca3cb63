#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::fputs("orvane: the windows are not built yet; orvane-cli works.\n", stderr);
    return 0;
}
