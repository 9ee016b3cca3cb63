#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace orvane {

// Text files hold UTF-8 when a line is valid UTF-8 and Windows-1252 otherwise, so files
// written on Windows read correctly and every Linux file name survives.
bool isValidUtf8(QByteArrayView bytes);
QString decodeLine(QByteArrayView bytes);
QString decodeWindows1252(QByteArrayView bytes);
// Each byte's character in Windows-1252, for decoders that fill buffers of their own.
const std::array<char16_t, 256> &windows1252Table();
QByteArray encodeLine(QStringView text);

} // namespace orvane
