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

// Runs the built orvane-cli with its settings in `configHome`; `locale`, when given, is LC_ALL.
CliRun runCli(const QStringList &args, const QString &configHome, const QString &locale = {});

} // namespace orvane::test
