/*
 * Upper-cases text into a buffer of the input's length: ASCII letters shift down by 32, surrogate
 * pairs are joined, mapped and split back into two units, and other units are mapped one by one.
 */
#include "database/textcase.h"

namespace orvane {

QString upperCase(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            d[i] = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
            continue;
        }
        char32_t cp = c;
        // A high surrogate with no low surrogate after it is mapped as a single unit.
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            const char32_t upper = QChar::toUpper(cp);
            d[i] = QChar::highSurrogate(upper);
            d[i + 1] = QChar::lowSurrogate(upper);
            ++i;
            continue;
        }
        // Simple case mapping keeps BMP characters in the BMP, so the length never changes.
        d[i] = char16_t(QChar::toUpper(cp));
    }
    return out;
}

} // namespace orvane
