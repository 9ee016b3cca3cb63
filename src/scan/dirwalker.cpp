#include "scan/dirwalker.h"

#include "database/atomicfile.h"
#include "database/textcodec.h"
#include "scan/filepattern.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
// AT_NO_AUTOMOUNT: looking at an automount point must not mount a network share.
constexpr int kStatFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
// Below the malloc threshold for mmap: page faults are what a walk cannot afford.
constexpr size_t kDirBufferSize = 64 * 1024;
constexpr qint64 kAskEvery = 1000;
constexpr qsizetype kLeftOutPathsKept = 10;
// Folders this deep keep their descriptor only while they open a subfolder and reopen it by
// name for the next one, so a tree of any depth stays within the descriptor limit. Shallower
// folders keep theirs until their files are written, for the threads that read the sizes.
constexpr size_t kHeldDepth = 64;
// Files per share of size reading: small enough to split a folder between threads, large
// enough that handing a share over costs little beside its stat calls.
constexpr size_t kShareFiles = 16;

// Entry::size of a file before its stat, or when the stat found something else.
constexpr qint64 kSizeUnread = -1;
constexpr qint64 kStatFailed = -2;
constexpr qint64 kNotAFile = -3;

// One name of a folder. The bytes sit in the folder's arena as the name, a NUL (for openat)
// and the sort key: the name upper-cased and written as UTF-8, whose byte order is code point
// order.
struct Entry
{
    size_t name = 0;
    quint32 nameLength = 0;
    quint32 keyLength = 0;
    qint64 size = kSizeUnread; // files
    dev_t dev = 0;             // folders: checked when a folder is reopened
    ino_t ino = 0;
};

void cpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Reads the sizes of some files of one folder. Its state moves Idle -> Queued -> Taken -> Done;
// whoever takes it from Queued does the work, so the walk can do a share itself instead of
// waiting for a thread that has not got to it yet.
struct Share
{
    enum State : int { Idle, Queued, Taken, Done };
    std::atomic<int> state{Idle};
    int fd = -1;
    const char *arena = nullptr;
    Entry *begin = nullptr;
    Entry *end = nullptr;

    bool take()
    {
        int expected = Queued;
        return state.compare_exchange_strong(expected, Taken, std::memory_order_acquire);
    }

    void readSizes()
    {
        struct stat st;
        for (Entry *e = begin; e != end; ++e) {
            if (e->size != kSizeUnread)
                continue;
            if (::fstatat(fd, arena + e->name, &st, kStatFlags) != 0)
                e->size = kStatFailed;
            else
                e->size = S_ISREG(st.st_mode) ? qint64(st.st_size) : kNotAFile;
        }
        state.store(Done, std::memory_order_release);
    }
};

// Threads that read file sizes while the walk goes on: the stat calls are most of a walk's
// time, and the kernel answers them in parallel. Shares go through a ring that only the walk
// fills, so handing one over costs no system call; a thread that finds nothing waits a moment
// before it sleeps, so the walk seldom has to wake one. A share's data is written before it
// is queued and read only after it is taken, so a stale pointer in the ring (to a share that
// the walk did itself and has since refilled) does no harm.
class SizeReaders
{
public:
    explicit SizeReaders(unsigned threads) : m_threadCount(threads) {}

    ~SizeReaders()
    {
        m_stop.store(true);
        m_bell.fetch_add(1);
        m_bell.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    SizeReaders(const SizeReaders &) = delete;
    SizeReaders &operator=(const SizeReaders &) = delete;

    // A share that does not fit stays queued for the walk to do itself.
    void post(const std::vector<std::unique_ptr<Share>> &shares, size_t count)
    {
        if (!m_started) {
            m_started = true;
            // Without threads every share stays queued and the walk does it: slower, not wrong.
            try {
                for (unsigned i = 0; i < m_threadCount; ++i)
                    m_threads.emplace_back([this] { work(); });
            } catch (const std::system_error &) {
            }
        }
        size_t tail = m_tail.load(std::memory_order_relaxed);
        const size_t head = m_head.load(std::memory_order_acquire);
        for (size_t i = 0; i < count && tail - head < kRingSize; ++i, ++tail)
            m_ring[tail % kRingSize].store(shares[i].get(), std::memory_order_relaxed);
        m_tail.store(tail, std::memory_order_release);
        // Pairs with the fence in work(): either the sleeper sees the new tail or this sees it.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (m_sleepers.load(std::memory_order_relaxed) > 0) {
            m_bell.fetch_add(1, std::memory_order_relaxed);
            m_bell.notify_all();
        }
    }

private:
    static constexpr size_t kRingSize = 4096;

    Share *next()
    {
        size_t head = m_head.load(std::memory_order_acquire);
        for (;;) {
            if (head == m_tail.load(std::memory_order_acquire))
                return nullptr;
            Share *share = m_ring[head % kRingSize].load(std::memory_order_relaxed);
            if (m_head.compare_exchange_weak(head, head + 1, std::memory_order_acq_rel))
                return share;
        }
    }

    void work()
    {
        while (!m_stop.load(std::memory_order_relaxed)) {
            Share *share = nullptr;
            for (int spin = 0; spin < kSpins && !share; ++spin) {
                share = next();
                if (!share)
                    cpuPause();
            }
            if (share) {
                if (share->take())
                    share->readSizes();
                continue;
            }
            const unsigned bell = m_bell.load(std::memory_order_relaxed);
            m_sleepers.fetch_add(1, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (m_head.load(std::memory_order_relaxed) == m_tail.load(std::memory_order_relaxed) &&
                !m_stop.load(std::memory_order_relaxed))
                m_bell.wait(bell);
            m_sleepers.fetch_sub(1, std::memory_order_relaxed);
        }
    }

    static constexpr int kSpins = 1000;

    const unsigned m_threadCount;
    bool m_started = false;
    std::vector<std::thread> m_threads;
    std::unique_ptr<std::atomic<Share *>[]> m_ring =
        std::make_unique<std::atomic<Share *>[]>(kRingSize);
    std::atomic<size_t> m_head{0};
    std::atomic<size_t> m_tail{0};
    std::atomic<int> m_sleepers{0};
    std::atomic<unsigned> m_bell{0};
    std::atomic<bool> m_stop{false};
};

struct Frame
{
    int fd = -1;
    std::string arena;
    std::vector<Entry> folders;                 // sorted; the walk is at folders[nextFolder - 1]
    std::vector<Entry> files;                   // sorted
    std::vector<std::unique_ptr<Share>> shares; // reused; the first shareCount are this folder's
    size_t shareCount = 0;
    size_t nextFolder = 0;
    size_t lineLength = 0; // the folder's ":\...\" prefix in Walker::m_line
    size_t pathLength = 0; // the folder's "a/b/" below the root in Walker::m_path

    const char *nameOf(const Entry &e) const { return arena.data() + e.name; }
};

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

void appendDecimal(std::string &out, quint64 value)
{
    char digits[20];
    char *end = digits + sizeof digits;
    char *p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(p, size_t(end - p));
}

// Case first, so "a" and "A" sit together; the bytes settle ties, so the order never depends
// on the order the filesystem lists names in.
struct ByKeyThenBytes
{
    const char *base;
    bool operator()(const Entry &a, const Entry &b) const
    {
        const char *ka = base + a.name + a.nameLength + 1;
        const char *kb = base + b.name + b.nameLength + 1;
        int c = std::memcmp(ka, kb, std::min(a.keyLength, b.keyLength));
        if (c != 0)
            return c < 0;
        if (a.keyLength != b.keyLength)
            return a.keyLength < b.keyLength;
        c = std::memcmp(base + a.name, base + b.name, std::min(a.nameLength, b.nameLength));
        if (c != 0)
            return c < 0;
        return a.nameLength < b.nameLength;
    }
};

class Walker
{
public:
    Walker(const QString &root, const FilePattern &pattern, AtomicFile &listing,
           const std::function<bool(qint64)> &keepGoing)
        : m_root(root), m_pattern(pattern), m_listing(listing), m_keepGoing(keepGoing)
    {
        // The same table decodeLine uses, taken from it rather than copied.
        char high[32];
        for (int i = 0; i < 32; ++i)
            high[i] = char(0x80 + i);
        const QString decoded = decodeWindows1252(QByteArrayView(high, 32));
        for (int i = 0; i < 32; ++i)
            m_cp1252High[i] = decoded.at(i).unicode();
        // One core stays with the walk itself; a few helpers keep the stat calls going without
        // taking over a big machine the user is working on.
        const unsigned cores = std::thread::hardware_concurrency();
        if (cores > 1)
            m_readers = std::make_unique<SizeReaders>(std::min(cores - 1, 3u));
    }

    ~Walker()
    {
        // The threads may still be using the descriptors.
        m_readers.reset();
        for (const auto &frame : m_frames) {
            if (frame->fd >= 0)
                ::close(frame->fd);
        }
    }

    Walker(const Walker &) = delete;
    Walker &operator=(const Walker &) = delete;

    WalkReport run();

private:
    enum class Read { Done, Unlisted, Stop };

    Frame &frame(size_t depth);
    Read readFolder(Frame &f);
    void examine(Frame &f, const char *name, unsigned char type);
    bool addName(Frame &f, const char *name, size_t length, bool forMatching, Entry &e, bool &bad);
    static void sortFolder(Frame &f);
    void startSizes(Frame &f, size_t depth);
    static void awaitSizes(Frame &f);
    bool reopen(size_t depth);
    bool writeFiles(const Frame &f);
    void leaveOut(size_t pathLength, const char *name, size_t length);
    bool ask();

    const QString &m_root;
    const FilePattern &m_pattern;
    AtomicFile &m_listing;
    const std::function<bool(qint64)> &m_keepGoing;

    WalkReport m_report;
    std::vector<std::unique_ptr<Frame>> m_frames; // one per depth, reused by every folder there
    std::unique_ptr<std::uint64_t[]> m_dirBuffer{new std::uint64_t[kDirBufferSize / 8]};
    std::vector<char16_t> m_upper; // the name being matched, upper-cased
    std::string m_line;            // ":\" and the current folders joined by "\"
    std::string m_path;            // the current folders below the root joined by "/"
    char16_t m_cp1252High[32] = {};
    dev_t m_rootDevice = 0;
    qint64 m_sinceAsked = 0;
    std::unique_ptr<SizeReaders> m_readers;
};

Frame &Walker::frame(size_t depth)
{
    while (m_frames.size() <= depth)
        m_frames.push_back(std::make_unique<Frame>());
    return *m_frames[depth];
}

bool Walker::ask()
{
    m_sinceAsked = 0;
    if (!m_keepGoing || m_keepGoing(m_report.files))
        return true;
    m_report.cancelled = true;
    return false;
}

void Walker::leaveOut(size_t pathLength, const char *name, size_t length)
{
    ++m_report.leftOut;
    if (m_report.leftOutPaths.size() >= kLeftOutPathsKept)
        return;
    QString path = m_root;
    if (!path.endsWith(u'/'))
        path += u'/';
    // Each name is decoded on its own, as a listing line would be: one folder's name in
    // Windows-1252 must not spoil the others'.
    const QByteArrayView folders(m_path.data(), qsizetype(pathLength));
    for (qsizetype at = 0; at < folders.size();) {
        const qsizetype slash = folders.indexOf('/', at);
        path += decodeLine(folders.sliced(at, slash - at));
        path += u'/';
        at = slash + 1;
    }
    path += decodeLine(QByteArrayView(name, qsizetype(length)));
    m_report.leftOutPaths.append(path);
}

// Stores the name and its sort key in the folder's arena and, when `forMatching`, matches the
// upper-cased name and takes the name back out when it fails. Decoding follows decodeLine:
// UTF-8 when the whole name is valid UTF-8, else Windows-1252.
bool Walker::addName(Frame &f, const char *name, size_t length, bool forMatching, Entry &e,
                     bool &bad)
{
    const auto *p = reinterpret_cast<const unsigned char *>(name);
    bool ascii = true;
    bad = false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = p[i];
        ascii &= c < 0x80;
        bad |= c == '\\' || c == '\r' || c == '\n';
    }
    if (m_upper.size() < length)
        m_upper.resize(length);
    char16_t *upper = m_upper.data();
    size_t upperLength = 0;

    std::string &arena = f.arena;
    const size_t start = arena.size();
    arena.append(name, length);
    arena.push_back('\0');
    const size_t keyStart = arena.size();
    if (ascii) {
        arena.append(name, length);
        char *key = arena.data() + keyStart;
        for (size_t i = 0; i < length; ++i) {
            if (key[i] >= 'a' && key[i] <= 'z')
                key[i] = char(key[i] - 32);
        }
        if (forMatching) {
            for (size_t i = 0; i < length; ++i)
                upper[i] = char16_t(static_cast<unsigned char>(key[i]));
            upperLength = length;
        }
    } else {
        const bool utf8 = isValidUtf8(QByteArrayView(name, qsizetype(length)));
        for (size_t i = 0; i < length;) {
            char32_t c = p[i];
            if (!utf8) {
                if (c >= 0x80 && c < 0xA0)
                    c = m_cp1252High[c - 0x80];
                ++i;
            } else if (c < 0x80) {
                ++i;
            } else if (c < 0xE0) {
                c = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
                i += 2;
            } else if (c < 0xF0) {
                c = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
                i += 3;
            } else {
                c = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) |
                    (p[i + 3] & 0x3F);
                i += 4;
            }
            c = QChar::toUpper(c);
            appendUtf8(arena, c);
            if (!forMatching)
                continue;
            // Never more UTF-16 units than bytes: a four-byte sequence gives two.
            if (c >= 0x10000) {
                upper[upperLength++] = QChar::highSurrogate(c);
                upper[upperLength++] = QChar::lowSurrogate(c);
            } else {
                upper[upperLength++] = char16_t(c);
            }
        }
    }

    if (forMatching && !m_pattern.matchesUpperCased(QStringView(upper, qsizetype(upperLength)))) {
        arena.resize(start);
        return false;
    }
    e.name = start;
    e.nameLength = quint32(length);
    e.keyLength = quint32(arena.size() - keyStart);
    return true;
}

void Walker::sortFolder(Frame &f)
{
    const ByKeyThenBytes less{f.arena.data()};
    std::sort(f.folders.begin(), f.folders.end(), less);
    std::sort(f.files.begin(), f.files.end(), less);
}

// Files the name as a folder or a matching file, or passes it over.
void Walker::examine(Frame &f, const char *name, unsigned char type)
{
    // Links, FIFOs, devices and sockets need no stat to be passed over.
    if (type != DT_DIR && type != DT_REG && type != DT_UNKNOWN)
        return;
    const size_t length = std::strlen(name);
    const bool typeKnown = type != DT_UNKNOWN;
    struct stat st;
    if (type == DT_UNKNOWN) {
        if (::fstatat(f.fd, name, &st, kStatFlags) != 0) {
            leaveOut(f.pathLength, name, length);
            return;
        }
        if (S_ISDIR(st.st_mode))
            type = DT_DIR;
        else if (S_ISREG(st.st_mode))
            type = DT_REG;
        else
            return;
    } else if (type == DT_DIR) {
        if (::fstatat(f.fd, name, &st, kStatFlags) != 0) {
            leaveOut(f.pathLength, name, length);
            return;
        }
        // Replaced by something else since it was listed: not a folder of this walk.
        if (!S_ISDIR(st.st_mode))
            return;
    }

    Entry e;
    bool bad;
    if (type == DT_DIR) {
        // Another filesystem mounted here belongs to another drive.
        if (st.st_dev != m_rootDevice)
            return;
        addName(f, name, length, false, e, bad);
        e.dev = st.st_dev;
        e.ino = st.st_ino;
    } else {
        if (!addName(f, name, length, !m_pattern.matchesEverything(), e, bad))
            return;
    }
    if (bad) {
        f.arena.resize(e.name);
        leaveOut(f.pathLength, name, length);
        return;
    }
    if (type == DT_DIR) {
        f.folders.push_back(e);
        return;
    }
    // Regular files by their type get their stat later, maybe on another thread, and only when
    // the pattern takes them; an unknown type has had its stat already.
    if (!typeKnown)
        e.size = st.st_size;
    f.files.push_back(e);
}

void Walker::startSizes(Frame &f, size_t depth)
{
    f.shareCount = 0;
    if (!m_readers || depth >= kHeldDepth) {
        Share share;
        share.fd = f.fd;
        share.arena = f.arena.data();
        share.begin = f.files.data();
        share.end = f.files.data() + f.files.size();
        share.readSizes();
        return;
    }
    for (size_t at = 0; at < f.files.size(); at += kShareFiles) {
        if (f.shares.size() == f.shareCount)
            f.shares.push_back(std::make_unique<Share>());
        Share &share = *f.shares[f.shareCount++];
        // Done or Idle: no thread touches it until it is queued again.
        share.state.store(Share::Idle, std::memory_order_relaxed);
        share.fd = f.fd;
        share.arena = f.arena.data();
        share.begin = f.files.data() + at;
        share.end = f.files.data() + std::min(at + kShareFiles, f.files.size());
        share.state.store(Share::Queued, std::memory_order_release);
    }
    if (f.shareCount > 0)
        m_readers->post(f.shares, f.shareCount);
}

// The walk does whatever no thread has taken yet, then waits for the rest, which is at most a
// few stat calls away.
void Walker::awaitSizes(Frame &f)
{
    for (size_t i = 0; i < f.shareCount; ++i) {
        if (f.shares[i]->take())
            f.shares[i]->readSizes();
    }
    for (size_t i = 0; i < f.shareCount; ++i) {
        for (int spin = 0; f.shares[i]->state.load(std::memory_order_acquire) != Share::Done;
             ++spin) {
            if (spin < 1000)
                cpuPause();
            else
                std::this_thread::yield();
        }
    }
    f.shareCount = 0;
}

Walker::Read Walker::readFolder(Frame &f)
{
    f.arena.clear();
    f.folders.clear();
    f.files.clear();
    f.nextFolder = 0;
    char *buffer = reinterpret_cast<char *>(m_dirBuffer.get());
    for (;;) {
        const ssize_t got = ::getdents64(f.fd, buffer, kDirBufferSize);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Read::Unlisted;
        }
        for (ssize_t at = 0; at < got;) {
            const auto *d = reinterpret_cast<const struct dirent64 *>(buffer + at);
            at += d->d_reclen;
            const char *name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            if (++m_sinceAsked >= kAskEvery && !ask())
                return Read::Stop;
            examine(f, name, d->d_type);
        }
    }
    return Read::Done;
}

bool Walker::reopen(size_t depth)
{
    size_t from = depth - 1;
    while (m_frames[from]->fd < 0)
        --from;
    const int anchor = m_frames[from]->fd;
    int fd = anchor;
    for (size_t k = from + 1; k <= depth; ++k) {
        const Frame &parent = *m_frames[k - 1];
        const Entry &e = parent.folders[parent.nextFolder - 1];
        const int next = ::openat(fd, parent.nameOf(e), kFolderFlags);
        if (fd != anchor)
            ::close(fd);
        if (next < 0)
            return false;
        struct stat st;
        // Renamed or replaced meanwhile: reading on would list some other folder.
        if (::fstat(next, &st) != 0 || st.st_dev != e.dev || st.st_ino != e.ino) {
            ::close(next);
            return false;
        }
        fd = next;
    }
    m_frames[depth]->fd = fd;
    return true;
}

bool Walker::writeFiles(const Frame &f)
{
    m_line.resize(f.lineLength);
    for (const Entry &e : f.files) {
        if (e.size < 0) {
            // Gone or replaced since the folder was read: no file of this walk.
            if (e.size == kStatFailed)
                leaveOut(f.pathLength, f.nameOf(e), e.nameLength);
            continue;
        }
        m_line.append(f.nameOf(e), e.nameLength);
        m_line.push_back('/');
        appendDecimal(m_line, quint64(e.size));
        m_line.append("\r\n", 2);
        if (!m_listing.write(QByteArrayView(m_line.data(), qsizetype(m_line.size())))) {
            m_report.writeFailed = true;
            m_report.systemError = m_listing.systemError() ? m_listing.systemError() : EBADF;
            return false;
        }
        ++m_report.files;
        m_line.resize(f.lineLength);
    }
    return true;
}

WalkReport Walker::run()
{
    Frame &root = frame(0);
    root.fd = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (root.fd < 0 || ::fstat(root.fd, &st) != 0) {
        leaveOut(0, "", 0);
        return m_report;
    }
    m_rootDevice = st.st_dev;
    m_line.assign(":\\");
    root.lineLength = m_line.size();
    root.pathLength = 0;
    const Read read = readFolder(root);
    if (read == Read::Stop)
        return m_report;
    if (read == Read::Unlisted) {
        leaveOut(0, "", 0);
        return m_report;
    }
    sortFolder(root);
    startSizes(root, 0);

    size_t depth = 0;
    for (;;) {
        Frame &f = *m_frames[depth];
        if (f.nextFolder == f.folders.size()) {
            awaitSizes(f);
            if (!writeFiles(f))
                return m_report;
            if (f.fd >= 0)
                ::close(f.fd);
            f.fd = -1;
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        const Entry &e = f.folders[f.nextFolder++];
        const char *name = f.nameOf(e);
        if (f.fd < 0 && !reopen(depth)) {
            leaveOut(f.pathLength, name, e.nameLength);
            continue;
        }
        const int fd = ::openat(f.fd, name, kFolderFlags);
        if (depth >= kHeldDepth) {
            ::close(f.fd);
            f.fd = -1;
        }
        if (fd < 0) {
            leaveOut(f.pathLength, name, e.nameLength);
            continue;
        }
        Frame &child = frame(depth + 1);
        child.fd = fd;
        m_line.resize(f.lineLength);
        m_line.append(name, e.nameLength);
        m_line.push_back('\\');
        child.lineLength = m_line.size();
        m_path.resize(f.pathLength);
        m_path.append(name, e.nameLength);
        m_path.push_back('/');
        child.pathLength = m_path.size();
        const Read childRead = readFolder(child);
        if (childRead == Read::Stop)
            return m_report;
        if (childRead == Read::Unlisted) {
            ::close(child.fd);
            child.fd = -1;
            leaveOut(f.pathLength, name, e.nameLength);
            continue;
        }
        sortFolder(child);
        ++depth;
        startSizes(child, depth);
        // Sizes are read already down here; the descriptor is needed only to open subfolders.
        if (depth >= kHeldDepth && child.folders.empty()) {
            ::close(child.fd);
            child.fd = -1;
        }
    }
    return m_report;
}

} // namespace

WalkReport DirExplorer(const QString &root, const FilePattern &pattern, AtomicFile &listing,
                       const std::function<bool(qint64 files)> &keepGoing)
{
    Walker walker(root, pattern, listing, keepGoing);
    return walker.run();
}

} // namespace orvane
