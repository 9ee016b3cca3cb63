#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>

namespace orvane {

// Text files hold UTF-8 when a line is valid UTF-8 and Windows-1252 otherwise, so files
// written on Windows read correctly and every Linux file name survives.
bool isValidUtf8(QByteArrayView bytes);
// Whether every byte is below 0x80; eight at a time, as the readers ask it of every line.
inline bool isAscii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}
QString decodeLine(QByteArrayView bytes);
QString decodeWindows1252(QByteArrayView bytes);
// Each byte's character in Windows-1252, for decoders that fill buffers of their own.
const std::array<char16_t, 256> &windows1252Table();
QByteArray encodeLine(QStringView text);

} // namespace orvane
