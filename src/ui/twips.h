#pragma once

#include <QRect>

class QWidget;

namespace orvane {

// Windows are laid out in twips, 1440 to the inch. One scale turns them into pixels: the
// screen's logical dpi, enlarged where the desktop font is wider than the font the layout was
// drawn for, so that no caption is clipped.
double layoutScale();
int twips(int value);
int toTwips(int pixels);
QRect twipsRect(int left, int top, int width, int height);
void placeTwips(QWidget *widget, int left, int top, int width, int height);

} // namespace orvane
