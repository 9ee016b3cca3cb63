#include "browse/mirrortree.h"

#include "database/databaseformat.h"
#include "database/linereader.h"
#include "database/textcodec.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace orvane {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this an array lives on the ordinary heap: a huge page for a test's ten nodes would
// waste memory for nothing.
constexpr std::size_t kMapFrom = std::size_t(1) << 20;

// Anonymous memory aligned to a huge page, so the kernel can back it with huge pages.
void *mapHuge(std::size_t bytes)
{
    const std::size_t padded = bytes + kHugePage;
    void *raw = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + padded;
    if (end > aligned + bytes)
        ::munmap(reinterpret_cast<void *>(aligned + bytes), end - (aligned + bytes));
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void *>(aligned), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void *>(aligned);
}

std::size_t roundUpToHugePage(std::size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

quint64 mixBits(quint64 x)
{
    x ^= x >> 32;
    x *= 0xd6e8feb86659fd93ULL;
    x ^= x >> 32;
    x *= 0xd6e8feb86659fd93ULL;
    x ^= x >> 32;
    return x;
}

// Hash of a name under a parent. Eight bytes at a time: names are short and this runs once or
// twice per entry line.
quint32 nameHash(int parent, const char *name, std::size_t length)
{
    quint64 h = (quint64(quint32(parent)) << 32 | quint32(length)) * 0x9E3779B97F4A7C15ULL;
    while (length >= 8) {
        quint64 word;
        std::memcpy(&word, name, 8);
        h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
        name += 8;
        length -= 8;
    }
    if (length > 0) {
        quint64 word = 0;
        std::memcpy(&word, name, length);
        h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
    }
    return quint32(mixBits(h) >> 32);
}

std::size_t commonPrefixLength(const char *a, std::size_t aLength, const char *b,
                               std::size_t bLength)
{
    const std::size_t n = std::min(aLength, bLength);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 x;
        quint64 y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            return i + std::size_t(__builtin_ctzll(x ^ y) / 8);
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

bool hasHighByte(quint64 word)
{
    return (word & 0x8080808080808080ULL) != 0;
}

// The same test as isValidUtf8(), but it goes back to eight bytes at a time after each
// multi-byte character: names with an accent here and there are the common case, and the
// whole line has to be checked to know how to read it.
bool isUtf8(const char *text, std::size_t length)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    std::size_t i = 0;
    for (;;) {
        for (quint64 word; i + 8 <= length; i += 8) {
            std::memcpy(&word, p + i, 8);
            if (hasHighByte(word))
                break;
        }
        while (i < length && p[i] < 0x80)
            ++i;
        if (i == length)
            return true;
        const unsigned char c = p[i];
        int extra;
        char32_t least;
        char32_t code;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            least = 0x80;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            least = 0x800;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            least = 0x10000;
            code = c & 0x07;
        } else {
            return false;
        }
        if (length - i <= std::size_t(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = p[i + std::size_t(k)];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += std::size_t(extra) + 1;
    }
}

// Into a buffer that is reused from line to line, as files written on Windows may hold such
// lines by the million.
void windows1252ToUtf8(const char *text, std::size_t length, std::string &out)
{
    // The code points of 0x80 to 0x9F, taken once from the program's own decoder.
    static const std::array<char16_t, 32> high = [] {
        QByteArray bytes;
        for (int c = 0x80; c < 0xA0; ++c)
            bytes.append(char(c));
        const QString decoded = decodeWindows1252(bytes);
        std::array<char16_t, 32> table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = decoded[qsizetype(i)].unicode();
        return table;
    }();
    out.clear();
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const char16_t code = c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c);
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
}

} // namespace

template <class T> MirrorTree::Array<T>::~Array()
{
    release();
}

template <class T>
MirrorTree::Array<T>::Array(Array &&other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity),
      m_mappedBytes(other.m_mappedBytes)
{
    other.m_data = nullptr;
    other.m_size = other.m_capacity = other.m_mappedBytes = 0;
}

template <class T> MirrorTree::Array<T> &MirrorTree::Array<T>::operator=(Array &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        m_mappedBytes = other.m_mappedBytes;
        other.m_data = nullptr;
        other.m_size = other.m_capacity = other.m_mappedBytes = 0;
    }
    return *this;
}

template <class T> void MirrorTree::Array<T>::release()
{
    if (m_mappedBytes)
        ::munmap(m_data, m_mappedBytes);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = m_capacity = m_mappedBytes = 0;
}

template <class T> void MirrorTree::Array<T>::reserve(std::size_t count)
{
    if (count <= m_capacity)
        return;
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kMapFrom) {
        // Still on the heap, so the old memory is too.
        void *bigger = std::realloc(m_data, bytes);
        if (!bigger)
            throw std::bad_alloc();
        m_data = static_cast<T *>(bigger);
        m_capacity = count;
        return;
    }
    const std::size_t mapped = roundUpToHugePage(bytes);
    T *bigger = static_cast<T *>(mapHuge(mapped));
    if (m_size)
        std::memcpy(bigger, m_data, m_size * sizeof(T));
    const std::size_t size = m_size;
    release();
    m_data = bigger;
    m_size = size;
    m_capacity = mapped / sizeof(T);
    m_mappedBytes = mapped;
}

template <class T> void MirrorTree::Array<T>::assignZeroed(std::size_t count)
{
    release();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kMapFrom) {
        m_data = static_cast<T *>(std::calloc(count ? count : 1, sizeof(T)));
        if (!m_data)
            throw std::bad_alloc();
        m_capacity = count;
    } else {
        // Fresh anonymous memory reads as zeros already.
        m_mappedBytes = roundUpToHugePage(bytes);
        m_data = static_cast<T *>(mapHuge(m_mappedBytes));
        m_capacity = m_mappedBytes / sizeof(T);
    }
    m_size = count;
}

// Builds a tree from the entry lines of its mirror, one line at a time.
class MirrorTreeBuilder
{
public:
    MirrorTreeBuilder(MirrorTree &tree, qint64 bytesLeft);
    void addEntry(QByteArrayView line, QByteArrayView path);
    void finish();

private:
    int findOrAdd(int parent, const char *name, std::size_t length, MirrorTree::Kind kind);
    int addNode(int parent, std::size_t nameOffset, std::size_t length, MirrorTree::Kind kind,
                quint32 hash);
    void stageFile(int parent, const char *name, std::size_t length);
    void addStagedFile();
    void addStagedFiles();
    void insertSlot(quint64 slot);
    void growSlots();

    MirrorTree &m_tree;
    // The count of each node's children so far, then, in finish(), where they begin.
    MirrorTree::Array<qint32> m_childCounts;
    std::size_t m_slotsUsed = 0;
    std::string m_decoded; // a Windows-1252 path, as UTF-8
    // The previous line's folder part and its folder nodes, outermost first: lines of one
    // folder follow each other, so most lines find all their folders here without a lookup.
    std::string m_lastFolders;
    std::vector<int> m_lastChain;
    // Files whose names are in the arena already and whose slots are being fetched into the
    // cache while the next lines are read; they are added in order, before any other node.
    struct StagedFile
    {
        int parent;
        quint32 length;
        std::size_t nameOffset;
        quint32 hash;
    };
    static constexpr std::size_t kStaged = 16;
    std::array<StagedFile, kStaged> m_staged{};
    std::size_t m_stagedFirst = 0;
    std::size_t m_stagedCount = 0;
};

MirrorTreeBuilder::MirrorTreeBuilder(MirrorTree &tree, qint64 bytesLeft) : m_tree(tree)
{
    // An entry line takes some 40 bytes or more, so this rarely has to grow; memory that is
    // reserved but never written costs nothing.
    const auto lines = std::size_t(std::clamp<qint64>(bytesLeft / 40, 16, qint64(1) << 26));
    m_tree.m_nodes.reserve(lines + 16);
    m_tree.m_kinds.reserve(lines + 16);
    m_tree.m_row.reserve(lines + 16);
    m_childCounts.reserve(lines + 17);
    m_tree.m_names.reserve(std::size_t(std::clamp<qint64>(bytesLeft / 2, 256, qint64(1) << 32)));
    // The root came with the tree; it has no slot, as no lookup can reach it.
    m_childCounts.push_back(0);
    m_childCounts.push_back(0);
    // Slots are written all over, so every page of them is touched: size them for the lines
    // of one large mirror at most, and grow from there.
    std::size_t slots = 1024;
    while (slots * 3 < std::min<std::size_t>(lines, std::size_t(1) << 21) * 4)
        slots *= 2;
    m_tree.m_slots.assignZeroed(slots);
    m_tree.m_slotMask = slots - 1;
}

void MirrorTreeBuilder::insertSlot(quint64 slot)
{
    std::size_t i = std::size_t(slot >> 32) & m_tree.m_slotMask;
    while (m_tree.m_slots[i] != 0)
        i = (i + 1) & m_tree.m_slotMask;
    m_tree.m_slots[i] = slot;
}

void MirrorTreeBuilder::growSlots()
{
    MirrorTree::Array<quint64> old = std::move(m_tree.m_slots);
    const std::size_t count = (m_tree.m_slotMask + 1) * 2;
    m_tree.m_slots.assignZeroed(count);
    m_tree.m_slotMask = count - 1;
    for (std::size_t i = 0; i < old.size(); ++i)
        if (old[i] != 0)
            insertSlot(old[i]);
}

// The name is at `nameOffset` in the arena already.
int MirrorTreeBuilder::addNode(int parent, std::size_t nameOffset, std::size_t length,
                               MirrorTree::Kind kind, quint32 hash)
{
    const int node = int(m_tree.m_nodes.size());
    m_tree.m_nodes.push_back({parent, quint32(length), nameOffset});
    m_tree.m_kinds.push_back(kind);
    m_tree.m_row.push_back(m_childCounts[std::size_t(parent) + 1]++);
    m_childCounts.push_back(0);
    // Linear probing stays short up to three quarters full.
    if (++m_slotsUsed * 4 > (m_tree.m_slotMask + 1) * 3)
        growSlots();
    insertSlot(quint64(hash) << 32 | quint32(node + 1));
    return node;
}

int MirrorTreeBuilder::findOrAdd(int parent, const char *name, std::size_t length,
                                 MirrorTree::Kind kind)
{
    addStagedFiles();
    const quint32 hash = nameHash(parent, name, length);
    const int found = m_tree.lookUp(parent, name, length, hash);
    if (found != MirrorTree::kNoNode)
        return found;
    const std::size_t offset = m_tree.m_names.size();
    if (length)
        std::memcpy(m_tree.m_names.grow(length), name, length);
    return addNode(parent, offset, length, kind, hash);
}

// Nearly every file is new, so its slot is a cache miss; staging files hides that behind the
// reading of the next lines.
void MirrorTreeBuilder::stageFile(int parent, const char *name, std::size_t length)
{
    if (m_stagedCount == kStaged)
        addStagedFile();
    const std::size_t offset = m_tree.m_names.size();
    if (length)
        std::memcpy(m_tree.m_names.grow(length), name, length);
    const quint32 hash = nameHash(parent, name, length);
    __builtin_prefetch(&m_tree.m_slots[hash & m_tree.m_slotMask]);
    m_staged[(m_stagedFirst + m_stagedCount++) % kStaged] = {parent, quint32(length), offset, hash};
}

// Adds the oldest staged file.
void MirrorTreeBuilder::addStagedFile()
{
    const StagedFile file = m_staged[m_stagedFirst];
    m_stagedFirst = (m_stagedFirst + 1) % kStaged;
    --m_stagedCount;
    // A key that exists already adds nothing; its name stays in the arena unless it is last.
    if (m_tree.lookUp(file.parent, m_tree.m_names.data() + file.nameOffset, file.length,
                      file.hash) != MirrorTree::kNoNode) {
        if (file.nameOffset + file.length == m_tree.m_names.size())
            m_tree.m_names.shrink(file.nameOffset);
        return;
    }
    addNode(file.parent, file.nameOffset, file.length, MirrorTree::Kind::File, file.hash);
}

void MirrorTreeBuilder::addStagedFiles()
{
    while (m_stagedCount > 0)
        addStagedFile();
}

void MirrorTreeBuilder::addEntry(QByteArrayView line, QByteArrayView path)
{
    using Kind = MirrorTree::Kind;
    const char *p = path.data();
    std::size_t n = std::size_t(path.size());
    // Names are kept as UTF-8, so a folder reads the same from a UTF-8 line and a
    // Windows-1252 one.
    if (!isUtf8(line.data(), std::size_t(line.size()))) {
        windows1252ToUtf8(p, n, m_decoded);
        p = m_decoded.data();
        n = m_decoded.size();
    }
    const auto *firstSlash = static_cast<const char *>(std::memchr(p, '\\', n));
    if (!firstSlash) {
        // A path without any "\" is a file name by itself, under the root.
        stageFile(MirrorTree::root(), p, n);
        m_lastChain.clear();
        return;
    }
    const char *lastSlash = static_cast<const char *>(memrchr(p, '\\', n));
    int current = MirrorTree::root();
    if (lastSlash > firstSlash) {
        // The components before the first "\" (the drive's ":") and after the last (the file)
        // are not folders.
        const char *folders = firstSlash + 1;
        const auto length = std::size_t(lastSlash - folders);
        if (!m_lastChain.empty() && length == m_lastFolders.size() &&
            std::memcmp(folders, m_lastFolders.data(), length) == 0) {
            stageFile(m_lastChain.back(), lastSlash + 1, std::size_t(p + n - lastSlash - 1));
            return;
        }
        const std::size_t same =
            m_lastChain.empty()
                ? 0
                : commonPrefixLength(folders, length, m_lastFolders.data(), m_lastFolders.size());
        bool reusing = !m_lastChain.empty();
        std::size_t depth = 0;
        std::size_t start = 0;
        for (;;) {
            const auto *slash =
                static_cast<const char *>(std::memchr(folders + start, '\\', length - start));
            const std::size_t end = slash ? std::size_t(slash - folders) : length;
            // A folder of the previous line serves when all bytes up to its end agree and it
            // ends there too.
            if (reusing && depth < m_lastChain.size() && end <= same &&
                (end == m_lastFolders.size() || m_lastFolders[end] == '\\')) {
                current = m_lastChain[depth];
            } else {
                if (reusing) {
                    m_lastChain.resize(depth);
                    reusing = false;
                }
                current = findOrAdd(current, folders + start, end - start, Kind::Folder);
                m_lastChain.push_back(current);
            }
            ++depth;
            if (end == length)
                break;
            start = end + 1;
        }
        if (reusing)
            m_lastChain.resize(depth);
        m_lastFolders.assign(folders, length);
    } else {
        m_lastChain.clear();
    }
    const char *file = lastSlash + 1;
    stageFile(current, file, std::size_t(p + n - file));
}

void MirrorTreeBuilder::finish()
{
    addStagedFiles();
    const std::size_t count = m_tree.m_nodes.size();
    // Entry n + 1 holds node n's child count; summed up, entry n is where n's children begin.
    for (std::size_t i = 1; i <= count; ++i)
        m_childCounts[i] += m_childCounts[i - 1];
    qint32 *children = m_tree.m_children.grow(count - 1);
    for (std::size_t node = 1; node < count; ++node) {
        const qint32 parent = m_tree.m_nodes[node].parent;
        children[m_childCounts[std::size_t(parent)] + m_tree.m_row[node]] = qint32(node);
    }
    m_tree.m_firstChild = std::move(m_childCounts);
}

MirrorTree::MirrorTree(const QString &mirrorName) : m_mirrorName(mirrorName)
{
    const QByteArray name = mirrorName.toUtf8();
    if (!name.isEmpty())
        std::memcpy(m_names.grow(std::size_t(name.size())), name.constData(),
                    std::size_t(name.size()));
    m_nodes.push_back({kNoNode, quint32(name.size()), 0});
    m_kinds.push_back(Kind::Mirror);
    m_row.push_back(0);
    m_firstChild.push_back(0);
    m_firstChild.push_back(0);
}

int MirrorTree::size() const
{
    return int(m_nodes.size());
}

int MirrorTree::parent(int node) const
{
    return node >= 0 && node < size() ? m_nodes[std::size_t(node)].parent : kNoNode;
}

int MirrorTree::childCount(int node) const
{
    if (node < 0 || node >= size())
        return 0;
    return m_firstChild[std::size_t(node) + 1] - m_firstChild[std::size_t(node)];
}

int MirrorTree::child(int node, int row) const
{
    if (row < 0 || row >= childCount(node))
        return kNoNode;
    return m_children[std::size_t(m_firstChild[std::size_t(node)] + row)];
}

int MirrorTree::row(int node) const
{
    return node >= 0 && node < size() ? m_row[std::size_t(node)] : 0;
}

MirrorTree::Kind MirrorTree::kind(int node) const
{
    return m_kinds[std::size_t(node)];
}

QByteArrayView MirrorTree::name(int node) const
{
    const Node &n = m_nodes[std::size_t(node)];
    return QByteArrayView(m_names.data() + n.nameOffset, qsizetype(n.nameLength));
}

QString MirrorTree::text(int node) const
{
    if (node == root())
        return m_mirrorName;
    return QString::fromUtf8(name(node));
}

QString MirrorTree::key(int node) const
{
    if (node < 0 || node >= size())
        return {};
    std::vector<int> path;
    for (int n = node; n != root(); n = parent(n))
        path.push_back(n);
    QString out = m_mirrorName;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        out += u'\\' + text(*it);
    return out;
}

int MirrorTree::lookUp(int parent, const char *name, std::size_t length, quint32 hash) const
{
    std::size_t i = hash & m_slotMask;
    for (;;) {
        const quint64 slot = m_slots[i];
        if (slot == 0)
            return kNoNode;
        if (quint32(slot >> 32) == hash) {
            const int node = int(quint32(slot)) - 1;
            const Node &n = m_nodes[std::size_t(node)];
            if (n.parent == parent && n.nameLength == length &&
                std::memcmp(m_names.data() + n.nameOffset, name, length) == 0)
                return node;
        }
        i = (i + 1) & m_slotMask;
    }
}

int MirrorTree::find(QStringView key) const
{
    if (size() == 0 || !key.startsWith(m_mirrorName))
        return kNoNode;
    QStringView rest = key.sliced(m_mirrorName.size());
    if (rest.isEmpty())
        return root();
    if (rest.front() != u'\\' || m_slots.size() == 0)
        return kNoNode;
    rest = rest.sliced(1);
    int node = root();
    QByteArray name;
    for (;;) {
        const qsizetype slash = rest.indexOf(u'\\');
        const QStringView part = slash < 0 ? rest : rest.first(slash);
        // A lone surrogate has no UTF-8 form; no name read from a file holds one.
        if (!part.isValidUtf16())
            return kNoNode;
        name = part.toUtf8();
        const auto length = std::size_t(name.size());
        node = lookUp(node, name.constData(), length, nameHash(node, name.constData(), length));
        if (node == kNoNode || slash < 0)
            return node;
        rest = rest.sliced(slash + 1);
    }
}

MirrorTreeOutcome buildMirrorTree(const QString &databasePath, const QString &name)
{
    MirrorTreeOutcome out{MirrorTree(name)};
    LineReader reader;
    if (!reader.open(databasePath)) {
        out.readFailed = true;
        out.systemError = reader.systemError();
        return out;
    }
    auto failed = [&out, &reader] {
        // A line too long to hold is no line of a database; the reading just ends there.
        if (reader.failure() != LineReader::Failure::LineTooLong) {
            out.readFailed = true;
            out.systemError = reader.systemError();
        }
        return std::move(out);
    };

    QByteArrayView line;
    LineReader::Result result = reader.next(line);
    if (result == LineReader::Result::End) {
        out.notADatabase = true;
        return out;
    }
    if (result == LineReader::Result::Failed) {
        out.notADatabase = true;
        return failed();
    }
    out.notADatabase = line != QByteArrayView(kFormatLine);

    // Only a line that begins with "<" can be the header or the end line.
    const QString header = headerFor(name);
    for (;;) {
        if (!line.isEmpty() && line.front() == '<') {
            if (line == QByteArrayView(kEndLine))
                return out;
            if (decodeLine(line) == header)
                break;
        }
        result = reader.nextStartingWith('<', line);
        if (result == LineReader::Result::End)
            return out;
        if (result == LineReader::Result::Failed)
            return failed();
    }
    out.headerFound = true;

    try {
        MirrorTreeBuilder builder(out.tree,
                                  QFileInfo(databasePath).size() - reader.bytesConsumed());
        for (;;) {
            result = reader.next(line);
            if (result != LineReader::Result::Line || line == QByteArrayView(kEndLine))
                break;
            const QByteArrayView path = splitEntry(line).path;
            // The next mirror's header: the text before the first "/" is header-shaped.
            if (isHeaderShaped(path))
                break;
            builder.addEntry(line, path);
        }
        builder.finish();
    } catch (const std::bad_alloc &) {
        // A mirror too large for memory is reported like a file that cannot be read.
        out.tree = MirrorTree(name);
        out.readFailed = true;
        out.systemError = ENOMEM;
        return out;
    }
    if (result == LineReader::Result::Failed)
        return failed();
    return out;
}

template class MirrorTree::Array<char>;
template class MirrorTree::Array<MirrorTree::Node>;
template class MirrorTree::Array<MirrorTree::Kind>;
template class MirrorTree::Array<qint32>;
template class MirrorTree::Array<quint64>;

} // namespace orvane
