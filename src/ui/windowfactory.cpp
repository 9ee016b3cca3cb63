/*
 * Builds the window that a number names, so that code holding only a number, such as a language
 * file, can open any form; each call makes a new window.
 */
#include "ui/windowfactory.h"

#include "ui/aboutwindow.h"
#include "ui/converterwindow.h"
#include "ui/listmakerwindow.h"
#include "ui/optionswindow.h"
#include "ui/progresswindow.h"
#include "ui/scanwizard.h"
#include "ui/searchwindow.h"
#include "ui/statisticswindow.h"

namespace orvane {

FormWindow *createForm(int number, AppContext &app, QWidget *parent)
{
    switch (number) {
    case 2:
        return new AboutWindow(app, parent);
    case 3:
        return new SearchWindow(app, parent);
    case 4:
        return new ProgressWindow(app, parent);
    case 5:
        return new ScanWizard(app, parent);
    case 6:
        return new OptionsWindow(app, parent);
    case 7:
        return new ConverterWindow(app, parent);
    case 8:
        return new ListMakerWindow(app, parent);
    case 9:
        return new StatisticsWindow(app, parent);
    // Any other number, 1 included, gives null, so a caller must check the result before using it.
    default:
        return nullptr;
    }
}

} // namespace orvane
