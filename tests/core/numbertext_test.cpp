/*
 * Tests the number text helpers under two locales, one with a decimal point and one with a decimal
 * comma. roundedNumberText and quotientText round half to even at the given number of decimals and
 * drop trailing zeros and a bare separator. readsAsNumber tells whether a text parses as a number
 * in the locale. backupCopyName formats a value to seven significant digits.
 */
#include "database/numbertext.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::Swedish, QLocale::Sweden);

TEST(NumberText, RoundsHalfToEvenInShortestForm)
{
    struct Case
    {
        const char *name;
        double value;
        int decimals;
        const char *text;
    };
    // 0.125 and 0.375 are exact in binary, so the half-to-even rule alone decides them: 0.12 and
    // 0.38. -0.001 rounds to zero and is written without a sign.
    const Case cases[] = {
        {"a whole number has no separator", 3.0, 2, "3"},
        {"trailing zeros go", 2.50, 2, "2.5"},
        {"rounded up", 12.05632, 2, "12.06"},
        {"half to even, down", 0.125, 2, "0.12"},
        {"half to even, up", 0.375, 2, "0.38"},
        {"half to even at the units", 2.5, 0, "2"},
        {"half to even at the units, up", 3.5, 0, "4"},
        {"half of the decimal value, not of the double", 1.005, 2, "1"},
        {"carry into a new digit", 9.9999, 2, "10"},
        {"negative", -1.25, 1, "-1.2"},
        {"negative rounding to zero is zero", -0.001, 2, "0"},
        {"five decimals of seconds", 0.1234567, 5, "0.12346"},
        {"large", 1e15 + 0.5, 0, "1000000000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(roundedNumberText(c.value, c.decimals, kPoint), QLatin1StringView(c.text))
            << c.name;
    EXPECT_EQ(roundedNumberText(2.5, 2, kComma), u"2,5");
}

TEST(NumberText, QuotientsAreExact)
{
    // The division is done on the integers: 12345678 / 1024000 = 12.0563... gives 12.06. INT64_MAX
    // / 1024000000 = 9007199254.741... gives 9007199254.7 at one decimal.
    EXPECT_EQ(quotientText(2560000, 1024000, 2, kPoint), u"2.5");
    EXPECT_EQ(quotientText(12345678, 1024000, 2, kPoint), u"12.06");
    EXPECT_EQ(quotientText(5120, 1024000, 2, kPoint), u"0");     // 0.005: half to even
    EXPECT_EQ(quotientText(15360, 1024000, 2, kPoint), u"0.02"); // 0.015: half to even
    EXPECT_EQ(quotientText(0, 1024000000, 1, kPoint), u"0");
    EXPECT_EQ(quotientText(INT64_MAX, 1024000000, 1, kPoint), u"9007199254.7");
    EXPECT_EQ(quotientText(1536000000, 1024000000, 1, kComma), u"1,5");
}

TEST(NumberText, ReadsAsNumber)
{
    struct Case
    {
        const char16_t *text;
        bool number;
    };
    // Surrounding spaces are allowed but inner ones are not. A sign, a leading or trailing point
    // and an exponent with digits are accepted. A non-ASCII digit is rejected.
    const Case cases[] = {
        {u"12", true},     {u"-5", true},   {u"3.5", true},     {u"1e3", true},    {u" 12 ", true},
        {u"+.5", true},    {u"5.", true},   {u"1E-3", true},    {u"12a", false},   {u"", false},
        {u"-", false},     {u".", false},   {u"1e", false},     {u"1.2.3", false}, {u"e3", false},
        {u"Music", false}, {u"1 2", false}, {u"\u0661", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readsAsNumber(QStringView(c.text), kPoint), c.number)
            << QString::fromUtf16(c.text).toStdString();
    // The decimal separator follows the locale, so "3,5" is a number only with the comma locale.
    EXPECT_TRUE(readsAsNumber(u"3,5", kComma));
    EXPECT_FALSE(readsAsNumber(u"3,5", kPoint));
}

TEST(NumberText, BackupCopyNameHasSevenSignificantDigits)
{
    // 45296.789 has five integer digits, so seven significant digits leave two decimals: 45296.79.
    // 86399.0 has no fraction and gets no separator.
    EXPECT_EQ(backupCopyName(45296.789, kPoint), u"45296.79");
    EXPECT_EQ(backupCopyName(45296.789, kComma), u"45296,79");
    EXPECT_EQ(backupCopyName(86399.0, kPoint), u"86399");
    EXPECT_EQ(backupCopyName(5.25, kPoint), u"5.25");
}

} // namespace
