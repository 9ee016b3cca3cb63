#pragma once

#include "scripteddialogs.h"
#include "ui/appcontext.h"
#include "ui/languageloader.h"
#include "ui/mainwindow.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {

// A started program with scripted dialogs. The settings live in a temporary folder; the program
// folder is the build's, with the shipped languages, unless a test names another.
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the windows and runs the start-up sequence.
    void startProgram();
    template <class T = QObject> T *control(int window, const char *name) const
    {
        QWidget *form = app->window(window);
        if (!form)
            return nullptr;
        for (QObject *candidate : windowControls(form))
            if (candidate->objectName() == QLatin1StringView(name))
                return qobject_cast<T *>(candidate);
        return nullptr;
    }

    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<MainWindow> main;
    int endedWith = -1; // the exit code the program ended with, -1 while it runs
};

// Collects Qt's warnings (a model tester's complaints among them) from its creation until
// stop() or its end, when the handler before it is back.
class QtWarnings
{
public:
    QtWarnings();
    ~QtWarnings() { stop(); }
    QtWarnings(const QtWarnings &) = delete;
    QtWarnings &operator=(const QtWarnings &) = delete;

    void stop();
    const QStringList &list() const { return m_warnings; }
    std::string text() const { return m_warnings.join(u'\n').toStdString(); }

private:
    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
    bool m_collecting = true;
};

} // namespace orvane::test
