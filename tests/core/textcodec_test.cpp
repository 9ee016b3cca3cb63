/*
 * Checks that decodeLine takes a line as UTF-8 only when all its bytes form valid UTF-8 and
 * otherwise maps each byte through Windows-1252, and that encodeLine writes UTF-8.
 */
#include "database/textcodec.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

TEST(TextCodec, DecodesUtf8WhenValidElseWindows1252)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    // Bytes that Windows-1252 leaves unassigned become the code point of the same value; in the
    // surrogate case the byte 0x80 becomes the euro sign.
    const Case cases[] = {
        {"ASCII", "abc", QStringLiteral("abc")},
        {"UTF-8 letters", "\xc3\xa5\xc3\xa4\xc3\xb6", QStringLiteral(u"\u00e5\u00e4\u00f6")},
        {"UTF-8 beyond the BMP", "\xf0\x9f\x98\x80", QString::fromUcs4(U"\U0001F600", 1)},
        {"Windows-1252 letters", "\xe5\xe4\xf6", QStringLiteral(u"\u00e5\u00e4\u00f6")},
        {"Windows-1252 euro and quotes", "\x80\x93\x94", QStringLiteral(u"\u20ac\u201c\u201d")},
        {"unassigned bytes keep their value", "\x81\x8d\x8f\x90\x9d",
         QStringLiteral(u"\u0081\u008d\u008f\u0090\u009d")},
        {"overlong UTF-8 is not UTF-8", "\xc0\xaf", QStringLiteral(u"\u00c0\u00af")},
        {"encoded surrogate is not UTF-8", "\xed\xa0\x80", QStringLiteral(u"\u00ed\u00a0\u20ac")},
        {"cut-off sequence is not UTF-8", "ab\xc3", QStringLiteral(u"ab\u00c3")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeLine(c.bytes), c.text) << c.name;
}

TEST(TextCodec, NewTextIsWrittenInUtf8)
{
    EXPECT_EQ(encodeLine(u"Musik \u00e5r"), QByteArray("Musik \xc3\xa5r"));
}

} // namespace
