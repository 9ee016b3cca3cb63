#include "ui/twips.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace orvane {

double layoutScale()
{
    static const double scale = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
        // The layout was drawn for an 8-point sans serif whose average character is 5.5 pixels
        // wide at 96 dpi; a wider desktop font widens every window in proportion.
        const double average = QFontMetricsF(QGuiApplication::font()).averageCharWidth();
        const double expected = 5.5 * dpi / 96.0;
        const double fontFactor = average > expected ? average / expected : 1.0;
        return dpi / 1440.0 * fontFactor;
    }();
    return scale;
}

int twips(int value)
{
    return int(std::lround(value * layoutScale()));
}

int toTwips(int pixels)
{
    return int(std::lround(pixels / layoutScale()));
}

QRect twipsRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsRect(left, top, width, height));
}

} // namespace orvane
