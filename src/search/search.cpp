#include "search/search.h"

#include "database/chunkreader.h"
#include "database/databaseformat.h"
#include "database/textcase.h"
#include "database/textcodec.h"
#include "database/wildcard.h"
#include "i18n/textslots.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace orvane {
namespace {

// Whether [from, to) holds "ı" or "ſ" in UTF-8: C4 B1 or C5 BF.
bool holdsDotlessIOrLongS(const char *from, const char *to)
{
    const char *p = from;
#ifdef __SSE2__
    const __m128i c4 = _mm_set1_epi8(char(0xC4));
    const __m128i c5 = _mm_set1_epi8(char(0xC5));
    const __m128i b1 = _mm_set1_epi8(char(0xB1));
    const __m128i bf = _mm_set1_epi8(char(0xBF));
    for (; to - p >= 17; p += 16) {
        const __m128i lead = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
        const __m128i hit =
            _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(lead, c4), _mm_cmpeq_epi8(next, b1)),
                         _mm_and_si128(_mm_cmpeq_epi8(lead, c5), _mm_cmpeq_epi8(next, bf)));
        if (_mm_movemask_epi8(hit))
            return true;
    }
#endif
    for (; to - p >= 2; ++p) {
        const auto lead = static_cast<unsigned char>(p[0]);
        const auto next = static_cast<unsigned char>(p[1]);
        if ((lead == 0xC4 && next == 0xB1) || (lead == 0xC5 && next == 0xBF))
            return true;
    }
    return false;
}

const char *findByte(const char *from, const char *to, char byte)
{
    return static_cast<const char *>(std::memchr(from, byte, size_t(to - from)));
}

inline char16_t upperAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : char16_t(c);
}

// Appends the simple upper case of one code point, as upperCase() maps it.
inline void appendUpper(std::vector<char16_t> &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(upperAscii(static_cast<unsigned char>(cp)));
        return;
    }
    const char32_t upper = QChar::toUpper(cp);
    if (upper > 0xFFFF) {
        out.push_back(QChar::highSurrogate(upper));
        out.push_back(QChar::lowSurrogate(upper));
    } else {
        out.push_back(char16_t(upper));
    }
}

// A run of ASCII found without regard to ASCII case, straight in the file's bytes.
class FoldedLiteral
{
public:
    explicit FoldedLiteral(const QString &upperAsciiText)
    {
        for (const QChar c : upperAsciiText) {
            const char byte = char(c.unicode());
            const bool letter = (byte >= 'A' && byte <= 'Z');
            m_folded.push_back(letter ? char(byte | 0x20) : byte);
            m_mask.push_back(letter ? char(0x20) : char(0));
        }
    }

    bool empty() const { return m_folded.empty(); }
    qsizetype size() const { return qsizetype(m_folded.size()); }

    // The first place in [from, to) where the whole literal begins, or null.
    const char *find(const char *from, const char *to) const
    {
        const qsizetype k = size();
        if (to - from < k)
            return nullptr;
        const char *last = to - k; // the last place it can begin
        const char *p = from;
#ifdef __SSE2__
        // Tests the first and the last byte of the literal at sixteen places at once; only
        // places where both fit are compared in full.
        const __m128i first = _mm_set1_epi8(m_folded.front());
        const __m128i firstMask = _mm_set1_epi8(m_mask.front());
        const __m128i lastByte = _mm_set1_epi8(m_folded.back());
        const __m128i lastMask = _mm_set1_epi8(m_mask.back());
        for (; last - p >= 15; p += 16) {
            const __m128i a =
                _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), firstMask);
            const __m128i b = _mm_or_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k - 1)), lastMask);
            unsigned bits = unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, lastByte))));
            while (bits) {
                const int i = __builtin_ctz(bits);
                if (middleMatches(p + i))
                    return p + i;
                bits &= bits - 1;
            }
        }
#endif
        for (; p <= last; ++p)
            if (char(p[0] | m_mask.front()) == m_folded.front() && middleMatches(p) &&
                char(p[k - 1] | m_mask.back()) == m_folded.back())
                return p;
        return nullptr;
    }

private:
    bool middleMatches(const char *p) const
    {
        const qsizetype k = size();
        for (qsizetype j = 1; j + 1 < k; ++j)
            if (char(p[j] | m_mask[size_t(j)]) != m_folded[size_t(j)])
                return false;
        return true;
    }

    std::vector<char> m_folded; // letters in lower case
    std::vector<char> m_mask;   // 0x20 where a letter stands, so either case folds onto it
};

// Every pair of a code point and its upper case where the two differ, by upper case. No code
// point past plane 1 has a case mapping.
const std::vector<std::pair<char32_t, char32_t>> &upperCasePairs()
{
    static const std::vector<std::pair<char32_t, char32_t>> pairs = [] {
        std::vector<std::pair<char32_t, char32_t>> found;
        for (char32_t c = 0x80; c <= 0x1FFFF; ++c)
            if (const char32_t upper = QChar::toUpper(c); upper != c)
                found.emplace_back(upper, c);
        std::sort(found.begin(), found.end());
        return found;
    }();
    return pairs;
}

// The byte sequences that can stand for one character beyond ASCII once a line is decoded and
// upper-cased: every spelling, in UTF-8 and in Windows-1252, of every character whose upper case
// it is. A line holding none of them cannot hold the character.
class NeedleSet
{
public:
    NeedleSet() = default;
    explicit NeedleSet(char32_t upper)
    {
        std::vector<char32_t> spellings;
        if (QChar::toUpper(upper) == upper)
            spellings.push_back(upper);
        const auto &pairs = upperCasePairs();
        for (auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(upper, U'\0'));
             it != pairs.end() && it->first == upper; ++it)
            spellings.push_back(it->second);
        const std::array<char16_t, 256> &table = windows1252Table();
        for (const char32_t c : spellings) {
            m_needles.push_back(QString::fromUcs4(&c, 1).toUtf8());
            for (int byte = 0x80; byte < 0x100; ++byte)
                if (table[size_t(byte)] == c)
                    m_needles.push_back(QByteArray(1, char(byte)));
        }
        // Beyond a few spellings the scan gains too little to be worth it.
        if (m_needles.size() > kMaxNeedles)
            m_needles.clear();
    }

    bool empty() const { return m_needles.empty(); }

    // The first place in [from, to) where one of the sequences begins, or null.
    const char *find(const char *from, const char *to) const
    {
        const char *p = from;
#ifdef __SSE2__
        // The first and the last byte of each sequence are tested at sixteen places at once.
        qsizetype longest = 0;
        __m128i firsts[kMaxNeedles];
        __m128i lasts[kMaxNeedles];
        const size_t count = m_needles.size();
        for (size_t i = 0; i < count; ++i) {
            const QByteArray &needle = m_needles[i];
            firsts[i] = _mm_set1_epi8(needle.front());
            lasts[i] = _mm_set1_epi8(needle.back());
            longest = std::max(longest, needle.size());
        }
        for (; to - p >= 16 + longest - 1; p += 16) {
            __m128i any = _mm_setzero_si128();
            for (size_t i = 0; i < count; ++i) {
                const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i last =
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + m_needles[i].size() - 1));
                any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(first, firsts[i]),
                                                      _mm_cmpeq_epi8(last, lasts[i])));
            }
            unsigned bits = unsigned(_mm_movemask_epi8(any));
            while (bits) {
                const int i = __builtin_ctz(bits);
                if (startsHere(p + i, to))
                    return p + i;
                bits &= bits - 1;
            }
        }
#endif
        for (; p < to; ++p)
            if (startsHere(p, to))
                return p;
        return nullptr;
    }

private:
    static constexpr size_t kMaxNeedles = 8;

    bool startsHere(const char *p, const char *to) const
    {
        for (const QByteArray &needle : m_needles)
            if (to - p >= needle.size() &&
                std::memcmp(p, needle.constData(), size_t(needle.size())) == 0)
                return true;
        return false;
    }

    std::vector<QByteArray> m_needles;
};

// What a pattern allows the search to skip.
struct SearchPlan
{
    enum class Kind {
        All,      // only stars: every entry path matches
        Contains, // stars, plain characters, stars: a search for the characters will do
        General,
    };

    WildcardPattern pattern;
    Kind kind = Kind::General;
    QString literal;              // upper-case ASCII every match holds; empty when there is none
    QString middle;               // Contains: the plain characters, upper-cased
    bool middleIsLiteral = false; // Contains: the literal found in the bytes means a match
    // Only "ı" and "ſ" outside ASCII upper-case into ASCII ("I" and "S"); without those letters
    // a line whose bytes lack the literal cannot match, whatever its encoding.
    bool literalRulesOutAnyLine = true;
    bool asciiLinesCanMatch = true; // false when every match needs a character beyond ASCII
    NeedleSet needles;              // for the first such character, when there is one
};

std::optional<SearchPlan> planFor(const QString &pattern)
{
    const QString upper = upperCase(pattern);
    std::optional<WildcardPattern> compiled = WildcardPattern::compile(upper);
    if (!compiled)
        return std::nullopt;
    SearchPlan plan;
    plan.pattern = std::move(*compiled);

    const QString longest = plan.pattern.longestLiteral();
    // The longest ASCII part of the literal: every match still holds it.
    qsizetype bestFrom = 0;
    qsizetype bestLength = 0;
    for (qsizetype i = 0; i < longest.size();) {
        if (longest[i].unicode() >= 0x80) {
            if (plan.asciiLinesCanMatch) {
                const char32_t upper = longest[i].isHighSurrogate() && i + 1 < longest.size()
                                           ? QChar::surrogateToUcs4(longest[i], longest[i + 1])
                                           : longest[i].unicode();
                plan.needles = NeedleSet(upper);
            }
            plan.asciiLinesCanMatch = false;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < longest.size() && longest[j].unicode() < 0x80)
            ++j;
        if (j - i > bestLength) {
            bestFrom = i;
            bestLength = j - i;
        }
        i = j;
    }
    plan.literal = longest.sliced(bestFrom, bestLength);
    plan.literalRulesOutAnyLine = !plan.literal.contains(u'I') && !plan.literal.contains(u'S');

    qsizetype begin = 0;
    qsizetype end = upper.size();
    while (begin < end && upper[begin] == u'*')
        ++begin;
    while (end > begin && upper[end - 1] == u'*')
        --end;
    const QStringView middle = QStringView(upper).sliced(begin, end - begin);
    const bool starred = begin > 0 && end < upper.size();
    if (!upper.isEmpty() && middle.isEmpty()) {
        plan.kind = SearchPlan::Kind::All;
    } else if (starred && !middle.contains(u'?') && !middle.contains(u'*') &&
               !middle.contains(u'#') && !middle.contains(u'[')) {
        plan.kind = SearchPlan::Kind::Contains;
        plan.middle = middle.toString();
        plan.middleIsLiteral = middle == plan.literal;
    }
    return plan;
}

// One pass over the file. The buffer holds whole lines only while they are looked at; the
// unfinished line at the end of a block moves to the front before the next read.
class Searcher
{
public:
    Searcher(const SearchPlan &plan, const std::function<bool()> &atMirror,
             const std::function<bool(QStringView)> &inScope,
             const std::function<void(const SearchHit &)> &onResult)
        : m_plan(plan), m_literal(plan.literal), m_atMirror(atMirror), m_inScope(inScope),
          m_onResult(onResult)
    {
    }

    SearchOutcome run(const QString &path, const SearchOptions &options);

private:
    bool processChunk(const char *s, const char *e);
    const char *nextAngleLine(const char *pos, const char *e) const;
    bool angleLine(const char *ls, const char *le);
    void scanEntries(const char *a, const char *b);
    template <class Find, class Visit>
    void visitHits(const char *a, const char *b, const Find &find, const Visit &visit);
    void testLine(const char *ls, const char *pEnd, const char *le, bool literalSeen);
    QStringView upperOf(const char *p, qsizetype n, bool ascii, bool utf8);
    QByteArrayView utf8Of(const char *p, qsizetype n, bool utf8);

    const SearchPlan &m_plan;
    FoldedLiteral m_literal;
    const std::function<bool()> &m_atMirror;
    const std::function<bool(QStringView)> &m_inScope;
    const std::function<void(const SearchHit &)> &m_onResult;

    bool m_inScopeNow = false;
    QString m_mirror;
    QByteArray m_mirrorUtf8;
    std::vector<char16_t> m_upper; // reused for every line that needs the matcher
    QByteArray m_utf8;             // reused for Windows-1252 paths
    qint64 m_found = 0;
    bool m_cancelled = false;
};

SearchOutcome Searcher::run(const QString &path, const SearchOptions &options)
{
    SearchOutcome outcome;
    ChunkReader reader(options.blockSize);
    if (!reader.open(path)) {
        outcome.errorSlot = Slot::ReadFailed;
        outcome.systemError = reader.systemError();
        return outcome;
    }
    bool firstLineChecked = !options.requireFormatLine;
    for (;;) {
        const char *begin = nullptr;
        const char *end = nullptr;
        const ChunkReader::Result result = reader.next(begin, end);
        if (result == ChunkReader::Result::Failed) {
            outcome.errorSlot = Slot::ReadFailed;
            outcome.systemError = reader.systemError();
            break;
        }
        if (!firstLineChecked) {
            firstLineChecked = true;
            if (!ChunkReader::startsWithFormatLine(begin, end)) {
                outcome.errorSlot = Slot::NotADatabase; // an empty file among them
                break;
            }
        }
        if (!processChunk(begin, end) || result == ChunkReader::Result::Last)
            break;
    }
    outcome.found = m_found;
    outcome.cancelled = m_cancelled;
    return outcome;
}

// [s, e) holds whole lines; every line but one that the end of the file cuts ends in a CR.
bool Searcher::processChunk(const char *s, const char *e)
{
    const char *pos = s;
    while (pos < e) {
        // Only a line that begins with "<" can be a mirror header or the end line, so the lines
        // up to the next one are entries.
        const char *angle = nextAngleLine(pos, e);
        if (m_inScopeNow && pos < angle)
            scanEntries(pos, angle);
        if (angle == e)
            return true;
        const char *cr = findByte(angle, e, '\r');
        const char *le = cr ? cr : e;
        if (!angleLine(angle, le))
            return false;
        pos = le + 1;
        if (pos < e && *pos == '\n')
            ++pos;
    }
    return true;
}

// `pos` begins a line; a "<" begins one when a CR, or CR LF, stands right before it.
const char *Searcher::nextAngleLine(const char *pos, const char *e) const
{
    for (const char *p = pos; p < e;) {
        const char *h = findByte(p, e, '<');
        if (!h)
            return e;
        if (h == pos || h[-1] == '\r' || (h[-1] == '\n' && h - 1 > pos && h[-2] == '\r'))
            return h;
        p = h + 1;
    }
    return e;
}

bool Searcher::angleLine(const char *ls, const char *le)
{
    const char *slash = findByte(ls, le, '/');
    const char *pEnd = slash ? slash : le;
    const QByteArrayView p(ls, pEnd - ls);
    if (isHeaderShaped(p)) {
        if (!m_atMirror()) {
            m_cancelled = true;
            return false;
        }
        const QByteArrayView name = p.sliced(1, p.size() - 2);
        if (isAscii(name)) {
            m_mirror = QString::fromLatin1(name);
            m_mirrorUtf8 = name.toByteArray();
        } else if (isValidUtf8(QByteArrayView(ls, le - ls))) {
            m_mirror = QString::fromUtf8(name);
            m_mirrorUtf8 = name.toByteArray();
        } else {
            m_mirror = decodeWindows1252(name);
            m_mirrorUtf8 = m_mirror.toUtf8();
        }
        m_inScopeNow = m_inScope(m_mirror);
        return true;
    }
    if (QByteArrayView(ls, le - ls) == QByteArrayView(kEndLine))
        return true;
    if (m_inScopeNow)
        testLine(ls, pEnd, le, false);
    return true;
}

// [a, b) holds whole lines of a mirror in scope, none of them beginning with "<".
void Searcher::scanEntries(const char *a, const char *b)
{
    // Lines without a character beyond ASCII that every match needs cannot match; the bytes
    // that can spell it are rarer than any ASCII literal.
    if (!m_plan.needles.empty()) {
        visitHits(
            a, b, [&](const char *from) { return m_plan.needles.find(from, b); },
            [&](const char *ls, const char *hit, const char *pEnd, const char *le) {
                if (hit < pEnd)
                    testLine(ls, pEnd, le, false);
            });
        return;
    }
    // A literal with I or S still rules out every line when no "ı" or "ſ" stands among them;
    // in Windows-1252 no byte decodes to either.
    if (!m_literal.empty() && (m_plan.literalRulesOutAnyLine || !holdsDotlessIOrLongS(a, b))) {
        const qsizetype k = m_literal.size();
        visitHits(
            a, b, [&](const char *from) { return m_literal.find(from, b); },
            [&](const char *ls, const char *hit, const char *pEnd, const char *le) {
                // The first place in a line is its leftmost: past the "/" means none
                // inside the entry path.
                if (hit + k <= pEnd)
                    testLine(ls, pEnd, le, true);
            });
        return;
    }
    for (const char *ls = a; ls < b;) {
        const char *cr = findByte(ls, b, '\r');
        const char *le = cr ? cr : b;
        const char *slash = findByte(ls, le, '/');
        testLine(ls, slash ? slash : le, le, false);
        ls = le + 1;
        if (ls < b && *ls == '\n')
            ++ls;
    }
}

// Visits the line of each first place `find` gives in [a, b), once a line: only those lines
// can match.
template <class Find, class Visit>
void Searcher::visitHits(const char *a, const char *b, const Find &find, const Visit &visit)
{
    for (const char *from = a; from < b;) {
        const char *hit = find(from);
        if (!hit)
            return;
        const void *before = memrchr(from, '\r', size_t(hit - from));
        const char *ls = before ? static_cast<const char *>(before) + 1 : from;
        if (before && *ls == '\n') {
            if (ls == hit) { // the place begins with the line feed of a CR LF
                from = ls + 1;
                continue;
            }
            ++ls;
        }
        const char *cr = findByte(hit, b, '\r');
        const char *le = cr ? cr : b;
        const char *slash = findByte(ls, le, '/');
        visit(ls, hit, slash ? slash : le, le);
        from = le + 1;
        if (from < b && *from == '\n')
            ++from;
    }
}

void Searcher::testLine(const char *ls, const char *pEnd, const char *le, bool literalSeen)
{
    const qsizetype n = pEnd - ls;
    const bool ascii = isAscii(QByteArrayView(ls, n));
    if (ascii && !m_plan.asciiLinesCanMatch)
        return;
    if (!literalSeen && !m_literal.empty()) {
        literalSeen = m_literal.find(ls, pEnd) != nullptr;
        if (!literalSeen && (ascii || m_plan.literalRulesOutAnyLine))
            return;
    }
    // A line is decoded as a whole: UTF-8 when all of it is valid UTF-8.
    const bool utf8 = !ascii && isValidUtf8(QByteArrayView(ls, le - ls));
    bool match;
    if (m_plan.kind == SearchPlan::Kind::All)
        match = true;
    else if (m_plan.kind == SearchPlan::Kind::Contains && literalSeen && m_plan.middleIsLiteral)
        match = true;
    else if (m_plan.kind == SearchPlan::Kind::Contains)
        match = upperOf(ls, n, ascii, utf8).contains(m_plan.middle);
    else
        match = m_plan.pattern.matches(upperOf(ls, n, ascii, utf8));
    if (!match)
        return;
    ++m_found;
    m_onResult(SearchHit{m_mirror, m_mirrorUtf8, utf8Of(ls, n, ascii || utf8)});
}

QStringView Searcher::upperOf(const char *p, qsizetype n, bool ascii, bool utf8)
{
    m_upper.clear();
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    if (ascii) {
        for (qsizetype i = 0; i < n; ++i)
            m_upper.push_back(upperAscii(u[i]));
    } else if (utf8) {
        // Already checked to be valid, so every sequence is whole.
        for (qsizetype i = 0; i < n;) {
            const unsigned char c = u[i];
            char32_t cp;
            if (c < 0x80) {
                cp = c;
                i += 1;
            } else if (c < 0xE0) {
                cp = (char32_t(c & 0x1F) << 6) | (u[i + 1] & 0x3F);
                i += 2;
            } else if (c < 0xF0) {
                cp = (char32_t(c & 0x0F) << 12) | (char32_t(u[i + 1] & 0x3F) << 6) |
                     (u[i + 2] & 0x3F);
                i += 3;
            } else {
                cp = (char32_t(c & 0x07) << 18) | (char32_t(u[i + 1] & 0x3F) << 12) |
                     (char32_t(u[i + 2] & 0x3F) << 6) | (u[i + 3] & 0x3F);
                i += 4;
            }
            appendUpper(m_upper, cp);
        }
    } else {
        const std::array<char16_t, 256> &table = windows1252Table();
        for (qsizetype i = 0; i < n; ++i)
            appendUpper(m_upper, table[u[i]]);
    }
    return QStringView(m_upper.data(), qsizetype(m_upper.size()));
}

QByteArrayView Searcher::utf8Of(const char *p, qsizetype n, bool utf8)
{
    if (utf8)
        return QByteArrayView(p, n);
    // Windows-1252 decodes into the BMP only, so two or three bytes a character.
    const std::array<char16_t, 256> &table = windows1252Table();
    m_utf8.resize(3 * n);
    char *d = m_utf8.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = table[static_cast<unsigned char>(p[i])];
        if (c < 0x80) {
            *d++ = char(c);
        } else if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3F));
        } else {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        }
    }
    return QByteArrayView(m_utf8.constData(), d - m_utf8.constData());
}

} // namespace

QString wrappedSearchPattern(const QString &typed)
{
    // The same test as matching "[*]*[*]": at least two characters, a star first and last.
    if (typed.size() >= 2 && typed.front() == u'*' && typed.back() == u'*')
        return typed;
    return u'*' + typed + u'*';
}

SearchOutcome runSearch(const QString &databasePath, const QString &pattern,
                        const std::function<bool()> &atMirror,
                        const std::function<bool(QStringView mirror)> &inScope,
                        const std::function<void(const SearchHit &hit)> &onResult,
                        const SearchOptions &options)
{
    const std::optional<SearchPlan> plan = planFor(pattern);
    if (!plan) {
        SearchOutcome outcome;
        outcome.errorSlot = Slot::InvalidPattern;
        return outcome;
    }
    Searcher searcher(*plan, atMirror, inScope, onResult);
    return searcher.run(databasePath, options);
}

} // namespace orvane
