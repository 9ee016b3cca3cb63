#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace orvane {

enum class Match { No, Yes, InvalidPattern };

// A compiled wildcard pattern: "?" one character, "*" any run, "#" one digit, "[list]" and
// "[!list]" one character in or not in the list, anything else itself. Characters are code
// points compared by value; callers that ignore case upper-case both sides first.
class WildcardPattern
{
public:
    // Empty when a "[" has no "]" after it.
    static std::optional<WildcardPattern> compile(QStringView pattern);

    // Takes at most pattern length times subject length steps; `steps`, when given, counts them.
    bool matches(QStringView subject, qint64 *steps = nullptr) const;

    // The longest run of plain characters that every match must contain, for use as a prefilter.
    QString longestLiteral() const;

private:
    struct Element
    {
        enum class Kind : unsigned char { Literal, Any, Digit, Set, Star };
        Kind kind = Kind::Literal;
        bool negated = false;
        char32_t ch = 0;       // Literal
        unsigned setBegin = 0; // Set: m_ranges[setBegin, setEnd)
        unsigned setEnd = 0;
    };

    bool elementMatches(const Element &e, char32_t c) const;

    std::vector<Element> m_elements;
    std::vector<std::pair<char32_t, char32_t>> m_ranges;
};

// True when the whole subject matches the whole pattern; no wildcard is implied at either end.
Match Matches(QStringView subject, QStringView pattern);

} // namespace orvane
