#include "reports/statistics.h"

#include "database/chunkreader.h"
#include "database/databaseformat.h"
#include "database/numbertext.h"
#include "i18n/texts.h"
#include "i18n/textslots.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace orvane {
namespace {

constexpr qint64 kLargestSize = std::numeric_limits<qint64>::max();
const QLatin1StringView kLineEnd("\r\n");
const QLatin1StringView kRule("_________________");

// Where "/" and CR stand among 64 bytes, one bit per byte. A line needs only these two: its end
// and its first "/".
struct Marks
{
    quint64 slash = 0;
    quint64 cr = 0;
};

// Reads decimal digits from `p` up to the first other byte, which it returns. `value` is their
// number, or -1 when there are none or the number is too large for a file size.
const char *readDigits(const char *p, const char *e, qint64 &value)
{
    const char *const first = p;
    quint64 v = 0;
    bool tooLarge = false;
    for (; p < e; ++p) {
        const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
        if (digit > 9)
            break;
        tooLarge = tooLarge || v > (quint64(kLargestSize) - digit) / 10;
        v = v * 10 + digit;
    }
    value = (p == first || tooLarge) ? -1 : qint64(v);
    return p;
}

// The size in [p, q) when it is all digits and small enough for a file, else -1.
inline qint64 sizeByDigits(const char *p, const char *q)
{
    qint64 value;
    return p < q && readDigits(p, q, value) == q ? value : -1;
}

#ifdef __SSE2__
// Sixteen bytes 0, then sixteen bytes 0xFF: loaded from offset n, a mask of the last n bytes of
// a vector.
alignas(64) constexpr unsigned char kKeepLast[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The digits of a size of at most sixteen digits that ends at `q`, as byte values 0 to 9 in a
// vector with zeros before them; false when one of them is not a digit. Read without a loop, so
// the varying length of sizes costs no mispredicted branches. The sixteen bytes before `q`
// must be readable, whatever they hold.
inline bool digitsBefore(const char *q, qsizetype n, __m128i &digits)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q - 16));
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kKeepLast + n));
    digits = _mm_and_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), keep);
    const __m128i overNine = _mm_subs_epu8(digits, _mm_set1_epi8(9));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(overNine, _mm_setzero_si128())) == 0xFFFF;
}

// Sixteen digit values as one number: fours of digits, then eights, each step one
// multiply-add over the whole vector.
inline qint64 valueOf(__m128i pairs)
{
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set_epi16(1, 100, 1, 100, 1, 100, 1, 100));
    const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours),
                                          _mm_set_epi16(1, 10000, 1, 10000, 1, 10000, 1, 10000));
    const auto high = quint32(_mm_cvtsi128_si32(eights));
    const auto low = quint32(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
    return qint64(high) * 100000000 + low;
}
#endif

// What every x86-64 processor has, or plain C++ elsewhere.
struct BaseInstructions
{
    static Marks marks(const char *p)
    {
        Marks marks;
#ifdef __SSE2__
        const __m128i slash = _mm_set1_epi8('/');
        const __m128i cr = _mm_set1_epi8('\r');
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
            marks.slash |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, slash))))
                           << (16 * k);
            marks.cr |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << (16 * k);
        }
#else
        for (int i = 0; i < 64; ++i) {
            marks.slash |= quint64(p[i] == '/') << i;
            marks.cr |= quint64(p[i] == '\r') << i;
        }
#endif
        return marks;
    }

    static qint64 size(const char *p, const char *q)
    {
#ifdef __SSE2__
        const qsizetype n = q - p;
        if (n > 0 && n <= 16) {
            __m128i digits;
            if (!digitsBefore(q, n, digits))
                return -1;
            const __m128i zero = _mm_setzero_si128();
            const __m128i ten = _mm_set_epi16(1, 10, 1, 10, 1, 10, 1, 10);
            return valueOf(_mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(digits, zero), ten),
                                           _mm_madd_epi16(_mm_unpackhi_epi8(digits, zero), ten)));
        }
#endif
        return sizeByDigits(p, q);
    }
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANE_STATISTICS_AVX2 1
// Most processors of the last decade: a block's marks in half the steps, and digit pairs in one.
struct Avx2Instructions
{
    __attribute__((target("avx2"))) static Marks marks(const char *p)
    {
        const __m256i slash = _mm256_set1_epi8('/');
        const __m256i cr = _mm256_set1_epi8('\r');
        Marks marks;
        for (int k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32 * k));
            marks.slash |= quint64(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, slash))))
                           << (32 * k);
            marks.cr |= quint64(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr))))
                        << (32 * k);
        }
        return marks;
    }

    __attribute__((target("avx2"))) static qint64 size(const char *p, const char *q)
    {
        const qsizetype n = q - p;
        if (n > 0 && n <= 16) {
            __m128i digits;
            if (!digitsBefore(q, n, digits))
                return -1;
            return valueOf(_mm_maddubs_epi16(
                digits, _mm_set_epi8(1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10)));
        }
        return sizeByDigits(p, q);
    }
};
#endif

class Counter
{
public:
    Counter(const Texts &texts, const std::function<bool(const QString &)> &atPause,
            StatisticsOutcome &outcome)
        : m_texts(texts), m_atPause(atPause), m_out(outcome)
    {
    }

    void run(const QString &path, const StatisticsOptions &options);

private:
    // What otherLine() found besides an entry's size.
    static constexpr qint64 kNotAFile = -2;
    static constexpr qint64 kStopped = -3;

    bool processChunk(const char *s, const char *e);
    template <class Instructions>
    __attribute__((always_inline)) inline bool scanLines(const char *s, const char *e);
#ifdef ORVANE_STATISTICS_AVX2
    __attribute__((target("avx2"))) bool scanLinesAvx2(const char *s, const char *e);
#endif
    qint64 otherLine(const char *start, const char *end);
    bool markerOrHeader(LineKind kind);
    bool pause()
    {
        if (m_atPause(m_out.report))
            return true;
        m_out.cancelled = true;
        return false;
    }
    __extension__ using Sum = unsigned __int128;
    // A damaged size adds nothing. The sum is wide enough for any number of files, so the loop
    // needs no test for overflow; only the result is capped.
    static void addFile(qint64 size, qint64 &files, Sum &total)
    {
        ++files;
        total += quint64(size > 0 ? size : 0);
    }

    const Texts &m_texts;
    const std::function<bool(const QString &)> &m_atPause;
    StatisticsOutcome &m_out;
    bool m_wideInstructions = true;
};

void Counter::run(const QString &path, const StatisticsOptions &options)
{
    ChunkReader reader(options.blockSize);
    if (!reader.open(path)) {
        m_out.errorSlot = Slot::ReadFailed;
        m_out.systemError = reader.systemError();
        return;
    }
    bool firstLineChecked = !options.requireFormatLine;
    m_wideInstructions = options.wideInstructions;
    for (;;) {
        const char *begin = nullptr;
        const char *end = nullptr;
        const ChunkReader::Result result = reader.next(begin, end);
        if (result == ChunkReader::Result::Failed) {
            m_out.errorSlot = Slot::ReadFailed;
            m_out.systemError = reader.systemError();
            return;
        }
        if (!firstLineChecked) {
            firstLineChecked = true;
            if (!ChunkReader::startsWithFormatLine(begin, end)) {
                m_out.errorSlot = Slot::NotADatabase; // an empty file among them
                return;
            }
        }
        if (!processChunk(begin, end) || result == ChunkReader::Result::Last)
            return;
    }
}

bool Counter::processChunk(const char *s, const char *e)
{
#ifdef ORVANE_STATISTICS_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && m_wideInstructions)
        return scanLinesAvx2(s, e);
#endif
    return scanLines<BaseInstructions>(s, e);
}

#ifdef ORVANE_STATISTICS_AVX2
bool Counter::scanLinesAvx2(const char *s, const char *e)
{
    return scanLines<Avx2Instructions>(s, e);
}
#endif

// [s, e) holds whole lines; every line but one that the end of the file cuts ends in a CR.
// The lines are found from the bit masks of "/" and CR, 64 bytes at a time: a line costs a few
// bit operations and no search of its own. Inlined into each caller, so that the instructions
// it is given are compiled in place.
template <class Instructions> inline bool Counter::scanLines(const char *s, const char *e)
{
    qint64 files = m_out.files;
    Sum total = quint64(m_out.totalBytes);
    bool going = true;
    const char *lineStart = s;
    const char *slash = nullptr; // the first "/" of the current line, once found
    for (const char *block = s; going && block < e; block += 64) {
        Marks marks = Instructions::marks(block);
        if (e - block < 64) {
            const quint64 inside = (quint64(1) << (e - block)) - 1;
            marks.slash &= inside;
            marks.cr &= inside;
        }
        // The slashes of the current line and the lines after it.
        quint64 slashes = marks.slash;
        const qsizetype startsAt = lineStart - block;
        if (startsAt > 0)
            slashes = startsAt < 64 ? slashes & (~quint64(0) << startsAt) : 0;
        quint64 crs = marks.cr;
        while (crs) {
            const int c = __builtin_ctzll(crs);
            crs &= crs - 1;
            const char *at = block + c;
            const quint64 upToCr = (quint64(2) << c) - 1; // bits 0..c; all of them for c = 63
            if (!slash && (slashes & upToCr))
                slash = block + __builtin_ctzll(slashes);
            slashes &= ~upToCr;
            qint64 size;
            if (lineStart < at && (*lineStart == '<' || *lineStart == '/')) {
                size = otherLine(lineStart, at);
                if (size == kStopped) {
                    going = false;
                    break;
                }
            } else {
                size = slash ? Instructions::size(slash + 1, at) : -1;
            }
            if (size != kNotAFile)
                addFile(size, files, total);
            lineStart = at + 1;
            if (lineStart < e && *lineStart == '\n')
                ++lineStart;
            slash = nullptr;
        }
        if (!slash && slashes)
            slash = block + __builtin_ctzll(slashes);
    }
    if (going && lineStart < e) {
        const qint64 size = (*lineStart == '<' || *lineStart == '/') ? otherLine(lineStart, e)
                            : slash ? Instructions::size(slash + 1, e)
                                    : -1;
        going = size != kStopped;
        if (size >= -1)
            addFile(size, files, total);
    }
    m_out.files = files;
    m_out.totalBytes = total > Sum(kLargestSize) ? kLargestSize : qint64(total);
    return going;
}

// A line that begins with "<" or "/": the format line, the end line, a mirror header, or an
// entry whose size it returns. Rare, so kept out of the loop over the lines.
Q_DECL_COLD_FUNCTION qint64 Counter::otherLine(const char *start, const char *end)
{
    const QByteArrayView text(start, end);
    const LineKind kind = classifyLine(text);
    if (kind != LineKind::Entry)
        return markerOrHeader(kind) ? kNotAFile : kStopped;
    const RawEntryParts parts = splitEntry(text);
    return parts.hasSeparator ? sizeByDigits(parts.size.data(), end) : -1;
}

bool Counter::markerOrHeader(LineKind kind)
{
    switch (kind) {
    case LineKind::Format:
        m_out.report += m_texts.text(Slot::StatsFormatLine) + kLineEnd;
        break;
    case LineKind::End:
        m_out.report += m_texts.text(Slot::StatsEndLine) + kLineEnd;
        break;
    case LineKind::MirrorHeader:
        // The dots of all mirrors form one row that grows as the count goes on.
        ++m_out.mirrors;
        m_out.report += u'.';
        break;
    case LineKind::Entry:
        return true;
    }
    return pause();
}

} // namespace

StatisticsOutcome countDatabase(const QString &databasePath, const Texts &texts,
                                const std::function<bool(const QString &report)> &atPause,
                                const StatisticsOptions &options)
{
    StatisticsOutcome outcome;
    QString &report = outcome.report;
    report = texts.text(Slot::StatsDatabase) + databasePath + kLineEnd +
             texts.text(Slot::StatsSecondLine) + kLineEnd;
    if (!atPause(report)) {
        outcome.cancelled = true;
        return outcome;
    }
    Counter(texts, atPause, outcome).run(databasePath, options);
    if (!outcome.ok())
        return outcome;
    const auto line = [&report](const QString &text) {
        report += kLineEnd;
        report += text;
    };
    line(kRule);
    line(texts.text(Slot::StatsSummaryHeading));
    line(texts.text(Slot::StatsMirrors) + QString::number(outcome.mirrors));
    line(texts.text(Slot::StatsFiles) + QString::number(outcome.files));
    line(texts.text(Slot::StatsTotalSize) + totalSizeText(outcome.totalBytes, options.locale));
    return outcome;
}

QString totalSizeText(qint64 bytes, const QLocale &locale)
{
    return quotientText(bytes, kStatisticsSizeUnit, 1, locale);
}

} // namespace orvane
