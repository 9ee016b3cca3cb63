#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

namespace orvane {

// A number rounded to `decimals` places, half-way values to the even digit, in its shortest
// form: no trailing zeros, no separator for a whole number, no thousands separators, the
// locale's decimal separator. The rounding works on the decimal value the double stands for.
QString roundedNumberText(double value, int decimals, const QLocale &locale = QLocale::system());

// numerator / denominator rounded the same way, computed exactly.
QString quotientText(qint64 numerator, qint64 denominator, int decimals,
                     const QLocale &locale = QLocale::system());

// Spaces around, an optional sign, digits with at most one decimal point ("." or the locale's),
// an optional exponent; at least one digit before the exponent.
bool readsAsNumber(QStringView text, const QLocale &locale = QLocale::system());

// Seconds since midnight by the local clock, with milliseconds.
double secondsSinceMidnight();

// The name of a backup copy: the seconds as a single-precision number with up to seven
// significant digits and the locale's separator, no extension.
QString backupCopyName(double seconds, const QLocale &locale = QLocale::system());

} // namespace orvane
