#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::test {

// Writes `bytes` to `path` exactly; fails the test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace orvane::test
