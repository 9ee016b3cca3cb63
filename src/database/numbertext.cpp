/*
 * Turns numbers into short decimal text with the locale's separator, and checks whether text has
 * the shape of a number. roundedNumberText and quotientText both reduce their input to integer and
 * fraction digit strings, round them half to even, and pass them to shortestForm, which trims
 * zeros and adds the sign and the separator. backupCopyName formats the value of
 * secondsSinceMidnight.
 */
#include "database/numbertext.h"

#include <QTime>

#include <charconv>
#include <cmath>
#include <string>

namespace orvane {
namespace {

// Joins digits as "integer[separator fraction]" without trailing zeros in the fraction.
QString shortestForm(bool negative, std::string integer, std::string fraction,
                     const QLocale &locale)
{
    // Integer "007" with fraction "50" gives "7.5"; integer "00" with fraction "000" gives "0",
    // and a value that is zero loses its sign.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    const size_t firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? "0" : integer.substr(firstNonZero);
    QString out;
    if (negative && (integer != "0" || !fraction.empty()))
        out += u'-';
    out += QLatin1StringView(integer.data(), qsizetype(integer.size()));
    if (!fraction.empty()) {
        out += locale.decimalPoint();
        out += QLatin1StringView(fraction.data(), qsizetype(fraction.size()));
    }
    return out;
}

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string &digits)
{
    // Carries leftward: "129" becomes "130", and "99" becomes "100", one digit longer.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

QString roundedNumberText(double value, int decimals, const QLocale &locale)
{
    if (!std::isfinite(value))
        return locale.toString(value);
    // The shortest decimal text that reads back as this double is "the decimal value".
    char buffer[400];
    // Without a precision, fixed format gives the shortest digits that read back as the same
    // double, so 2.675 appears as "2.675".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const size_t dot = text.find('.');
    std::string integer = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    decimals = qMax(decimals, 0);
    // 2.675 to two places keeps "267", finds a 5 with nothing after it and an odd 7, and becomes
    // "268", so "2.68"; 0.125 keeps "012", which ends in an even 2, so it stays "0.12".
    if (fraction.size() > size_t(decimals)) {
        const char first = fraction[size_t(decimals)];
        const bool restNonZero =
            fraction.find_first_not_of('0', size_t(decimals) + 1) != std::string::npos;
        std::string kept = integer + fraction.substr(0, size_t(decimals));
        const bool lastOdd = (kept.back() - '0') % 2 == 1;
        if (first > '5' || (first == '5' && (restNonZero || lastOdd)))
            incrementDigits(kept);
        // The split counts from the right because an increment can lengthen kept: 9.96 to one
        // place gives "99", then "100", so integer "10" and fraction "0", shown as "10".
        integer = kept.substr(0, kept.size() - size_t(decimals));
        fraction = kept.substr(kept.size() - size_t(decimals));
    }
    return shortestForm(negative, integer, fraction, locale);
}

QString quotientText(qint64 numerator, qint64 denominator, int decimals, const QLocale &locale)
{
    if (denominator == 0)
        return QString();
    decimals = qBound(0, decimals, 18);
    bool negative = (numerator < 0) != (denominator < 0);
    __extension__ using Wide = __int128;
    Wide num = numerator < 0 ? -Wide(numerator) : Wide(numerator);
    const Wide den = denominator < 0 ? -Wide(denominator) : Wide(denominator);
    for (int i = 0; i < decimals; ++i)
        num *= 10;
    Wide q = num / den;
    // Half to even on the remainder: 7/2 is 3 rest 1, twice the rest equals 2 and 3 is odd, so the
    // result is 4; 5/2 stays 2.
    const Wide twiceRest = (num % den) * 2;
    if (twiceRest > den || (twiceRest == den && q % 2 == 1))
        ++q;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(q % 10)));
        q /= 10;
    } while (q > 0);
    // Padding keeps at least one integer digit: 1/3 at two places gives q = 33, padded to "033"
    // and split into "0" and "33".
    if (digits.size() <= size_t(decimals))
        digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
    const size_t split = digits.size() - size_t(decimals);
    return shortestForm(negative, digits.substr(0, split), digits.substr(split), locale);
}

bool readsAsNumber(QStringView text, const QLocale &locale)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    const QString separator = locale.decimalPoint();
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int digits = 0;
    bool point = false;
    while (i < n) {
        if (text[i] >= u'0' && text[i] <= u'9') {
            ++digits;
            ++i;
        } else if (!point && text[i] == u'.') {
            point = true;
            ++i;
        } else if (!point && !separator.isEmpty() && text.sliced(i).startsWith(separator)) {
            point = true;
            i += separator.size();
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        if (i == exponentStart)
            return false;
    }
    return i == n;
}

double secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

QString backupCopyName(double seconds, const QLocale &locale)
{
    // Narrowing to float with seven significant digits turns 45296.123 seconds into "45296.12";
    // general format drops trailing zeros.
    const auto single = static_cast<float>(seconds);
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, single, std::chars_format::general, 7);
    QString name = QString::fromLatin1(buffer, result.ptr - buffer);
    name.replace(u'.', locale.decimalPoint());
    return name;
}

} // namespace orvane
