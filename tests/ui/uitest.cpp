#include "uitest.h"

#include "database/appfolder.h"
#include "ui/formwindow.h"

#include <QSettings>

namespace orvane::test {
namespace {
QStringList *g_warnings = nullptr;
}

QtWarnings::QtWarnings()
{
    g_warnings = &m_warnings;
    m_previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                g_warnings->append(text);
        });
}

void QtWarnings::stop()
{
    if (!m_collecting)
        return;
    m_collecting = false;
    qInstallMessageHandler(m_previous);
    g_warnings = nullptr;
}

void UiTest::SetUp()
{
    qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
    // QSettings reads the folder once per process; tell it anew so no test sees another's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       temp.filePath(QStringLiteral("config")));
    // No test reaches out to the network; the version notice tests bring their own server.
    qputenv("ORVANE_VERSION_NOTICE_URL", "");
    setAppFolderForTesting(QStringLiteral(ORVANE_PROGRAM_DIR));
    app = std::make_unique<AppContext>(dialogs);
    app->endProgram = [this](int code) { endedWith = code; };
}

void UiTest::TearDown()
{
    // The forms are children of the main window and go with it.
    main.reset();
    app.reset();
    setAppFolderForTesting(QString());
}

void UiTest::startProgram()
{
    main = std::make_unique<MainWindow>(*app);
    main->startUp();
    if (endedWith == -1)
        main->show();
}

} // namespace orvane::test
