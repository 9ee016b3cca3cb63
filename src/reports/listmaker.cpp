#include "reports/listmaker.h"

#include "database/appfolder.h"
#include "database/atomicfile.h"
#include "database/databaseformat.h"
#include "database/linereader.h"
#include "database/numbertext.h"
#include "database/readablefile.h"
#include "database/textcase.h"
#include "database/textcodec.h"
#include "database/wildcard.h"
#include "i18n/textslots.h"

#include <QCollator>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace orvane {
namespace {

constexpr char kMarker[] = "[LISTINPUT]";
constexpr char kTokenSeparator[] = "{|}";
constexpr char kRecordSeparator[] = "{(/!\\)}";
constexpr char kLineEnd[] = "\r\n";

// Reads the next code point of valid UTF-8.
inline char32_t nextUtf8(const unsigned char *u, qsizetype &i)
{
    const unsigned char c = u[i];
    if (c < 0x80) {
        i += 1;
        return c;
    }
    if (c < 0xE0) {
        const char32_t cp = (char32_t(c & 0x1F) << 6) | (u[i + 1] & 0x3F);
        i += 2;
        return cp;
    }
    if (c < 0xF0) {
        const char32_t cp =
            (char32_t(c & 0x0F) << 12) | (char32_t(u[i + 1] & 0x3F) << 6) | (u[i + 2] & 0x3F);
        i += 3;
        return cp;
    }
    const char32_t cp = (char32_t(c & 0x07) << 18) | (char32_t(u[i + 1] & 0x3F) << 12) |
                        (char32_t(u[i + 2] & 0x3F) << 6) | (u[i + 3] & 0x3F);
    i += 4;
    return cp;
}

inline char *putUtf8(char *d, char32_t cp)
{
    if (cp < 0x80) {
        *d++ = char(cp);
    } else if (cp < 0x800) {
        *d++ = char(0xC0 | (cp >> 6));
        *d++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *d++ = char(0xE0 | (cp >> 12));
        *d++ = char(0x80 | ((cp >> 6) & 0x3F));
        *d++ = char(0x80 | (cp & 0x3F));
    } else {
        *d++ = char(0xF0 | (cp >> 18));
        *d++ = char(0x80 | ((cp >> 12) & 0x3F));
        *d++ = char(0x80 | ((cp >> 6) & 0x3F));
        *d++ = char(0x80 | (cp & 0x3F));
    }
    return d;
}

// Anonymous memory that asks for 2 MiB pages: a million rows take hundreds of megabytes, and
// the first touch of every 4 KiB page costs dearly on some machines. Growing remaps the pages
// instead of copying them.
class BigBuffer
{
public:
    BigBuffer() = default;
    ~BigBuffer()
    {
        if (m_data)
            ::munmap(m_data, m_capacity);
    }
    BigBuffer(const BigBuffer &) = delete;
    BigBuffer &operator=(const BigBuffer &) = delete;

    // Only address space is taken here; pages come when they are first written.
    bool reserve(size_t bytes)
    {
        if (bytes <= m_capacity)
            return true;
        bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void *p;
        if (m_data)
            p = ::mremap(m_data, m_capacity, bytes, MREMAP_MAYMOVE);
        else
            p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            return false;
#ifdef MADV_HUGEPAGE
        ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
        m_data = static_cast<char *>(p);
        m_capacity = bytes;
        return true;
    }

    // Room for `n` more bytes at the end, or null when no memory is left.
    char *extend(size_t n)
    {
        if (m_size + n > m_capacity && !reserve(std::max(m_capacity * 2, m_size + n)))
            return nullptr;
        char *at = m_data + m_size;
        m_size += n;
        return at;
    }
    void shrinkTo(size_t size)
    {
        m_size = size;
    }

    char *data() const
    {
        return m_data;
    }
    size_t size() const
    {
        return m_size;
    }

private:
    static constexpr size_t kHugePage = size_t(2) << 20;
    char *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

template <class T> class BigArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    bool reserve(size_t count) { return m_bytes.reserve(count * sizeof(T)); }
    bool push(const T &value)
    {
        char *at = m_bytes.extend(sizeof(T));
        if (!at)
            return false;
        std::memcpy(at, &value, sizeof(T));
        return true;
    }
    bool resize(size_t count)
    {
        if (count <= size()) {
            m_bytes.shrinkTo(count * sizeof(T));
            return true;
        }
        return m_bytes.extend((count - size()) * sizeof(T)) != nullptr;
    }
    T *data() const { return reinterpret_cast<T *>(m_bytes.data()); }
    size_t size() const { return m_bytes.size() / sizeof(T); }
    T &operator[](size_t i) const { return data()[i]; }

private:
    BigBuffer m_bytes;
};

// Copies the few bytes of a name or a token without a call into the C library.
inline void copyBytes(char *d, const char *s, size_t n)
{
    if (n <= 16) {
        if (n >= 8) {
            std::memcpy(d, s, 8);
            std::memcpy(d + n - 8, s + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(d, s, 4);
            std::memcpy(d + n - 4, s + n - 4, 4);
        } else if (n > 0) {
            d[0] = s[0];
            d[n / 2] = s[n / 2];
            d[n - 1] = s[n - 1];
        }
    } else if (n <= 32) {
        std::memcpy(d, s, 16);
        std::memcpy(d + n - 16, s + n - 16, 16);
    } else {
        std::memcpy(d, s, n);
    }
}

// Collects the output in blocks below the atomic file's own buffer size, so no write copies a
// block twice or allocates.
class Output
{
public:
    explicit Output(AtomicFile &file) : m_file(file), m_data(new char[kSize]) {}
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // Room for `n` bytes, or null when they are more than a block and must go through put().
    char *room(size_t n)
    {
        if (m_used + n > kSize) {
            flush();
            if (n > kSize)
                return nullptr;
        }
        char *at = m_data.get() + m_used;
        m_used += n;
        return at;
    }
    void put(const char *p, size_t n)
    {
        if (char *at = room(n)) {
            copyBytes(at, p, n);
            return;
        }
        // A piece this long goes out on its own, in parts the file's buffer takes whole.
        while (n > 0) {
            const size_t part = std::min(n, kSize / 2);
            m_ok = m_ok && m_file.write(QByteArrayView(p, qsizetype(part)));
            p += part;
            n -= part;
        }
    }
    void put(QByteArrayView bytes) { put(bytes.data(), size_t(bytes.size())); }
    // One item: the text and a line end.
    void item(QByteArrayView bytes)
    {
        put(bytes);
        put(kLineEnd, 2);
    }
    bool flush()
    {
        if (m_used > 0)
            m_ok = m_ok && m_file.write(QByteArrayView(m_data.get(), qsizetype(m_used)));
        m_used = 0;
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    static constexpr size_t kSize = size_t(256) << 10;
    AtomicFile &m_file;
    std::unique_ptr<char[]> m_data;
    size_t m_used = 0;
    bool m_ok = true;
};

struct Token
{
    enum class Kind : unsigned char { Text, File, Drive, SizeMb };
    Kind kind = Kind::Text;
    QString text;
    QByteArray itemBytes; // the token in UTF-8 followed by CR LF
};

// A row as the bytes it writes: each value follows a run of fixed text (the tokens before it
// and the line ends around it), and fixed text ends the row.
struct RowForm
{
    struct Step
    {
        QByteArray fixed;
        Token::Kind value;
    };
    std::vector<Step> steps;
    QByteArray tail;
    size_t fixedBytes = 0;

    explicit RowForm(const std::vector<Token> &tokens)
    {
        QByteArray pending;
        for (const Token &token : tokens) {
            if (token.kind == Token::Kind::Text) {
                pending += token.itemBytes;
                continue;
            }
            fixedBytes += size_t(pending.size());
            steps.push_back({pending, token.kind});
            pending = token.kind == Token::Kind::SizeMb ? QByteArray("Mb\r\n") : kLineEnd;
        }
        tail = pending;
        fixedBytes += size_t(tail.size());
    }
};

struct Templates
{
    QByteArray opening;
    QByteArray closing;
    std::vector<Token> tokens;
};

struct FileRead
{
    QByteArray bytes;
    int systemError = 0;
    bool ok = false;
};

FileRead readWhole(const QString &path)
{
    FileRead read;
    const int fd = openForReading(path);
    if (fd < 0) {
        read.systemError = errno;
        return read;
    }
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        read.systemError = EISDIR;
        return read;
    }
    char block[16384];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            read.systemError = errno;
            ::close(fd);
            return read;
        }
        if (got == 0)
            break;
        read.bytes.append(block, qsizetype(got));
    }
    ::close(fd);
    read.ok = true;
    return read;
}

// The text after the last backslash of an entry path; the whole path when it has none.
inline QByteArrayView fileNameOf(QByteArrayView path)
{
    const void *backslash =
        path.isEmpty() ? nullptr : memrchr(path.data(), '\\', size_t(path.size()));
    if (!backslash)
        return path;
    const char *after = static_cast<const char *>(backslash) + 1;
    return QByteArrayView(after, path.data() + path.size() - after);
}

// Formats sizes into the size column's text; plain digits take a path without allocation.
class SizeText
{
public:
    explicit SizeText(const QLocale &locale)
        : m_locale(locale), m_separator(locale.decimalPoint().toUtf8())
    {
    }

    // The size text of the size field, without "Mb"; empty when the field is not a number.
    QByteArrayView format(QByteArrayView field)
    {
        qint64 bytes = 0;
        bool digits = !field.isEmpty() && field.size() <= 18;
        for (qsizetype i = 0; digits && i < field.size(); ++i) {
            const char c = field[i];
            if (c < '0' || c > '9')
                digits = false;
            else
                bytes = bytes * 10 + (c - '0');
        }
        if (digits)
            return formatBytes(bytes);
        return formatOther(field);
    }

    QByteArrayView formatBytes(qint64 bytes)
    {
        // Hundredths of the unit, half-way values to the even one.
        qint64 hundredths = bytes / (kListSizeUnit / 100);
        const qint64 twiceRest = (bytes % (kListSizeUnit / 100)) * 2;
        if (twiceRest > kListSizeUnit / 100 || (twiceRest == kListSizeUnit / 100 && hundredths % 2))
            ++hundredths;
        char *d = m_text;
        const qint64 whole = hundredths / 100;
        const int fraction = int(hundredths % 100);
        char digits[24];
        int n = 0;
        qint64 w = whole;
        do {
            digits[n++] = char('0' + w % 10);
            w /= 10;
        } while (w > 0);
        while (n > 0)
            *d++ = digits[--n];
        if (fraction != 0) {
            std::memcpy(d, m_separator.constData(), size_t(m_separator.size()));
            d += m_separator.size();
            *d++ = char('0' + fraction / 10);
            if (fraction % 10 != 0)
                *d++ = char('0' + fraction % 10);
        }
        return QByteArrayView(m_text, d - m_text);
    }

private:
    // Only a damaged database has sizes that are numbers but not plain digits, or too long for
    // a file.
    QByteArrayView formatOther(QByteArrayView field)
    {
        const QString text = QString::fromLatin1(field);
        if (!readsAsNumber(text, m_locale))
            return {};
        QString plain = text.trimmed();
        const QString separator = m_locale.decimalPoint();
        if (separator != u".")
            plain.replace(separator, QStringLiteral("."));
        bool ok = false;
        const double value = QLocale::c().toDouble(plain, &ok);
        if (!ok)
            return {};
        m_other = roundedNumberText(value / 1024.0 / 1000.0, 2, m_locale).toUtf8();
        return m_other;
    }

    QLocale m_locale;
    QByteArray m_separator;
    char m_text[64];
    QByteArray m_other;
};

// A compiled filter; one made of stars alone matches every path without looking at it.
struct Filter
{
    WildcardPattern pattern;
    bool matchesAll = false;
};

std::optional<Filter> compileFilter(const QString &filter)
{
    std::optional<WildcardPattern> pattern = WildcardPattern::compile(upperCase(filter));
    if (!pattern)
        return std::nullopt;
    Filter compiled{std::move(*pattern), false};
    compiled.matchesAll = !filter.isEmpty() && std::all_of(filter.begin(), filter.end(),
                                                           [](QChar c) { return c == u'*'; });
    return compiled;
}

// One buffered row of sorted mode: its values in the value store, and its sort key.
struct SortedRow
{
    quint64 at = 0; // the name, then the size text, then the key when the sorter makes its own
    quint32 nameLength = 0;
    quint32 keyLength = 0;
    quint32 mirror = 0;
    quint32 sizeLength = 0;
};

// The rows of sorted mode, ordered without regard to case in the user's collation.
//
// A sort record joins a tag and a value per token, each part closed by the record separator.
// With a real locale the record text goes through one QCollator as a whole. The C locale compares
// case-folded code points; Qt's sort keys for it keep the case, so this program makes its own:
// the folded values in token order, each followed by "{(/". That orders exactly as the records:
// the literal tokens and tags are the same in every record, and since a value never holds "/", two
// different values part before either one's "{(/" ends, so the first differing value decides.
class RowSorter
{
public:
    RowSorter(const QLocale &collation, const std::vector<Token> &tokens)
        : m_tokens(tokens), m_useCollator(collation.language() != QLocale::C)
    {
        for (const Token &token : tokens)
            if (token.kind != Token::Kind::Text)
                m_keyValues.push_back(token.kind);
        if (m_useCollator) {
            m_collator.emplace(collation);
            m_collator->setCaseSensitivity(Qt::CaseInsensitive);
            m_collator->setNumericMode(false);
            m_collator->setIgnorePunctuation(false);
        }
    }

    bool usesCollator() const { return m_useCollator; }

    bool reserve(qint64 databaseBytes)
    {
        // Address space only: a row takes about as many bytes as its line, and a line about 60.
        const size_t bytes = size_t(std::max<qint64>(databaseBytes, 0));
        if (m_useCollator)
            m_keys.reserve(bytes / 60 + 16);
        return m_values.reserve(bytes * 2 + (size_t(16) << 20)) &&
               m_rows.reserve(bytes / 24 + 1024);
    }

    // `mirror` numbers the mirror names that write() hands back; `mirrorKey` is the folded name
    // when the sorter makes its own keys. Every text is UTF-8.
    bool add(QByteArrayView name, quint32 mirror, QByteArrayView mirrorName,
             QByteArrayView mirrorKey, QByteArrayView sizeText)
    {
        SortedRow row;
        row.at = m_values.size();
        row.nameLength = quint32(name.size());
        row.sizeLength = quint32(sizeText.size());
        row.mirror = mirror;
        size_t most = size_t(name.size() + sizeText.size());
        if (!m_useCollator) {
            // Folding lengthens UTF-8 by at most half, as when a two-byte letter folds to a
            // three-byte one.
            for (const Token::Kind kind : m_keyValues)
                most += 3 + (kind == Token::Kind::Drive
                                 ? size_t(mirrorKey.size())
                                 : 2 * size_t(kind == Token::Kind::File ? name.size()
                                                                        : sizeText.size() + 2));
        }
        char *const start = m_values.extend(most);
        if (!start)
            return false;
        char *d = start;
        copyBytes(d, name.data(), size_t(name.size()));
        d += name.size();
        copyBytes(d, sizeText.data(), size_t(sizeText.size()));
        d += sizeText.size();
        if (m_useCollator) {
            m_keys.push_back(m_collator->sortKey(recordText(name, mirrorName, sizeText)));
        } else {
            char *const key = d;
            for (const Token::Kind kind : m_keyValues) {
                switch (kind) {
                case Token::Kind::File:
                    d = putFolded(d, name);
                    break;
                case Token::Kind::Drive:
                    copyBytes(d, mirrorKey.data(), size_t(mirrorKey.size()));
                    d += mirrorKey.size();
                    break;
                default:
                    d = putFolded(d, sizeText);
                    *d++ = 'm';
                    *d++ = 'b';
                    break;
                }
                *d++ = '{';
                *d++ = '(';
                *d++ = '/';
            }
            row.keyLength = quint32(d - key);
        }
        m_values.shrinkTo(m_values.size() - most + size_t(d - start));
        return m_rows.push(row);
    }

    // Sorts, then hands over each row's name, mirror number and size text in order.
    template <class Emit> bool write(Emit &&emit)
    {
        const size_t n = m_rows.size();
        BigArray<quint32> order;
        if (!order.resize(n))
            return false;
        for (size_t i = 0; i < n; ++i)
            order[i] = quint32(i);
        if (m_useCollator) {
            std::sort(order.data(), order.data() + n,
                      [this](quint32 a, quint32 b) { return m_keys[a].compare(m_keys[b]) < 0; });
        } else {
            BigArray<Chunk> chunks;
            if (!chunks.resize(n))
                return false;
            sortByKey(order.data(), chunks.data(), n, 0);
        }
        const char *values = m_values.data();
        for (size_t i = 0; i < n; ++i) {
            // Rows are read in a new order now: fetch them well before they are needed.
            if (i + 16 < n)
                __builtin_prefetch(&m_rows[order[i + 16]]);
            if (i + 8 < n)
                __builtin_prefetch(values + m_rows[order[i + 8]].at);
            const SortedRow &row = m_rows[order[i]];
            const char *at = values + row.at;
            emit(QByteArrayView(at, row.nameLength), row.mirror,
                 QByteArrayView(at + row.nameLength, row.sizeLength));
        }
        return true;
    }

    // `utf8` is valid UTF-8.
    static QByteArray folded(QByteArrayView utf8)
    {
        QByteArray out(utf8.size() * 2 + 4, Qt::Uninitialized);
        out.truncate(putFolded(out.data(), utf8) - out.data());
        return out;
    }

private:
    // Eight key bytes as one number, and how many key bytes were left there, nine meaning more.
    struct Chunk
    {
        quint64 bytes;
        quint32 row;
        quint32 left;
    };

    // `utf8` is valid UTF-8; ASCII takes a short path.
    static char *putFolded(char *d, QByteArrayView utf8)
    {
        const qsizetype n = utf8.size();
        const auto *u = reinterpret_cast<const unsigned char *>(utf8.data());
        if (isAscii(utf8)) {
            for (qsizetype i = 0; i < n; ++i)
                d[i] = char((u[i] >= 'A' && u[i] <= 'Z') ? u[i] | 0x20 : u[i]);
            return d + n;
        }
        for (qsizetype i = 0; i < n;)
            d = putUtf8(d, QChar::toCaseFolded(nextUtf8(u, i)));
        return d;
    }

    QString recordText(QByteArrayView name, QByteArrayView mirror, QByteArrayView sizeText)
    {
        const QLatin1StringView separator(kRecordSeparator);
        m_record.clear();
        for (const Token &token : m_tokens) {
            switch (token.kind) {
            case Token::Kind::Text:
                m_record += u'T';
                m_record += separator;
                m_record += token.text;
                break;
            case Token::Kind::File:
                m_record += u'F';
                m_record += separator;
                m_record += QString::fromUtf8(name);
                break;
            case Token::Kind::Drive:
                m_record += u'D';
                m_record += separator;
                m_record += QString::fromUtf8(mirror);
                break;
            case Token::Kind::SizeMb:
                m_record += u'S';
                m_record += separator;
                m_record += QString::fromUtf8(sizeText);
                m_record += QLatin1StringView("Mb");
                break;
            }
            m_record += separator;
        }
        return m_record;
    }

    QByteArrayView keyOf(quint32 row) const
    {
        const SortedRow &r = m_rows[row];
        return QByteArrayView(m_values.data() + r.at + r.nameLength + r.sizeLength, r.keyLength);
    }

    void prefetchKey(quint32 row, size_t depth) const
    {
        const SortedRow &r = m_rows[row];
        __builtin_prefetch(m_values.data() + r.at + r.nameLength + r.sizeLength + depth);
    }

    Chunk chunkOf(quint32 row, size_t depth) const
    {
        const QByteArrayView key = keyOf(row);
        const auto *p = reinterpret_cast<const unsigned char *>(key.data());
        const size_t length = size_t(key.size());
        quint64 v = 0;
        if (depth + 8 < length) {
            std::memcpy(&v, p + depth, 8);
            return {qFromBigEndian(v), row, 9};
        }
        for (size_t i = 0; i < 8; ++i)
            v = (v << 8) | (depth + i < length ? p[depth + i] : 0);
        return {v, row, quint32(length > depth ? length - depth : 0)};
    }

    bool keyLess(quint32 a, quint32 b, size_t depth) const
    {
        const QByteArrayView ka = keyOf(a);
        const QByteArrayView kb = keyOf(b);
        const size_t la = size_t(ka.size()) - std::min(size_t(ka.size()), depth);
        const size_t lb = size_t(kb.size()) - std::min(size_t(kb.size()), depth);
        const size_t common = std::min(la, lb);
        const int c = common ? std::memcmp(ka.data() + depth, kb.data() + depth, common) : 0;
        return c < 0 || (c == 0 && la < lb);
    }

    // Sorts by key bytes from `depth` on: eight bytes at a time as numbers, then each run of equal
    // numbers on from the next eight. Keys share long runs of bytes (the same file in many
    // folders), which a comparison sort would compare again at every step.
    void sortByKey(quint32 *order, Chunk *chunks, size_t n, size_t depth) const
    {
        for (;;) {
            if (n < 2)
                return;
            if (n <= 16) {
                std::sort(order, order + n,
                          [&](quint32 a, quint32 b) { return keyLess(a, b, depth); });
                return;
            }
            bool allGoOn = true;
            for (size_t i = 0; i < n; ++i) {
                if (i + 16 < n)
                    __builtin_prefetch(&m_rows[order[i + 16]]);
                if (i + 8 < n)
                    prefetchKey(order[i + 8], depth);
                chunks[i] = chunkOf(order[i], depth);
                allGoOn = allGoOn && chunks[i].left == 9 && chunks[i].bytes == chunks[0].bytes;
            }
            if (!allGoOn)
                break;
            depth += 8;
        }
        // A key that ends here comes before the longer keys with the same bytes.
        std::sort(chunks, chunks + n, [](const Chunk &a, const Chunk &b) {
            return a.bytes < b.bytes || (a.bytes == b.bytes && a.left < b.left);
        });
        for (size_t i = 0; i < n; ++i)
            order[i] = chunks[i].row;
        for (size_t start = 0; start < n;) {
            size_t end = start + 1;
            while (end < n && chunks[end].bytes == chunks[start].bytes &&
                   chunks[end].left == chunks[start].left)
                ++end;
            if (end - start > 1 && chunks[start].left == 9)
                sortByKey(order + start, chunks + start, end - start, depth + 8);
            start = end;
        }
    }

    const std::vector<Token> &m_tokens;
    std::vector<Token::Kind> m_keyValues; // the placeholders in template order
    const bool m_useCollator;
    std::optional<QCollator> m_collator;
    std::vector<QCollatorSortKey> m_keys;
    QString m_record;
    BigBuffer m_values;
    BigArray<SortedRow> m_rows;
};

ListOutcome failure(int slot, const QString &subject, int systemError = 0)
{
    ListOutcome outcome;
    outcome.errorSlot = slot;
    outcome.errorSubject = subject;
    outcome.systemError = systemError;
    return outcome;
}

std::optional<Templates> readTemplates(const QString &pagePath, const QString &rowPath,
                                       ListOutcome &outcome)
{
    const FileRead page = readWhole(pagePath);
    if (!page.ok) {
        outcome = failure(Slot::ListTemplateUnreadable, pagePath, page.systemError);
        return std::nullopt;
    }
    const FileRead row = readWhole(rowPath);
    if (!row.ok) {
        outcome = failure(Slot::ListTemplateUnreadable, rowPath, row.systemError);
        return std::nullopt;
    }

    Templates t;
    const QString pageText = decodeLine(page.bytes);
    const QLatin1StringView marker(kMarker);
    const qsizetype first = pageText.indexOf(marker, 0, Qt::CaseInsensitive);
    if (first < 0) {
        outcome = failure(Slot::ListTemplateNoMarker, pagePath);
        return std::nullopt;
    }
    const qsizetype closingFrom = first + marker.size();
    const qsizetype second = pageText.indexOf(marker, closingFrom, Qt::CaseInsensitive);
    t.opening = pageText.first(first).toUtf8();
    t.closing = pageText.sliced(closingFrom, (second < 0 ? pageText.size() : second) - closingFrom)
                    .toUtf8();

    const QString rowText = decodeLine(row.bytes);
    // An empty row template has no tokens at all, not one empty token.
    if (!rowText.isEmpty()) {
        for (const QString &part : rowText.split(QLatin1StringView(kTokenSeparator))) {
            Token token;
            token.text = part;
            if (part == u"file")
                token.kind = Token::Kind::File;
            else if (part == u"drive")
                token.kind = Token::Kind::Drive;
            else if (part == u"sizemb")
                token.kind = Token::Kind::SizeMb;
            token.itemBytes = part.toUtf8() + kLineEnd;
            t.tokens.push_back(std::move(token));
        }
    }
    return t;
}

// One pass over the database with everything a row needs at hand.
class ListWriter
{
public:
    ListWriter(const ListRequest &request, const Templates &templates, std::vector<Filter> filters,
               AtomicFile &file)
        : m_request(request), m_templates(templates), m_filters(std::move(filters)), m_out(file),
          m_sizes(request.locale), m_form(templates.tokens)
    {
        for (const RowForm::Step &step : m_form.steps)
            ++m_valueCounts[step.value == Token::Kind::File    ? 0
                            : step.value == Token::Kind::Drive ? 1
                                                               : 2];
    }

    Output &output() { return m_out; }

    // Placeholders become the bold column labels; every other token stands as it is.
    void heading()
    {
        for (const Token &token : m_templates.tokens) {
            switch (token.kind) {
            case Token::Kind::Text:
                m_out.put(token.itemBytes);
                break;
            case Token::Kind::File:
                m_out.item("<b>File:</b>");
                break;
            case Token::Kind::Drive:
                m_out.item("<b>Drive:</b>");
                break;
            case Token::Kind::SizeMb:
                m_out.item("<b>Size:</b>");
                break;
            }
        }
    }

    // Reads the database and writes or buffers the rows; sorted rows are written at the end.
    ListOutcome run(LineReader &reader, qint64 databaseBytes, const std::function<bool()> &atMirror,
                    const std::function<bool(QStringView)> &inScope);

private:
    void row(QByteArrayView name, QByteArrayView mirror, QByteArrayView sizeText)
    {
        const size_t length = m_form.fixedBytes + m_valueCounts[0] * size_t(name.size()) +
                              m_valueCounts[1] * size_t(mirror.size()) +
                              m_valueCounts[2] * size_t(sizeText.size());
        char *d = m_out.room(length);
        if (!d) {
            slowRow(name, mirror, sizeText);
            return;
        }
        for (const RowForm::Step &step : m_form.steps) {
            copyBytes(d, step.fixed.constData(), size_t(step.fixed.size()));
            d += step.fixed.size();
            const QByteArrayView value = step.value == Token::Kind::File    ? name
                                         : step.value == Token::Kind::Drive ? mirror
                                                                            : sizeText;
            copyBytes(d, value.data(), size_t(value.size()));
            d += value.size();
        }
        copyBytes(d, m_form.tail.constData(), size_t(m_form.tail.size()));
    }

    // For a row longer than an output block.
    void slowRow(QByteArrayView name, QByteArrayView mirror, QByteArrayView sizeText)
    {
        for (const RowForm::Step &step : m_form.steps) {
            m_out.put(step.fixed);
            m_out.put(step.value == Token::Kind::File    ? name
                      : step.value == Token::Kind::Drive ? mirror
                                                         : sizeText);
        }
        m_out.put(m_form.tail);
    }

    void enterMirror(QByteArrayView line, QByteArrayView name);
    bool entry(QByteArrayView line);
    QStringView upperPath(QByteArrayView path, bool utf8);
    QByteArrayView utf8From1252(QByteArrayView bytes);

    const ListRequest &m_request;
    const Templates &m_templates;
    std::vector<Filter> m_filters;
    Output m_out;
    SizeText m_sizes;
    const RowForm m_form;
    size_t m_valueCounts[3] = {0, 0, 0}; // how often a row holds the file, drive and size
    std::optional<RowSorter> m_sorter;
    bool m_foldedKeys = false; // the sorter wants folded mirror names

    bool m_included = false;
    QString m_mirror;
    // Every mirror met so far, in UTF-8; sorted rows refer to them by number.
    std::vector<QByteArray> m_mirrorNames;
    QByteArray m_mirrorFolded;
    std::vector<char16_t> m_upper; // reused for every path a filter looks at
    QByteArray m_converted;        // reused for names in Windows-1252
    qint64 m_rows = 0;
    qint64 m_damaged = 0;
};

void ListWriter::enterMirror(QByteArrayView line, QByteArrayView name)
{
    QByteArray utf8;
    if (isAscii(name)) {
        m_mirror = QString::fromLatin1(name);
        utf8 = name.toByteArray();
    } else if (isValidUtf8(line)) {
        m_mirror = QString::fromUtf8(name);
        utf8 = name.toByteArray();
    } else {
        m_mirror = decodeWindows1252(name);
        utf8 = m_mirror.toUtf8();
    }
    if (m_foldedKeys)
        m_mirrorFolded = RowSorter::folded(utf8);
    m_mirrorNames.push_back(std::move(utf8));
}

// The entry path as the filters see it: decoded like the line, each code point upper-cased as
// upperCase() does it.
QStringView ListWriter::upperPath(QByteArrayView path, bool utf8)
{
    m_upper.resize(size_t(path.size()) * 2);
    char16_t *d = m_upper.data();
    const auto *u = reinterpret_cast<const unsigned char *>(path.data());
    const qsizetype n = path.size();
    const auto put = [&d](char32_t cp) {
        if (cp < 0x80) {
            *d++ = (cp >= 'a' && cp <= 'z') ? char16_t(cp - 32) : char16_t(cp);
            return;
        }
        const char32_t upper = QChar::toUpper(cp);
        if (upper > 0xFFFF) {
            *d++ = QChar::highSurrogate(upper);
            *d++ = QChar::lowSurrogate(upper);
        } else {
            *d++ = char16_t(upper);
        }
    };
    if (utf8) {
        for (qsizetype i = 0; i < n;)
            put(nextUtf8(u, i));
    } else {
        const std::array<char16_t, 256> &table = windows1252Table();
        for (qsizetype i = 0; i < n; ++i)
            put(table[u[i]]);
    }
    return QStringView(m_upper.data(), d - m_upper.data());
}

QByteArrayView ListWriter::utf8From1252(QByteArrayView bytes)
{
    // Windows-1252 decodes into the BMP only: at most three bytes a character.
    const std::array<char16_t, 256> &table = windows1252Table();
    m_converted.resize(bytes.size() * 3);
    char *d = m_converted.data();
    for (const char c : bytes)
        d = putUtf8(d, table[static_cast<unsigned char>(c)]);
    return QByteArrayView(m_converted.constData(), d - m_converted.constData());
}

// False only when memory for sorted rows ran out.
bool ListWriter::entry(QByteArrayView line)
{
    const qsizetype slash = line.indexOf('/');
    const QByteArrayView path = slash < 0 ? line : line.first(slash);
    const QByteArrayView sizeField = slash < 0 ? QByteArrayView() : line.sliced(slash + 1);
    // A line is decoded as a whole: UTF-8 when all of it is valid UTF-8.
    const bool utf8 = isAscii(line) || isValidUtf8(line);
    QStringView upper;
    bool upperDone = false;
    // The values are made for the first row of the entry, if it has one.
    bool valuesDone = false;
    QByteArrayView name;
    QByteArrayView sizeText;
    for (const Filter &filter : m_filters) {
        if (!filter.matchesAll) {
            if (!upperDone) {
                upper = upperPath(path, utf8);
                upperDone = true;
            }
            if (!filter.pattern.matches(upper))
                continue;
        }
        if (!valuesDone) {
            sizeText = m_sizes.format(sizeField);
            if (sizeText.isEmpty()) {
                ++m_damaged;
                return true;
            }
            name = fileNameOf(path);
            if (!utf8)
                name = utf8From1252(name);
            valuesDone = true;
        }
        ++m_rows;
        if (!m_sorter) {
            row(name, m_mirrorNames.back(), sizeText);
            continue;
        }
        if (!m_sorter->add(name, quint32(m_mirrorNames.size() - 1), m_mirrorNames.back(),
                           m_mirrorFolded, sizeText))
            return false;
    }
    return true;
}

ListOutcome ListWriter::run(LineReader &reader, qint64 databaseBytes,
                            const std::function<bool()> &atMirror,
                            const std::function<bool(QStringView)> &inScope)
{
    ListOutcome outcome;
    if (m_request.sorted) {
        m_sorter.emplace(m_request.collation, m_templates.tokens);
        m_foldedKeys = !m_sorter->usesCollator();
        if (!m_sorter->reserve(databaseBytes))
            return failure(Slot::ListOutputFailed, m_request.outputPath, ENOMEM);
    }
    const QByteArrayView formatLine(kFormatLine);
    const QByteArrayView endLine(kEndLine);
    bool firstLine = true;
    QByteArrayView line;
    LineReader::Result result;
    while ((result = reader.next(line)) == LineReader::Result::Line) {
        if (firstLine) {
            firstLine = false;
            if (m_request.requireFormatLine && line != formatLine)
                return failure(Slot::NotADatabase, m_request.databasePath);
        }
        // Only a line that begins with "<" can be a mirror header or the end line.
        if (!line.isEmpty() && line.front() == '<') {
            const qsizetype slash = line.indexOf('/');
            const QByteArrayView head = slash < 0 ? line : line.first(slash);
            if (isHeaderShaped(head)) {
                if (!atMirror()) {
                    outcome.cancelled = true;
                    break;
                }
                enterMirror(line, head.sliced(1, head.size() - 2));
                m_included = inScope(m_mirror);
                continue;
            }
            if (line == endLine)
                continue;
        } else if (line == formatLine) {
            continue;
        }
        // Entries before the first header belong to no mirror and are never included.
        if (!m_included)
            continue;
        if (!entry(line))
            return failure(Slot::ListOutputFailed, m_request.outputPath, ENOMEM);
        if (!m_out.ok())
            break;
    }
    if (result == LineReader::Result::Failed)
        return failure(Slot::ListDatabaseUnreadable, m_request.databasePath, reader.systemError());
    if (firstLine && m_request.requireFormatLine)
        return failure(Slot::NotADatabase, m_request.databasePath);
    if (m_sorter && m_out.ok()) {
        const bool written =
            m_sorter->write([this](QByteArrayView name, quint32 mirror, QByteArrayView size) {
                row(name, m_mirrorNames[mirror], size);
            });
        if (!written)
            return failure(Slot::ListOutputFailed, m_request.outputPath, ENOMEM);
    }
    outcome.rows = m_rows;
    outcome.damagedEntries = m_damaged;
    return outcome;
}

} // namespace

ListOutcome makeList(const ListRequest &request, const std::function<bool()> &atMirror,
                     const std::function<bool(QStringView mirror)> &inScope)
{
    ListOutcome outcome;
    const QString pagePath = request.pageTemplatePath.isEmpty()
                                 ? dataPath(QLatin1StringView(kListPageTemplate))
                                 : request.pageTemplatePath;
    const QString rowPath = request.rowTemplatePath.isEmpty()
                                ? dataPath(QLatin1StringView(kListRowTemplate))
                                : request.rowTemplatePath;
    const std::optional<Templates> templates = readTemplates(pagePath, rowPath, outcome);
    if (!templates)
        return outcome;

    std::vector<Filter> filters;
    filters.reserve(size_t(request.filters.size()));
    for (const QString &filter : request.filters) {
        std::optional<Filter> compiled = compileFilter(filter);
        if (!compiled)
            return failure(Slot::ListInvalidFilter, filter);
        filters.push_back(std::move(*compiled));
    }

    if (request.outputPath.isEmpty())
        return failure(Slot::ListOutputFailed, request.outputPath, ENOENT);
    AtomicFile file(request.outputPath);
    if (!file.open())
        return failure(Slot::ListOutputFailed, request.outputPath, file.systemError());
    LineReader reader;
    if (!reader.open(request.databasePath))
        return failure(Slot::ListDatabaseUnreadable, request.databasePath, reader.systemError());
    struct stat info;
    const qint64 databaseBytes =
        ::stat(QFile::encodeName(request.databasePath).constData(), &info) == 0 ? info.st_size : 0;

    ListWriter writer(request, *templates, std::move(filters), file);
    writer.output().item(templates->opening);
    writer.heading();
    outcome = writer.run(reader, databaseBytes, atMirror, inScope);
    reader.close();
    if (!outcome.ok())
        return outcome; // the unfinished file goes with `file`
    writer.output().item(templates->closing);
    if (!writer.output().flush() || !file.commit()) {
        const int error = file.systemError();
        file.discard();
        return failure(Slot::ListOutputFailed, request.outputPath, error);
    }
    return outcome;
}

QString listSizeText(qint64 bytes, const QLocale &locale)
{
    return quotientText(bytes, kListSizeUnit, 2, locale);
}

} // namespace orvane
