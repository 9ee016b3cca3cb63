/*
 * Compiles wildcard patterns into a list of elements and matches subjects against them by code
 * point. compile splits the pattern into code points and turns each one, or each bracket group,
 * into an element; set elements refer by index to ranges kept in the shared m_ranges vector.
 * matches walks the subject and the elements together and remembers only the last star for
 * backtracking, while elementMatches tests one element against one code point. Matches compiles
 * and matches in one call.
 */
#include "database/wildcard.h"

namespace orvane {
namespace {

// A valid surrogate pair becomes one code point with length 2; a lone surrogate is returned as its
// own unit with length 1.
inline char32_t codePointAt(QStringView s, qsizetype i, qsizetype &length)
{
    const char16_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() &&
        QChar::isLowSurrogate(s[i + 1].unicode())) {
        length = 2;
        return QChar::surrogateToUcs4(c, s[i + 1].unicode());
    }
    length = 1;
    return c;
}

std::u32string codePoints(QStringView text)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    qsizetype length = 1;
    for (qsizetype i = 0; i < text.size(); i += length)
        out.push_back(codePointAt(text, i, length));
    return out;
}

} // namespace

std::optional<WildcardPattern> WildcardPattern::compile(QStringView pattern)
{
    using Kind = Element::Kind;
    const std::u32string p = codePoints(pattern);
    WildcardPattern compiled;
    for (size_t i = 0; i < p.size(); ++i) {
        Element e;
        switch (p[i]) {
        case U'?':
            e.kind = Kind::Any;
            break;
        case U'*':
            // A run of stars matches what one star matches.
            if (!compiled.m_elements.empty() && compiled.m_elements.back().kind == Kind::Star)
                continue;
            e.kind = Kind::Star;
            break;
        case U'#':
            e.kind = Kind::Digit;
            break;
        case U'[': {
            size_t j = i + 1;
            if (j < p.size() && p[j] == U'!') {
                e.negated = true;
                ++j;
            }
            // The first "]" closes the set, so a set cannot hold "]"; "[]" gives a set with no
            // ranges that never matches, and "[!]" matches any character.
            const size_t close = p.find(U']', j);
            if (close == std::u32string::npos)
                return std::nullopt;
            e.kind = Kind::Set;
            e.setBegin = unsigned(compiled.m_ranges.size());
            for (size_t k = j; k < close;) {
                // "-" joins two characters into a range, but stands for itself first or last.
                const bool leadingDash = k == j && p[k] == U'-';
                // "[a-c]" gives the range a to c; in "[a-]" the dash is the last character, so "a"
                // and "-" are kept as single characters, and in "[-a]" the leading dash stands for
                // itself.
                if (!leadingDash && k + 2 < close && p[k + 1] == U'-') {
                    compiled.m_ranges.emplace_back(p[k], p[k + 2]);
                    k += 3;
                } else {
                    compiled.m_ranges.emplace_back(p[k], p[k]);
                    ++k;
                }
            }
            e.setEnd = unsigned(compiled.m_ranges.size());
            // Setting i to close makes the loop continue after the "]".
            i = close;
            break;
        }
        default:
            e.kind = Kind::Literal;
            e.ch = p[i];
            break;
        }
        compiled.m_elements.push_back(e);
    }
    return compiled;
}

bool WildcardPattern::elementMatches(const Element &e, char32_t c) const
{
    switch (e.kind) {
    case Element::Kind::Literal:
        return c == e.ch;
    case Element::Kind::Any:
        return true;
    case Element::Kind::Digit:
        return c >= U'0' && c <= U'9';
    case Element::Kind::Set: {
        bool in = false;
        for (unsigned r = e.setBegin; r < e.setEnd && !in; ++r)
            in = c >= m_ranges[r].first && c <= m_ranges[r].second;
        return in != e.negated;
    }
    case Element::Kind::Star:
        // matches handles stars before it calls this function, so a star here yields false.
        break;
    }
    return false;
}

// Every element but the star takes exactly one character, so when a later element fails it is
// enough to let the last star take one more character: earlier stars never need to be revisited.
bool WildcardPattern::matches(QStringView subject, qint64 *steps) const
{
    const auto m = qsizetype(m_elements.size());
    const qsizetype n = subject.size();
    qsizetype si = 0;
    qsizetype pi = 0;
    qsizetype starPi = -1;
    qsizetype starSi = 0;
    qint64 count = 0;
    while (si < n) {
        ++count;
        // Records where the star starts; it first takes nothing, and backtracking widens it.
        if (pi < m && m_elements[size_t(pi)].kind == Element::Kind::Star) {
            starPi = pi++;
            starSi = si;
            continue;
        }
        qsizetype length;
        const char32_t c = codePointAt(subject, si, length);
        if (pi < m && elementMatches(m_elements[size_t(pi)], c)) {
            si += length;
            ++pi;
            continue;
        }
        if (starPi < 0) {
            if (steps)
                *steps += count;
            return false;
        }
        // Backtrack: the last star takes one more code point. For "a*b" against "axb", "b" fails
        // on "x", so the star takes "x" and "b" then matches "b".
        pi = starPi + 1;
        codePointAt(subject, starSi, length);
        starSi += length;
        si = starSi;
    }
    // Stars left at the end of the pattern match an empty rest of the subject.
    while (pi < m && m_elements[size_t(pi)].kind == Element::Kind::Star)
        ++pi;
    if (steps)
        *steps += count;
    return pi == m;
}

// Any element that is not a literal ends a run; a tie keeps the earlier run. For "ab*cde?f" the
// result is "cde".
QString WildcardPattern::longestLiteral() const
{
    std::u32string best;
    std::u32string run;
    for (const Element &e : m_elements) {
        if (e.kind == Element::Kind::Literal) {
            run.push_back(e.ch);
            continue;
        }
        if (run.size() > best.size())
            best = run;
        run.clear();
    }
    if (run.size() > best.size())
        best = run;
    return QString::fromUcs4(best.data(), qsizetype(best.size()));
}

// An unclosed "[" is reported as InvalidPattern, kept apart from a plain No.
Match Matches(QStringView subject, QStringView pattern)
{
    const std::optional<WildcardPattern> compiled = WildcardPattern::compile(pattern);
    if (!compiled)
        return Match::InvalidPattern;
    return compiled->matches(subject) ? Match::Yes : Match::No;
}

} // namespace orvane
