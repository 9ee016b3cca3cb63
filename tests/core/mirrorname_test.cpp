/*
 * Table-driven test of checkMirrorName, which takes typed text and the names already in use and
 * gives back whether the name is accepted and the text as it would be kept. Each case is run
 * through it, and both the verdict and the returned text are compared, with the case's name in any
 * failure message.
 */
#include "scan/mirrorname.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

TEST(MirrorName, Check)
{
    // One expectation: the typed text, the names in use, and the verdict and resulting text the
    // check must give.
    struct Case
    {
        const char *name;
        QString text;
        QStringList inUse;
        bool accepted;
        QString after;
    };
    const QStringList music{QStringLiteral("Music")};
    // The cases fix the order of the check. Slashes and backslashes become dashes before the
    // comparison with names in use, so "a/b" is refused against "A-B". The comparison ignores case
    // beyond ASCII as well. An empty text is accepted only when no names are in use.
    const Case cases[] = {
        {"digits are a number", QStringLiteral("12"), {}, false, QStringLiteral("12")},
        {"decimal number", QStringLiteral("3.5"), {}, false, QStringLiteral("3.5")},
        {"digits and a letter", QStringLiteral("12a"), {}, true, QStringLiteral("12a")},
        {"in use without regard to case", QStringLiteral("music"), music, false,
         QStringLiteral("music")},
        {"non-ASCII case",
         QStringLiteral(u"\u00e5r"),
         {QStringLiteral(u"\u00c5R")},
         false,
         QStringLiteral(u"\u00e5r")},
        {"new name", QStringLiteral("Rock"), music, true, QStringLiteral("Rock")},
        {"slashes become dashes", QStringLiteral("a/b\\c"), music, true, QStringLiteral("a-b-c")},
        {"slashes become dashes with no names in use",
         QStringLiteral("a/b"),
         {},
         true,
         QStringLiteral("a-b")},
        {"in use only after the replacement",
         QStringLiteral("a/b"),
         {QStringLiteral("A-B")},
         false,
         QStringLiteral("a-b")},
        {"empty with names in use", QString(), music, false, QString()},
        {"empty with no names in use", QString(), {}, true, QString()},
        {"untouched noname is a fine name",
         QStringLiteral("noname"),
         {},
         true,
         QStringLiteral("noname")},
    };
    for (const Case &c : cases) {
        const NameCheck check = checkMirrorName(c.text, c.inUse);
        EXPECT_EQ(check.accepted, c.accepted) << c.name;
        EXPECT_EQ(check.text, c.after) << c.name;
    }
}

} // namespace
