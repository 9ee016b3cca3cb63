/*
 * Tests the wildcard matcher: Matches compares a whole subject with a whole pattern and answers
 * Yes, No or InvalidPattern, while WildcardPattern::compile builds a pattern that can report its
 * steps and give its longest literal. The table fixes the syntax: * takes any run, ? one
 * character, # one digit 0 to 9, and [...] one character from a list with ranges and a leading !
 * for negation. Characters compare by code point with no case folding, and a code point beyond the
 * BMP is one character.
 */
#include "database/wildcard.h"

#include <QString>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

struct Case
{
    const char *name;
    const char16_t *subject;
    const char16_t *pattern;
    Match expected;
};

// A list with no closing bracket makes the pattern invalid even where the subject would already
// fail, so the whole pattern is checked; an empty list [] matches nothing and [!] any one
// character.
const Case kCases[] = {
    {"empty subject, one star", u"", u"*", Match::Yes},
    {"empty subject, one query", u"", u"?", Match::No},
    {"empty subject, empty pattern", u"", u"", Match::Yes},
    {"one letter is not found inside a longer text", u"abc", u"b", Match::No},
    {"stars at both ends find a text inside", u"abc", u"*b*", Match::Yes},
    {"letters compare by code, case and all", u"a", u"A", Match::No},
    {"query takes exactly one", u"ab", u"a?", Match::Yes},
    {"query does not take two", u"abc", u"a?", Match::No},
    {"digit after a letter", u"a7", u"a#", Match::Yes},
    {"two letters are no letter and digit", u"ab", u"a#", Match::No},
    {"only 0 to 9 are digits", u"a\u0663", u"a#", Match::No},
    {"range a-c holds b", u"b", u"[a-c]", Match::Yes},
    {"negated range a-c lacks b", u"b", u"[!a-c]", Match::No},
    {"negated range takes what is outside it", u"d", u"[!a-c]", Match::Yes},
    {"dash last in a list is itself", u"-", u"[a-]", Match::Yes},
    {"dash first in a list is itself", u"-", u"[-a]", Match::Yes},
    {"dash after negation is itself", u"-", u"[!-a]", Match::No},
    {"dash between is a range, not a dash", u"-", u"[a-c]", Match::No},
    {"bang later in a list is itself", u"!", u"[a!]", Match::Yes},
    {"star in a list is literal", u"*", u"[*]", Match::Yes},
    {"star in a list is not a wildcard", u"a", u"[*]", Match::No},
    {"query, hash and bracket in a list are literal", u"#[?", u"[#][[][?]", Match::Yes},
    {"a list takes exactly one character", u"ab", u"[ab]", Match::No},
    {"closing bracket alone is ordinary", u"a]", u"a]", Match::Yes},
    {"empty list matches nothing", u"a", u"[]", Match::No},
    {"empty negated list matches anything", u"a", u"[!]", Match::Yes},
    {"reversed range is empty", u"b", u"[c-a]", Match::No},
    {"unterminated list is invalid", u"a", u"[a", Match::InvalidPattern},
    {"unterminated list after a star is invalid", u"abc", u"*[!", Match::InvalidPattern},
    {"invalid even when an earlier part fails", u"x", u"a[", Match::InvalidPattern},
    {"header: two brackets alone", u"<>", u"<*>", Match::Yes},
    {"header: lone bracket", u"<", u"<*>", Match::No},
    {"header: a name", u"<Music>", u"<*>", Match::Yes},
    {"star-wrapped: stars around text", u"*abc*", u"[*]*[*]", Match::Yes},
    {"star-wrapped: two stars", u"**", u"[*]*[*]", Match::Yes},
    {"star-wrapped: one star", u"*", u"[*]*[*]", Match::No},
    {"extension in exact case", u"noname.bup", u"*.bup", Match::Yes},
    {"extension in upper case", u"noname.BUP", u"*.bup", Match::No},
    {"extension must end the name", u"a.bup.old", u"*.bup", Match::No},
    {"backtracking over a star", u"abcbcd", u"a*bcd", Match::Yes},
    {"several stars", u":\\Music\\Abba\\song.mp3", u"*\\*\\*.mp3", Match::Yes},
    {"a code point beyond the BMP is one character", u"\U0001F600", u"?", Match::Yes},
    {"a code point beyond the BMP in a range", u"\U0001F600", u"[\U0001F600-\U0001F64F]",
     Match::Yes},
    {"non-ASCII letters compare by code", u"\u00e5", u"\u00c5", Match::No},
};

TEST(Wildcard, MatchesTable)
{
    for (const Case &c : kCases)
        EXPECT_EQ(Matches(QStringView(c.subject), QStringView(c.pattern)), c.expected) << c.name;
}

// Every star may otherwise be retried at every place: (a*)^30 b against 1,000 a's would not end.
TEST(Wildcard, StepsStayWithinPatternTimesSubject)
{
    struct Nasty
    {
        const char *name;
        QString subject;
        QString pattern;
        bool match;
    };
    const Nasty cases[] = {
        {"stars and letters, no b", QString(1000, u'a'), QStringLiteral("a*").repeated(30) + u'b',
         false},
        {"stars and letters, b at the end", QString(1000, u'a') + u'b',
         QStringLiteral("a*").repeated(30) + u'b', true},
        {"stars and lists", QString(2000, u'x'), QStringLiteral("*[a-x]*[!y]").repeated(20) + u'y',
         false},
        {"stars and queries", QString(3000, u'q'), QStringLiteral("*??").repeated(50) + u'#',
         false},
    };
    for (const Nasty &c : cases) {
        const auto pattern = WildcardPattern::compile(c.pattern);
        // compile yields nothing for an invalid pattern, so the test stops here if it does.
        ASSERT_TRUE(pattern) << c.name;
        qint64 steps = 0;
        EXPECT_EQ(pattern->matches(c.subject, &steps), c.match) << c.name;
        // The bound is twice (pattern length + 1) times (subject length + 1): for the first case,
        // 61 pattern and 1,000 subject characters, that is 2 * 62 * 1001 = 124,124 steps.
        EXPECT_LE(steps, 2 * (c.pattern.size() + 1) * (c.subject.size() + 1)) << c.name;
    }
}

TEST(Wildcard, LongestLiteralIsAPartOfEveryMatch)
{
    // The literals of this pattern are abc, d and efgh, split by stars and a query; a list is no
    // literal, so [x] leaves only the empty one.
    EXPECT_EQ(WildcardPattern::compile(u"*abc*d?efgh*")->longestLiteral(), u"efgh");
    EXPECT_EQ(WildcardPattern::compile(u"*[x]*")->longestLiteral(), u"");
}

} // namespace
