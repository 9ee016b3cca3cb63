/*
 * Tests DirExplorer and FilePattern. DirExplorer walks a folder tree and writes one line per
 * regular file into an AtomicFile listing. Each line is ":\\", the path with backslashes, a slash
 * and the file's size. FilePattern picks which file names to keep. Tree builds each test's tree
 * from raw byte paths, so it can make names in any encoding or with characters a line cannot hold.
 * Tree::walk runs DirExplorer, commits the listing and splits it back into lines. The cases pin
 * line order, which files count, which names are left out and reported, cancellation through the
 * keepGoing callback, write failures through setFileOpsForTesting, the filesystem boundary, and
 * trees deeper than the descriptor limit.
 */
#include "scan/dirwalker.h"

#include "database/atomicfile.h"
#include "scan/filepattern.h"
#include "testutil.h"

#include <QByteArrayList>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace orvane {
namespace {

// Removes a tree deeper than any path can name, one descriptor per level.
void removeBelow(int fd)
{
    // fdopendir takes over the descriptor it is given, so it gets a duplicate and fd stays open
    // for the openat and unlinkat calls below.
    DIR *dir = ::fdopendir(::dup(fd));
    // All names are gathered and the stream is closed before anything is removed, so the directory
    // is never changed while it is being read.
    std::vector<std::string> names;
    while (const dirent *d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.emplace_back(d->d_name);
    }
    ::closedir(dir);
    for (const std::string &name : names) {
        // With O_NOFOLLOW, a symbolic link fails to open as a folder, so it is unlinked as a file
        // and its target is never entered.
        const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (child >= 0) {
            // The recursion holds one descriptor per level, so cleaning a deep tree needs as many
            // descriptors as the tree is deep.
            removeBelow(child);
            ::close(child);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
}

struct FileSpec
{
    QByteArray path; // below the root, "/" between folders; raw bytes, so any name can be made
    // The file is made this long with ftruncate, so even large sizes take no disk space.
    qint64 size;
};

// A tree in a temporary folder, built from raw byte paths, and a walk of it into a listing
// that lives outside the tree.
class Tree
{
public:
    // m_dir is declared before m_root, so the temporary folder already exists when the root path
    // is built from it.
    Tree() : m_root(QFile::encodeName(m_dir.path()) + "/tree")
    {
        ::mkdir(m_root.constData(), 0755);
    }

    // QTemporaryDir cannot remove names that are not valid in the locale's encoding.
    ~Tree()
    {
        // Only the contents of the root are removed here. The emptied root and its temporary
        // folder are then removed by QTemporaryDir as usual.
        const int fd = ::open(m_root.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (fd >= 0) {
            removeBelow(fd);
            ::close(fd);
        }
    }
    Tree(const Tree &) = delete;
    Tree &operator=(const Tree &) = delete;

    QString root() const { return QFile::decodeName(m_root); }
    // The byte path of a name below the root; at("") gives the root followed by a slash.
    QByteArray at(const QByteArray &path) const { return m_root + '/' + path; }

    void folder(const QByteArray &path)
    {
        // Creates each folder along the path in turn. A folder that already exists just makes
        // mkdir fail, so the call works like mkdir -p.
        QByteArray sofar = m_root;
        for (const QByteArray &part : path.split('/')) {
            sofar += '/' + part;
            ::mkdir(sofar.constData(), 0755);
        }
    }

    void file(const FileSpec &spec)
    {
        const qsizetype slash = spec.path.lastIndexOf('/');
        // A file directly under the root has no slash in its path and needs no folder.
        if (slash > 0)
            folder(spec.path.left(slash));
        // O_TRUNC means a file made twice ends with the second size.
        const int fd = ::open(at(spec.path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << spec.path.constData();
        ASSERT_EQ(::ftruncate(fd, spec.size), 0);
        ::close(fd);
    }

    void files(const std::vector<FileSpec> &specs)
    {
        for (const FileSpec &spec : specs)
            file(spec);
    }

    struct Result
    {
        WalkReport report;
        QByteArrayList lines;
    };

    Result walk(const QString &pattern = QStringLiteral("*.*"),
                const std::function<bool(qint64)> &keepGoing = {}) const
    {
        // The listing sits in the temporary folder beside the tree, never inside it, so the walk
        // never meets its own output.
        const QString listingPath = m_dir.filePath(QStringLiteral("listing"));
        AtomicFile listing(listingPath);
        EXPECT_TRUE(listing.open());
        Result result;
        result.report = DirExplorer(root(), FilePattern(pattern), listing, keepGoing);
        EXPECT_TRUE(listing.commit());
        const QByteArray bytes = test::readFile(listingPath);
        if (!bytes.isEmpty()) {
            EXPECT_TRUE(bytes.endsWith("\r\n"));
            // Lines are separated by CR LF. For example, "a\r\nb\r\n" loses its last CR LF to
            // become "a\r\nb", splits at CR into "a" and "\nb", and the leading LF is then
            // removed. The check on each LF confirms that no lone CR separates lines.
            result.lines = bytes.chopped(2).split('\r');
            for (qsizetype i = 1; i < result.lines.size(); ++i) {
                EXPECT_TRUE(result.lines[i].startsWith('\n'));
                result.lines[i].remove(0, 1);
            }
        }
        return result;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_root;
};

struct OrderCase
{
    const char *name;
    std::vector<FileSpec> files;
    std::vector<QByteArray> folders; // besides those the files need
    QByteArrayList lines;
};

TEST(DirWalker, WalksSubfoldersBeforeFilesInCaseBlindOrder)
{
    // Within a folder, subfolders come before files. Both are sorted by their upper-cased names in
    // code point order, and names equal in upper case are ordered by their bytes. So A, a, B, b
    // are followed by _, since _ lies above Z, and a name that is a prefix of another comes first.
    const OrderCase cases[] = {
        {"subfolders before files, root files last",
         {{"a.txt", 10}, {"Music/x.mp3", 300}, {"Music/Rock/y.mp3", 500}},
         {},
         {":\\Music\\Rock\\y.mp3/500", ":\\Music\\x.mp3/300", ":\\a.txt/10"}},
        {"an empty drive", {}, {}, {}},
        {"empty folders and folders holding only folders leave nothing",
         {{"Only/Sub/Deep/f", 1}, {"z", 0}},
         {"Empty", "Only/Sub/Empty", "Zed/Empty"},
         {":\\Only\\Sub\\Deep\\f/1", ":\\z/0"}},
        {"hidden files and folders",
         {{".hidden", 1}, {".config/rc", 2}, {"visible", 3}},
         {},
         {":\\.config\\rc/2", ":\\.hidden/1", ":\\visible/3"}},
        {"case ignored, ties by bytes",
         {{"b", 1}, {"A", 2}, {"a", 3}, {"B", 4}, {"_", 5}},
         {},
         {":\\A/2", ":\\a/3", ":\\B/4", ":\\b/1", ":\\_/5"}},
        {"folders in the same order",
         {{"b/f", 1}, {"A/f", 2}, {"a/f", 3}},
         {},
         {":\\A\\f/2", ":\\a\\f/3", ":\\b\\f/1"}},
        // Upper cases: Z 5A, Ä C4, Å C5, É C9, FF21, 10400. A name that is not UTF-8 is
        // Windows-1252 (E9 is é) and is written with its own bytes.
        {"upper case of UTF-8 and Windows-1252 names, code point order",
         {{"z", 1},
          {"\xc3\xa5", 2},
          {"\xc3\x85", 3},
          {"\xc3\xa4", 4},
          {"\xe9", 5},
          {"\xf0\x90\x90\xa8", 6},
          {"\xef\xbd\x81", 7}},
         {},
         {":\\z/1", ":\\\xc3\xa4/4", ":\\\xc3\x85/3", ":\\\xc3\xa5/2", ":\\\xe9/5",
          ":\\\xef\xbd\x81/7", ":\\\xf0\x90\x90\xa8/6"}},
        {"a prefix sorts first, digits before letters",
         {{"ab", 1}, {"a", 2}, {"a1", 3}, {"AB c", 4}},
         {},
         {":\\a/2", ":\\a1/3", ":\\ab/1", ":\\AB c/4"}},
    };
    for (const OrderCase &c : cases) {
        // A fresh Tree per case, so no case sees another case's files.
        Tree tree;
        for (const QByteArray &folder : c.folders)
            tree.folder(folder);
        tree.files(c.files);
        const Tree::Result result = tree.walk();
        EXPECT_EQ(result.lines, c.lines) << c.name;
        // The report's file count equals the number of lines written, and these trees leave
        // nothing out.
        EXPECT_EQ(result.report.files, c.lines.size()) << c.name;
        EXPECT_EQ(result.report.leftOut, 0) << c.name;
        EXPECT_FALSE(result.report.cancelled) << c.name;
    }
}

struct PatternCase
{
    const char *pattern;
    const char *name;
    bool match;
};

TEST(FilePattern, MatchesLikeTheFileList)
{
    // Patterns are separated by semicolons. Blanks around each one are trimmed and empty ones
    // skipped, and a list left with none matches every name. Matching ignores case, and ? takes
    // exactly one code point, even one outside the BMP. Brackets and # are plain characters. *.*
    // also takes names without a dot, and readme.* takes readme, yet .* does not take profile.
    const PatternCase cases[] = {
        {"*.*", "readme", true},
        {"*.*", "a.b.c", true},
        {"*.*", ".hidden", true},
        {"*", "readme", true},
        {"", "anything", true},
        {" ; ;", "anything", true},
        {"*.mp3", "song.mp3", true},
        {"*.mp3", "SONG.MP3", true},
        {"*.MP3", "song.mp3", true},
        {"*.mp3", "song.mp3.txt", false},
        {"*.mp3", "mp3", false},
        {"*.mp3;*.ogg", "a.ogg", true},
        {"*.mp3;*.ogg", "a.mp3", true},
        {"*.mp3;*.ogg", "a.wav", false},
        {" *.ogg ; ", "a.ogg", true},
        {";;*.ogg", "a.mp3", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"?.txt", ".txt", false},
        {"?.txt", "\u00e9.txt", true},
        {"?.txt", "\U00010428.txt", true},
        {"\u00e4*", "\u00c4pple", true},
        {"\u00c5*", "\u00e5r", true},
        {"[x].txt", "[x].txt", true},
        {"[x].txt", "x.txt", false},
        {"#1", "#1", true},
        {"#1", "11", false},
        {"[!a]", "b", false},
        {"readme.*", "readme", true},
        {"readme.*", "readme.md", true},
        {"readme.*", "readme2", false},
        {".*", ".profile", true},
        {".*", "profile", false},
        {"a*b", "ab", true},
        {"a*b", "axxbxb", true},
        {"a*b", "axxbx", false},
    };
    for (const PatternCase &c : cases) {
        const FilePattern pattern(QString::fromUtf8(c.pattern));
        EXPECT_EQ(pattern.matches(QString::fromUtf8(c.name)), c.match)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    }
}

// The walker matches names it decoded and upper-cased itself, not through QString.
TEST(DirWalker, PatternFiltersFilesButNeverFolders)
{
    Tree tree;
    tree.files({{"notes.txt", 1},
                {"readme", 2},
                {"Song.MP3", 3},
                {"b.ogg", 4},
                {"Text/only.txt", 5},
                {"Text/Deeper/c.mp3", 6},
                {"Text/Deeper/c.mp3.txt", 7},
                {"\xe9t\xe9.mp3", 8},           // Windows-1252 "été"
                {"\xc3\xa4.ogg", 9},            // UTF-8 "ä"
                {"\xf0\x90\x90\xa8.ogg", 10}}); // one code point, two UTF-16 units
    struct Case
    {
        const char *pattern;
        QByteArrayList lines;
    };
    // Folders are entered whatever the pattern, so c.mp3 deep inside Text is found by *.mp3. ?.ogg
    // takes each one-code-point name, however many bytes it has. An upper-case pattern takes the
    // lower-case Windows-1252 name.
    const Case cases[] = {
        {"*.mp3", {":\\Text\\Deeper\\c.mp3/6", ":\\Song.MP3/3", ":\\\xe9t\xe9.mp3/8"}},
        {"*.mp3;*.ogg",
         {":\\Text\\Deeper\\c.mp3/6", ":\\b.ogg/4", ":\\Song.MP3/3", ":\\\xc3\xa4.ogg/9",
          ":\\\xe9t\xe9.mp3/8", ":\\\xf0\x90\x90\xa8.ogg/10"}},
        {"?.ogg", {":\\b.ogg/4", ":\\\xc3\xa4.ogg/9", ":\\\xf0\x90\x90\xa8.ogg/10"}},
        {"\u00c9T\u00c9*", {":\\\xe9t\xe9.mp3/8"}},
        {"READ*", {":\\readme/2"}},
        {"*.wav", {}},
    };
    for (const Case &c : cases) {
        const Tree::Result result = tree.walk(QString::fromUtf8(c.pattern));
        EXPECT_EQ(result.lines, c.lines) << c.pattern;
    }
    // An empty pattern takes all ten files, as *.* does.
    EXPECT_EQ(tree.walk(QStringLiteral("*.*")).report.files, 10);
    EXPECT_EQ(tree.walk(QString()).report.files, 10);
}

TEST(DirWalker, RecordsRegularFilesOnlyAndFollowsNoLink)
{
    Tree tree;
    tree.files({{"real.txt", 4}, {"sub/inner.txt", 5}});
    // Links to the current folder and to the parent are loops that would never end if the walk
    // followed links.
    ASSERT_EQ(::symlink(".", tree.at("loop").constData()), 0);
    ASSERT_EQ(::symlink("..", tree.at("sub/up").constData()), 0);
    ASSERT_EQ(::symlink("real.txt", tree.at("link.txt").constData()), 0);
    ASSERT_EQ(::symlink("sub", tree.at("linked folder").constData()), 0);
    ASSERT_EQ(::symlink("/nonexistent", tree.at("dangling").constData()), 0);
    ASSERT_EQ(::mkfifo(tree.at("fifo").constData(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = tree.at("sock");
    // The socket path must fit in sun_path with a zero after it. If the root is too deep for that,
    // only the socket is skipped.
    if (socketPath.size() < qsizetype(sizeof address.sun_path)) {
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        EXPECT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    ::close(sock);

    const Tree::Result result = tree.walk();
    EXPECT_EQ(result.lines, QByteArrayList({":\\sub\\inner.txt/5", ":\\real.txt/4"}));
    // Links, the FIFO and the socket give no line and are not counted as left out either.
    EXPECT_EQ(result.report.leftOut, 0);
}

TEST(DirWalker, LeavesOutNamesTheFormatCannotHold)
{
    Tree tree;
    // A backslash, CR or LF in a name cannot be written, since backslash separates folders in a
    // line and CR LF ends it. Such a file is left out alone. Such a folder is left out whole and
    // is not entered.
    tree.files({{"good.txt", 1},
                {"back\\slash.txt", 2},
                {"line\nfeed.txt", 3},
                {"carriage\rreturn.txt", 4},
                {"dir\\name/inside.txt", 5},
                {"dir\\name/sub/deeper.txt", 6},
                {"ok/ok.txt", 7},
                {"ok/bad\\.txt", 8},
                {"\xe9t\xe9/\xc3\xa5\\bad", 9}}); // Windows-1252 folder, UTF-8 file
    tree.folder("empty\\folder");

    Tree::Result result = tree.walk();
    EXPECT_EQ(result.lines, QByteArrayList({":\\ok\\ok.txt/7", ":\\good.txt/1"}));
    EXPECT_EQ(result.report.files, 2);
    // Each counts once; a folder stands for everything below it, even when that is nothing.
    EXPECT_EQ(result.report.leftOut, 7);
    // Left-out paths come back as decoded text, so the Windows-1252 folder appears in its decoded
    // form. Their order is not pinned, hence the sorting on both sides.
    QStringList expected(tree.root() + QString::fromUtf8("/\xc3\xa9t\xc3\xa9/\xc3\xa5\\bad"));
    for (const char *name : {"back\\slash.txt", "line\nfeed.txt", "carriage\rreturn.txt",
                             "dir\\name", "ok/bad\\.txt", "empty\\folder"})
        expected.append(tree.root() + u'/' + QString::fromUtf8(name));
    QStringList reported = result.report.leftOutPaths;
    reported.sort();
    expected.sort();
    EXPECT_EQ(reported, expected);

    // A file the pattern would not take is no loss.
    result = tree.walk(QStringLiteral("*.txt"));
    EXPECT_EQ(result.report.leftOut, 6);
    result = tree.walk(QStringLiteral("good.*"));
    EXPECT_EQ(result.report.leftOut, 2); // the two folders
}

TEST(DirWalker, KeepsTenLeftOutPathsAndCountsAll)
{
    Tree tree;
    for (int i = 0; i < 15; ++i)
        tree.file({"bad\\" + QByteArray::number(i), 1});
    const Tree::Result result = tree.walk();
    EXPECT_EQ(result.report.leftOut, 15);
    // All fifteen are counted, but only ten of their paths are kept.
    EXPECT_EQ(result.report.leftOutPaths.size(), 10);
    EXPECT_TRUE(result.lines.isEmpty());
}

TEST(DirWalker, WritesSizesOver4GiBWhole)
{
    Tree tree;
    // 5 GiB plus 3 is 5368709123, more than 32 bits hold, and 2^31 is 2147483648. Both must be
    // written in full.
    const qint64 big = (qint64(5) << 30) + 3; // sparse: ftruncate allocates nothing
    tree.files({{"big.iso", big}, {"two.bin", qint64(1) << 31}, {"empty", 0}});
    const Tree::Result result = tree.walk();
    EXPECT_EQ(result.lines,
              QByteArrayList({":\\big.iso/5368709123", ":\\empty/0", ":\\two.bin/2147483648"}));
}

// Big folders, one inside another, so sizes are read while subfolders are walked: each file's
// size is its name, and every line has to keep the two together.
TEST(DirWalker, KeepsSizesWithTheirFilesAndCanBeCancelled)
{
    Tree tree;
    // Six folders of 700 files each, 4200 in all. Each file's size equals its name, so a line can
    // check itself, for example :\\f1\\37/37.
    for (const QByteArray folder : {"f0/sub", "f0", "f1", "f2", "f3", "f4"}) {
        for (int i = 0; i < 700; ++i)
            tree.file({folder + '/' + QByteArray::number(i), i});
    }
    std::vector<qint64> asked;
    // keepGoing is called now and then with the count of files so far; this one always lets the
    // walk go on.
    Tree::Result result = tree.walk(QStringLiteral("*"), [&](qint64 files) {
        asked.push_back(files);
        return true;
    });
    EXPECT_EQ(result.report.files, 4200);
    EXPECT_EQ(result.lines.size(), 4200);
    for (const QByteArray &line : result.lines) {
        const qsizetype slash = line.lastIndexOf('/');
        const qsizetype backslash = line.lastIndexOf('\\');
        // The text between the last backslash and the last slash is the name, and the text after
        // the slash is the size; the two must match.
        ASSERT_EQ(line.sliced(backslash + 1, slash - backslash - 1), line.sliced(slash + 1))
            << line.constData();
    }
    EXPECT_TRUE(result.lines.first().startsWith(":\\f0\\sub\\"));
    EXPECT_TRUE(result.lines.last().startsWith(":\\f4\\"));
    EXPECT_FALSE(result.report.cancelled);
    // At least four progress calls, and the count never falls between them.
    EXPECT_GE(asked.size(), 4u);
    EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));

    asked.clear();
    result = tree.walk(QStringLiteral("*"), [&](qint64 files) {
        asked.push_back(files);
        // Returns true on the first call and false on the second, so the walk stops at its second
        // progress call.
        return asked.size() < 2;
    });
    EXPECT_TRUE(result.report.cancelled);
    EXPECT_EQ(asked.size(), 2u);
    // The walk stops well short of all files, and what was written before stopping still agrees
    // with the reported count.
    EXPECT_LT(result.report.files, 2800);
    EXPECT_EQ(result.lines.size(), result.report.files);
}

TEST(DirWalker, StopsWhenTheListingCannotBeWritten)
{
    // Long lines, so the listing's buffer has to be written out well before the walk ends.
    Tree tree;
    QByteArray folder;
    // Twelve nested folders of 250 characters put every file about 3000 bytes deep. Each line adds
    // a 200-character name, so 400 lines come to roughly 1.3 MB.
    for (int i = 0; i < 12; ++i)
        folder += (i ? "/" : "") + QByteArray(250, char('a' + i));
    for (int i = 0; i < 400; ++i)
        tree.file({folder + '/' + QByteArray(200, 'f') + QByteArray::number(i), 1});

    // Every write fails with ENOSPC, while fsync and rename still reach the system. The table is
    // static so its pointer stays valid.
    static const FileOps full = {
        [](int, const void *, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        },
        [](int fd) { return ::fsync(fd); },
        [](const char *from, const char *to, unsigned flags) {
            return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
        },
    };
    QTemporaryDir scratch;
    AtomicFile listing(scratch.filePath(QStringLiteral("listing")));
    ASSERT_TRUE(listing.open());
    setFileOpsForTesting(&full);
    const WalkReport report =
        DirExplorer(tree.root(), FilePattern(u"*.*"), listing, [](qint64) { return true; });
    setFileOpsForTesting(nullptr);
    // The walk stops at the failed write, reports its errno, and the listing then refuses to
    // commit.
    EXPECT_TRUE(report.writeFailed);
    EXPECT_EQ(report.systemError, ENOSPC);
    EXPECT_LT(report.files, 400);
    EXPECT_FALSE(listing.commit());
}

TEST(DirWalker, StaysOnTheRootsFilesystem)
{
    Tree tree;
    tree.files({{"here.txt", 1}, {"mnt/under.txt", 2}});
    // Mounting needs privileges; without them the test is skipped.
    if (::mount("none", tree.at("mnt").constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    const int fd = ::open(tree.at("mnt/other.txt").constData(), O_WRONLY | O_CREAT, 0644);
    EXPECT_GE(fd, 0);
    ::close(fd);
    const Tree::Result result = tree.walk();
    ::umount(tree.at("mnt").constData());
    // The mounted folder lies on another filesystem, so the walk does not enter it, and the folder
    // is not counted as left out.
    EXPECT_EQ(result.lines, QByteArrayList({":\\here.txt/1"}));
    EXPECT_EQ(result.report.leftOut, 0);
}

// Deeper than the descriptors a process may hold, with a second subfolder now and then, so
// folders closed on the way down have to be found again.
TEST(DirWalker, WalksATreeDeeperThanTheDescriptorLimit)
{
    // 2000 levels, far more than the 256 descriptors the walk is given. Cleaning up needs one
    // descriptor per level plus a margin, hence the check against the hard limit.
    constexpr int kDepth = 2000;
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max < rlim_t(kDepth + 100))
        GTEST_SKIP() << "cleaning up needs more descriptors than allowed";

    Tree tree;
    // top stays open for the cleanup. The tree is built through openat one level at a time, each
    // descriptor closed once the next is open, so building needs only a few descriptors at once.
    const int top = ::open(tree.at("").constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(top, 0);
    QByteArrayList expected;
    int fd = ::dup(top);
    QByteArray prefix = ":\\";
    std::vector<QByteArray> sideLines;
    for (int level = 0; level < kDepth; ++level) {
        // At levels 99, 199 and so on, a side folder e gets one empty file g: twenty side files in
        // all.
        if (level % 100 == 99) {
            ASSERT_EQ(::mkdirat(fd, "e", 0755), 0);
            const int side = ::openat(fd, "e/g", O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(side, 0);
            ::close(side);
            sideLines.push_back(prefix + "e\\g/0");
        }
        ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        prefix += "d\\";
    }
    const int bottom = ::openat(fd, "f", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(bottom, 0);
    ASSERT_EQ(::ftruncate(bottom, 1), 0);
    ::close(bottom);
    ::close(fd);
    expected.append(prefix + "f/1");
    // The deepest file comes first, then the side files from the deepest up. At each level the
    // folder d sorts before e, so everything below d is listed before that level's side file.
    for (auto it = sideLines.rbegin(); it != sideLines.rend(); ++it)
        expected.append(*it);

    rlimit tight = limit;
    // Only the soft limit is lowered, so it can be set back to the saved value afterwards.
    tight.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    const Tree::Result result = tree.walk();
    ::setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(result.report.leftOut, 0) << result.report.leftOutPaths.join(u',').toStdString();
    EXPECT_EQ(result.lines, expected);

    rlimit roomy = limit;
    // The soft limit is raised to cover the depth before cleaning up, since removeBelow holds one
    // descriptor per level. The Tree destructor then finds the root already empty.
    roomy.rlim_cur = std::max<rlim_t>(limit.rlim_cur, kDepth + 100);
    ::setrlimit(RLIMIT_NOFILE, &roomy);
    removeBelow(top);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::close(top);
}

} // namespace
} // namespace orvane
