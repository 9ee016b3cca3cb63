#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvane::test {

struct CliRun
{
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// Runs the built orvane-cli with its settings in `configHome`; `locale`, when given, is LC_ALL;
// `program`, when given, is a copy of orvane-cli in a program folder of the test's own.
CliRun runCli(const QStringList &args, const QString &configHome, const QString &locale = {},
              const QString &program = {});

} // namespace orvane::test
