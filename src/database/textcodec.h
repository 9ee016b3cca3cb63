#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orvane {

// Text files hold UTF-8 when a line is valid UTF-8 and Windows-1252 otherwise, so files
// written on Windows read correctly and every Linux file name survives.
bool isValidUtf8(QByteArrayView bytes);
QString decodeLine(QByteArrayView bytes);
QString decodeWindows1252(QByteArrayView bytes);
QByteArray encodeLine(QStringView text);

} // namespace orvane
