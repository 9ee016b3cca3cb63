/*
 * Keeps the shared window table: window 1 is the main window, and slots 2 to 9 fill lazily through
 * createWindows(); the default endProgram ends the process through std::exit.
 */
#include "ui/appcontext.h"

#include "ui/dialogs.h"
#include "ui/formwindow.h"
#include "ui/mainwindow.h"
#include "ui/windowfactory.h"

#include <cstdlib>

namespace orvane {

AppContext::AppContext(Dialogs &dialogs)
    : endProgram([](int code) { std::exit(code); }), m_dialogs(dialogs)
{
}

void AppContext::showMessage(int slot) const
{
    m_dialogs.message(text(slot));
}

QWidget *AppContext::window(int number) const
{
    if (number == 1)
        return m_main;
    return form(number);
}

FormWindow *AppContext::form(int number) const
{
    // Any number outside 2 to 9, including 1, gives null.
    return number >= 2 && number <= 9 ? m_forms[size_t(number)] : nullptr;
}

void AppContext::createWindows(int last)
{
    for (int number = 2; number <= qMin(last, 9); ++number) {
        if (m_forms[size_t(number)])
            continue;
        // The form is stored before onLoad() runs, so that handler can already find it through
        // form().
        FormWindow *form = createForm(number, *this, m_main);
        m_forms[size_t(number)] = form;
        form->onLoad();
    }
}

} // namespace orvane
