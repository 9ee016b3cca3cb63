#pragma once

class QWidget;

namespace orvane {

class AppContext;
class FormWindow;

// Window 2 to 9 by number, as language files and start-up address them.
FormWindow *createForm(int number, AppContext &app, QWidget *parent);

} // namespace orvane
