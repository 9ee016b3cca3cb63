/*
 * Starts orvane-cli, or a given copy of it, as a child process with its settings folder and
 * optional locale in its environment, then returns its exit code and both output streams.
 */
#include "clirun.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace orvane::test {

CliRun runCli(const QStringList &args, const QString &configHome, const QString &locale,
              const QString &program)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's settings go to the given folder, so a run never reads or changes the user's own
    // settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    if (!locale.isEmpty())
        env.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(env);
    process.start(program.isEmpty() ? QStringLiteral(ORVANE_CLI_PATH) : program, args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace orvane::test
