// Every reader and every command against files that are no database or a damaged one: each
// gives a message or a defined result, never a crash or a hang, and leaves the file as it was.

#include "browse/mirrortree.h"
#include "clirun.h"
#include "database/appfolder.h"
#include "database/atomicfile.h"
#include "database/databasefile.h"
#include "database/mirrorremoval.h"
#include "i18n/languagefile.h"
#include "i18n/texts.h"
#include "i18n/textslots.h"
#include "reports/converter.h"
#include "reports/listmaker.h"
#include "reports/statistics.h"
#include "scan/scaninsertion.h"
#include "search/search.h"
#include "testutil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace orvane::test {
namespace {

// What a file is, as far as a reader could change it: its type, size, modification time and,
// for a regular file, a hash of its bytes.
struct Fingerprint
{
    int type = -1;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    QByteArray hash;
    bool operator==(const Fingerprint &) const = default;
};

Fingerprint fingerprint(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    Fingerprint f{int(info.st_mode & S_IFMT),
                  qint64(info.st_size),
                  qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                  {}};
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            f.hash = hash.result();
    }
    return f;
}

std::ostream &operator<<(std::ostream &out, const Fingerprint &f)
{
    return out << "type " << f.type << ", " << f.size << " bytes, modified " << f.modifiedNs
               << ", sha256 " << f.hash.toHex().constData();
}

// Runs `call` on a thread of its own. A call still running after ten seconds is reported as
// hanging; opening `fifo` for writing and closing it again then lets a reader blocked on it go
// on, so that one hang does not stop the whole run.
int withoutHanging(const std::function<int()> &call, const QString &fifo, const std::string &what)
{
    std::future<int> result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << what << " hangs";
        const QByteArray name = QFile::encodeName(fifo);
        while (result.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout) {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }
    return result.get();
}

// Stands for a language file that could not be read to its end.
constexpr int kLanguageNotRead = -1;

class BadInput : public ::testing::Test
{
protected:
    // A header, then one line of 100 MB that never ends: more than a line may hold. Made once,
    // by the first test that asks for it.
    static QString longLine()
    {
        if (s_shared)
            return s_longLine;
        s_shared = new QTemporaryDir;
        s_longLine = s_shared->filePath(u"long.bup"_s);
        QFile file(s_longLine);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("/orv11/\r\n<M>\r\n");
        const QByteArray block(1 << 20, 'a');
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(file.write(block), block.size());
        return s_longLine;
    }
    static void TearDownTestSuite()
    {
        delete s_shared;
        s_shared = nullptr;
    }

    void SetUp() override
    {
        QDir(m_dir.path()).mkpath(u"program"_s);
        QDir(m_dir.path()).mkpath(u"drive/Music"_s);
        writeFile(path("drive/Music/x.mp3"), QByteArray(300, 'x'));
        setAppFolderForTesting(path("program"));
    }
    void TearDown() override { setAppFolderForTesting(QString()); }

    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QString fifo() const { return path("fifo.bup"); }

    // Temporary files of a writer beside any file of the test, and scratch files of the program.
    QStringList leftovers() const
    {
        QStringList found;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.contains(u".orvane-"_s) || file.startsWith(path("program")))
                found.append(file);
        }
        if (s_shared) {
            QDirIterator shared(s_shared->path(), QDir::Files | QDir::Hidden | QDir::System);
            while (shared.hasNext()) {
                const QString file = shared.next();
                if (file.contains(u".orvane-"_s))
                    found.append(file);
            }
        }
        return found;
    }

    CliRun cli(const QStringList &args) const { return runCli(args, path("config")); }

    // The readers and writers of the core, each giving 0 or the slot of its message.
    struct Reader
    {
        const char *name;
        std::function<int(const QString &database)> run;
        bool writes; // changes the database when it succeeds
    };
    std::vector<Reader> readers() const
    {
        const auto all = [](QStringView) { return true; };
        return {
            {"mirror names",
             [](const QString &db) {
                 switch (readMirrorNames(db).status) {
                 case MirrorNames::Status::Ok:
                     return 0;
                 case MirrorNames::Status::NotADatabase:
                 case MirrorNames::Status::NoLine:
                     return Slot::NotADatabase;
                 case MirrorNames::Status::CannotOpen:
                 case MirrorNames::Status::ReadFailed:
                     break;
                 }
                 return Slot::ReadFailed;
             },
             false},
            {"mirror tree",
             [](const QString &db) {
                 const MirrorTreeOutcome out = buildMirrorTree(db, u"M"_s);
                 return out.readFailed     ? Slot::ReadFailed
                        : out.notADatabase ? Slot::NotADatabase
                                           : 0;
             },
             false},
            {"search",
             [all](const QString &db) {
                 SearchOptions options;
                 options.requireFormatLine = true;
                 return runSearch(
                            db, u"*a*"_s, [] { return true; }, all, [](const SearchHit &) {},
                            options)
                     .errorSlot;
             },
             false},
            {"statistics",
             [](const QString &db) {
                 StatisticsOptions options;
                 options.requireFormatLine = true;
                 const Texts texts;
                 return countDatabase(
                            db, texts, [](const QString &) { return true; }, options)
                     .errorSlot;
             },
             false},
            {"list maker",
             [this, all](const QString &db) {
                 ListRequest request;
                 request.databasePath = db;
                 request.outputPath = path("list.htm");
                 request.filters = {u"*"_s};
                 request.requireFormatLine = true;
                 request.pageTemplatePath =
                     QStringLiteral(ORVANE_DATA_DIR "/Listdata/listbase.dat");
                 request.rowTemplatePath = QStringLiteral(ORVANE_DATA_DIR "/Listdata/put.dat");
                 const ListOutcome out = makeList(
                     request, [] { return true; }, all);
                 // Only a finished list is written.
                 EXPECT_EQ(QFile::exists(request.outputPath), out.ok()) << db.toStdString();
                 QFile::remove(request.outputPath);
                 return out.errorSlot;
             },
             false},
            {"converter",
             [this](const QString &db) {
                 const ConvertOutcome out = convertDatabase(db, path("converted.bup"));
                 EXPECT_EQ(QFile::exists(path("converted.bup")), out.ok()) << db.toStdString();
                 QFile::remove(path("converted.bup"));
                 return out.errorSlot;
             },
             false},
            {"removal",
             [](const QString &db) { return removeMirrorFromDatabase(db, u"M"_s).errorSlot; },
             true},
            {"scan",
             [this](const QString &db) {
                 return scanIntoDatabase({db, path("drive"), u"New"_s, QString()},
                                         [](qint64) { return true; })
                     .errorSlot;
             },
             true},
            {"language file",
             [](const QString &file) {
                 Texts texts;
                 return loadTexts(file, texts) == LanguageFileResult::Read ? 0 : kLanguageNotRead;
             },
             false},
        };
    }

    static QTemporaryDir *s_shared;
    static QString s_longLine;
    QTemporaryDir m_dir;
};

QTemporaryDir *BadInput::s_shared = nullptr;
QString BadInput::s_longLine;

QByteArray randomBytes(qsizetype size)
{
    QRandomGenerator generator(2024);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(generator.bounded(256));
    out[0] = '\x7f'; // never the "/" of the format line
    return out;
}

// The bytes of a string literal, NUL bytes and all, without the one that ends it.
template <std::size_t N> QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, qsizetype(N - 1));
}

// The bytes of a database whose lines hold NUL bytes or byte sequences that are not UTF-8:
// lone continuation bytes, overlong forms and UTF-16 surrogates written as UTF-8.
const QByteArray kNulLines = bytes("/orv11/\r\n<M>\r\n:\\a\0b/1\r\n<N\0x>\r\n:\\c\0/2\r\n"
                                   "</end of file/>\r\n");
const QByteArray kNotUtf8("/orv11/\r\n<M>\r\n:\\\x80\xbf/1\r\n:\\\xc0\xaf/2\r\n"
                          "<\xe0\x80\xaf>\r\n:\\\xed\xa0\x80/3\r\n:\\\xed\xbf\xbf\xf8/4\r\n"
                          "</end of file/>\r\n");

TEST_F(BadInput, EveryReaderGivesAMessageOrADefinedResult)
{
    QFile::copy(u"/bin/true"_s, path("elf.bup"));
    writeFile(path("random.bup"), randomBytes(64 << 10));
    writeFile(path("nul.bup"), kNulLines);
    writeFile(path("notutf8.bup"), kNotUtf8);
    QDir(m_dir.path()).mkpath(u"folder.bup"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo()).constData(), 0600), 0);

    constexpr int kNad = Slot::NotADatabase;
    constexpr int kRead = Slot::ReadFailed;
    constexpr int kRewrite = Slot::RewriteFailed;
    constexpr int kListRead = Slot::ListDatabaseUnreadable;
    constexpr int kConvertRead = Slot::ConvertSourceUnreadable;
    constexpr int kNotRead = kLanguageNotRead;
    struct Case
    {
        const char *name;
        QString file;
        // mirror names, tree, search, statistics, list, converter, removal, scan, language
        std::array<int, 9> slots;
    };
    const Case cases[] = {
        // A file without a format line is the oldest format to the converter, whatever it holds.
        {"random bytes", path("random.bup"), {kNad, kNad, kNad, kNad, kNad, 0, kNad, kNad, 0}},
        {"a program", path("elf.bup"), {kNad, kNad, kNad, kNad, kNad, 0, kNad, kNad, 0}},
        {"NUL bytes in lines",
         path("nul.bup"),
         {0, 0, 0, 0, 0, Slot::ConvertAlreadyCurrent, 0, 0, 0}},
        {"bytes that are not UTF-8",
         path("notutf8.bup"),
         {0, 0, 0, 0, 0, Slot::ConvertAlreadyCurrent, 0, 0, 0}},
        {"a folder",
         path("folder.bup"),
         {kRead, kRead, kRead, kRead, kListRead, kConvertRead, kRewrite, kRewrite, kNotRead}},
        // Nobody writes to the FIFO: it reads as an empty file.
        {"a FIFO", fifo(), {kNad, kNad, kNad, kNad, kNad, 0, kRewrite, kRewrite, 0}},
        // The mirror names are found without reading the long line, and the tree ends before it.
        {"a line of 100 MB",
         longLine(),
         {0, 0, kRead, kRead, kListRead, Slot::ConvertAlreadyCurrent, kRewrite, kRewrite,
          kNotRead}},
    };
    const std::vector<Reader> all = readers();
    for (const Case &c : cases) {
        // Reading a FIFO would wait for a writer.
        const bool small = c.file != longLine() && QFileInfo(c.file).isFile();
        const QByteArray original = small ? readFile(c.file) : QByteArray();
        for (std::size_t r = 0; r < all.size(); ++r) {
            const Reader &reader = all[r];
            const std::string what = std::string(c.name) + ", " + reader.name;
            const Fingerprint before = fingerprint(c.file);
            const int slot = withoutHanging([&] { return reader.run(c.file); }, fifo(), what);
            EXPECT_EQ(slot, c.slots[r]) << what;
            if (!reader.writes || slot != 0) {
                EXPECT_EQ(fingerprint(c.file), before) << what;
            }
            EXPECT_EQ(leftovers(), QStringList()) << what;
            if (reader.writes && slot == 0)
                writeFile(c.file, original);
        }
    }
}

// What the readers make of lines with NUL bytes and of bytes that are not UTF-8: the NUL is a
// character of the name, and a line that is not UTF-8 is read as Windows-1252.
TEST_F(BadInput, OddBytesAreReadAsCharacters)
{
    writeFile(path("nul.bup"), kNulLines);
    writeFile(path("notutf8.bup"), kNotUtf8);
    EXPECT_EQ(readMirrorNames(path("nul.bup")).names,
              QStringList({u"M"_s, QString::fromLatin1(bytes("N\0x"))}));
    EXPECT_EQ(readMirrorNames(path("notutf8.bup")).names,
              QStringList({u"M"_s, QStringView(u"\u00e0\u20ac\u00af").toString()}));

    const MirrorTreeOutcome tree = buildMirrorTree(path("notutf8.bup"), u"M"_s);
    ASSERT_EQ(tree.tree.size(), 3);
    EXPECT_EQ(tree.tree.text(1), QStringView(u"\u20ac\u00bf").toString());
    EXPECT_EQ(tree.tree.text(2), QStringView(u"\u00c0\u00af").toString());

    const CliRun search = cli({u"search"_s, path("nul.bup"), u"*"_s});
    EXPECT_EQ(search.exitCode, 0);
    EXPECT_EQ(search.out, bytes("M:\\a\0b\nN\0x:\\c\0\n"));

    const CliRun stats = cli({u"stats"_s, path("notutf8.bup")});
    EXPECT_EQ(stats.exitCode, 0);
    EXPECT_TRUE(stats.out.contains(": 2\n")) << stats.out.toStdString();
    EXPECT_TRUE(stats.out.contains(": 4\n")) << stats.out.toStdString();

    ASSERT_EQ(removeMirrorFromDatabase(path("nul.bup"), u"M"_s).errorSlot, 0);
    EXPECT_EQ(readFile(path("nul.bup")),
              bytes("/orv11/\r\n<N\0x>\r\n:\\c\0/2\r\n</end of file/>\r\n"));
}

// Every command of orvane-cli on the same files: exit code 1 with a message, or a result.
TEST_F(BadInput, CommandLine)
{
    QFile::copy(u"/bin/true"_s, path("elf.bup"));
    writeFile(path("random.bup"), randomBytes(64 << 10));
    writeFile(path("nul.bup"), kNulLines);
    QDir(m_dir.path()).mkpath(u"folder.bup"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo()).constData(), 0600), 0);

    const QString out = path("out.htm");
    const QString converted = path("converted.bup");
    const auto commands = [&](const QString &db) {
        return std::vector<QStringList>{
            {u"mirrors"_s, db},
            {u"tree"_s, db, u"M"_s},
            {u"search"_s, db, u"a"_s},
            {u"stats"_s, db},
            {u"list"_s, db, out, u"--filter"_s, u"*"_s},
            {u"convert"_s, db, converted},
            {u"remove"_s, db, u"M"_s},
            {u"scan"_s, db, path("drive"), u"New"_s},
        };
    };
    const char *const notADatabase = "not an Orvane database";
    const char *const unreadable = "could not be read";
    struct Case
    {
        const char *name;
        QString file;
        // for each command: its message, or nullptr when it succeeds
        std::array<const char *, 8> messages;
    };
    const Case cases[] = {
        {"random bytes",
         path("random.bup"),
         {notADatabase, notADatabase, notADatabase, notADatabase, notADatabase, nullptr,
          notADatabase, notADatabase}},
        {"a program",
         path("elf.bup"),
         {notADatabase, notADatabase, notADatabase, notADatabase, notADatabase, nullptr,
          notADatabase, notADatabase}},
        {"NUL bytes in lines",
         path("nul.bup"),
         {nullptr, nullptr, nullptr, nullptr, nullptr, "already", nullptr, nullptr}},
        {"a folder",
         path("folder.bup"),
         {unreadable, unreadable, unreadable, unreadable, unreadable, unreadable, unreadable,
          unreadable}},
        {"a FIFO",
         fifo(),
         {notADatabase, notADatabase, notADatabase, notADatabase, notADatabase, nullptr,
          notADatabase, notADatabase}},
        {"a line of 100 MB",
         longLine(),
         {nullptr, nullptr, unreadable, unreadable, unreadable, "already", "could not be rewritten",
          "could not be rewritten"}},
    };
    for (const Case &c : cases) {
        // Reading a FIFO would wait for a writer.
        const bool small = c.file != longLine() && QFileInfo(c.file).isFile();
        const QByteArray original = small ? readFile(c.file) : QByteArray();
        const std::vector<QStringList> runs = commands(c.file);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::string what = std::string(c.name) + ", " + runs[i].front().toStdString();
            const Fingerprint before = fingerprint(c.file);
            const CliRun result = cli(runs[i]);
            const char *message = c.messages[i];
            EXPECT_EQ(result.exitCode, message ? 1 : 0) << what << ": " << result.err.data();
            if (message) {
                EXPECT_TRUE(result.err.startsWith("orvane-cli: ")) << what;
                EXPECT_TRUE(result.err.contains(message)) << what << ": " << result.err.data();
                EXPECT_EQ(fingerprint(c.file), before) << what;
                EXPECT_FALSE(QFile::exists(out)) << what;
            } else if (runs[i].front() == u"remove" || runs[i].front() == u"scan") {
                writeFile(c.file, original);
            }
            EXPECT_EQ(leftovers(), QStringList()) << what;
            QFile::remove(out);
            QFile::remove(converted);
        }
    }

    // "new" replaces any file of that name, but never a folder.
    const CliRun made = cli({u"new"_s, path("folder.bup")});
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_TRUE(made.err.contains("could not be written")) << made.err.data();
    EXPECT_TRUE(QFileInfo(path("folder.bup")).isDir());
    EXPECT_EQ(leftovers(), QStringList());
}

// A language file with a line of every kind that is not an entry: only the entries with a
// slot 0..1000 fill a slot, whatever else the file holds, and lines end at CR LF or a lone CR.
TEST_F(BadInput, LanguageFileLines)
{
    const QByteArray longText(1 << 20, 'x');
    struct Case
    {
        const char *name;
        QByteArray bytes;
        LanguageFileResult result;
        std::map<int, QString> texts; // every other slot stays empty
    };
    const Case cases[] = {
        {"every kind of line",
         bytes("[Vars]\r\n"
               "no equals sign\r\n"
               "=an empty key\r\n"
               "abc=a key that is no number\r\n"
               "1001=past the last slot\r\n"
               "-1=before the first slot\r\n"
               "99999=five digits\r\n"
               "[Vars\r\n"
               "2=after a section line without its bracket\r\n"
               "3=a\0b\r\n"
               "4=\x80\xc0\xaf\xed\xa0\x80\r\n"
               "5=a lone CR\r"
               "6=a lone\nLF\r\n"
               " 7 =x=y\r\n"
               "0=first\r\n1000=last\r\n") +
             "8=" + longText + "\r\n" + longText + "=a key of 1 MiB\r\n",
         LanguageFileResult::Read,
         {{0, u"first"_s},
          {2, u"after a section line without its bracket"_s},
          {3, QString::fromLatin1(bytes("a\0b"))},
          {4, QStringView(u"\u20ac\u00c0\u00af\u00ed\u00a0\u20ac").toString()},
          {5, u"a lone CR"_s},
          {6, u"a lone\nLF"_s},
          {7, u"x=y"_s},
          {8, QString::fromLatin1(longText)},
          {1000, u"last"_s}}},
        {"lone CR line ends",
         "[Vars]\r1=a\r2=b",
         LanguageFileResult::Read,
         {{1, u"a"_s}, {2, u"b"_s}}},
        // A lone LF is no line end: the whole file is one line, which is no section line.
        {"LF line ends", "[Vars]\n1=a\n2=b\n", LanguageFileResult::Read, {}},
        {"an empty file", "", LanguageFileResult::Read, {}},
    };
    for (const Case &c : cases) {
        writeFile(path("lang.lng"), c.bytes);
        Texts texts;
        EXPECT_EQ(loadTexts(path("lang.lng"), texts), c.result) << c.name;
        for (int slot = 0; slot < Texts::kSlotCount; ++slot) {
            const auto expected = c.texts.find(slot);
            EXPECT_EQ(texts.text(slot), expected == c.texts.end() ? QString() : expected->second)
                << c.name << ", slot " << slot;
        }
        EXPECT_EQ(readFile(path("lang.lng")), c.bytes) << c.name;
    }

    // A line longer than any line may be stops the reading; what came before it is kept.
    Texts texts;
    writeFile(path("lang.lng"), "[Vars]\r\n1=a\r\n");
    QFile file(path("lang.lng"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.resize(file.size() + (qint64(65) << 20))); // 65 MiB of NUL, sparse
    file.close();
    EXPECT_EQ(loadTexts(path("lang.lng"), texts), LanguageFileResult::ReadFailed);
    EXPECT_EQ(texts.text(1), u"a"_s);
}

// Empty templates: a page template without the marker is refused, an empty row template gives
// rows without a column.
TEST_F(BadInput, EmptyListTemplates)
{
    writeFile(path("db.bup"), "/orv11/\r\n<M>\r\n:\\a/1\r\n</end of file/>\r\n");
    writeFile(path("empty.dat"), "");
    writeFile(path("page.dat"), "HEAD[LISTINPUT]TAIL");
    writeFile(path("row.dat"), "file");
    struct Case
    {
        const char *name;
        const char *page;
        const char *row;
        int slot;
        QByteArray output;
    };
    const Case cases[] = {
        {"an empty page template", "empty.dat", "row.dat", Slot::ListTemplateNoMarker, {}},
        {"an empty row template", "page.dat", "empty.dat", 0, "HEAD\r\nTAIL\r\n"},
    };
    for (const Case &c : cases) {
        ListRequest request;
        request.databasePath = path("db.bup");
        request.outputPath = path("list.htm");
        request.filters = {u"*"_s};
        request.pageTemplatePath = path(c.page);
        request.rowTemplatePath = path(c.row);
        const ListOutcome outcome = makeList(
            request, [] { return true; }, [](QStringView) { return true; });
        EXPECT_EQ(outcome.errorSlot, c.slot) << c.name;
        EXPECT_EQ(readFile(path("list.htm")), c.output) << c.name;
        EXPECT_EQ(QFile::exists(path("list.htm")), c.slot == 0) << c.name;
        EXPECT_EQ(readFile(path("empty.dat")), QByteArray()) << c.name;
        QFile::remove(path("list.htm"));
    }
}

// A database, a list and a converted database in a folder whose name has a space and letters
// beyond ASCII, as the core and the command line see them.
TEST_F(BadInput, PathsWithSpacesAndLettersBeyondAscii)
{
    QDir(m_dir.path()).mkpath(u"Dísk ünö"_s);
    const QString db = m_dir.filePath(u"Dísk ünö/my db.bup"_s);
    const QString old = m_dir.filePath(u"Dísk ünö/öld db.bup"_s);
    const QString converted = m_dir.filePath(u"Dísk ünö/nëw db.bup"_s);
    const QString list = m_dir.filePath(u"Dísk ünö/lïst out.htm"_s);
    const QByteArray content = "/orv11/\r\n<M>\r\n:\\a b/1\r\n</end of file/>\r\n";
    writeFile(old, "<M12345678>\r\n:\\a b\r\n");

    EXPECT_EQ(cli({u"new"_s, db}).exitCode, 0);
    EXPECT_EQ(cli({u"scan"_s, db, path("drive"), u"M"_s}).exitCode, 0);
    EXPECT_EQ(cli({u"mirrors"_s, db}).out, "M\n");
    EXPECT_EQ(cli({u"tree"_s, db, u"M"_s}).out, "M\nM\\Music\nM\\Music\\x.mp3\n");
    EXPECT_EQ(cli({u"search"_s, db, u"x.mp3"_s}).out, "M:\\Music\\x.mp3\n");
    EXPECT_EQ(cli({u"stats"_s, db}).exitCode, 0);
    EXPECT_EQ(cli({u"list"_s, db, list, u"--filter"_s, u"*"_s}).exitCode, 0);
    EXPECT_TRUE(readFile(list).contains("x.mp3"));
    EXPECT_EQ(cli({u"convert"_s, old, converted}).exitCode, 0);
    EXPECT_EQ(readFile(converted), "/orv11/\r\n<M>\r\n:\\a b/0\r\n");
    EXPECT_EQ(cli({u"remove"_s, db, u"M"_s}).exitCode, 0);
    EXPECT_EQ(readFile(db), "/orv11/\r\n</end of file/>\r\n");

    writeFile(db, content);
    EXPECT_EQ(readMirrorNames(db).names, QStringList{u"M"_s});
    EXPECT_TRUE(buildMirrorTree(db, u"M"_s).headerFound);
    EXPECT_EQ(runSearch(
                  db, u"*A B*"_s, [] { return true; }, [](QStringView) { return true; },
                  [](const SearchHit &) {})
                  .found,
              1);
    const Texts texts;
    EXPECT_EQ(countDatabase(db, texts, [](const QString &) { return true; }).files, 1);
    EXPECT_EQ(leftovers(), QStringList());
}

// A database deleted while it is read: a reader goes on with the file it opened, and a writer
// neither brings the deleted database back nor overwrites a file that took its place.
TEST_F(BadInput, DatabaseDeletedOrReplacedWhileRead)
{
    QByteArray db = "/orv11/\r\n<M>\r\n";
    // Large enough that the rewrite writes some of it before it has read the whole database.
    for (int i = 0; i < 100'000; ++i)
        db += ":\\folder\\file " + QByteArray::number(i) + ".txt/" + QByteArray::number(i) + "\r\n";
    db += "<N>\r\n:\\n/1\r\n</end of file/>\r\n";
    const QString file = path("db.bup");
    const auto remove = [&file] { return QFile::remove(file); };

    // Readers that call back while they read.
    writeFile(file, db);
    qint64 found = 0;
    bool removed = false;
    runSearch(
        file, u"*"_s, [&] { return removed = removed || remove(); },
        [](QStringView) { return true; }, [&found](const SearchHit &) { ++found; });
    EXPECT_TRUE(removed);
    EXPECT_EQ(found, 100'001);

    // The count pauses first before it opens the file, then at the format line.
    writeFile(file, db);
    removed = false;
    int pauses = 0;
    const Texts texts;
    const StatisticsOutcome stats = countDatabase(file, texts, [&](const QString &) {
        return ++pauses < 2 || (removed = removed || remove());
    });
    EXPECT_TRUE(removed);
    EXPECT_EQ(stats.files, 100'001);
    EXPECT_EQ(stats.mirrors, 2);

    // Writers: the database goes, or another file takes its place, once the new content is
    // being written out.
    static std::function<void()> s_onWrite;
    static const FileOps ops = {
        [](int fd, const void *data, size_t size) {
            // The first large write: a block of the backup copy, not the scan's short listing.
            if (s_onWrite && size >= (64 << 10)) {
                s_onWrite();
                s_onWrite = nullptr;
            }
            return ::write(fd, data, size);
        },
        [](int fd) { return ::fsync(fd); },
        [](const char *from, const char *to, unsigned flags) {
            return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
        },
    };
    const QByteArray other = "/orv11/\r\n<Other>\r\n</end of file/>\r\n";
    struct Case
    {
        const char *name;
        std::function<void()> meanwhile;
        QByteArray after; // empty: no file
    };
    const Case cases[] = {
        {"deleted", [&] { remove(); }, {}},
        {"replaced",
         [&] {
             remove();
             writeFile(file, other);
         },
         other},
    };
    for (const Case &c : cases) {
        for (const bool scan : {false, true}) {
            const std::string what = std::string(c.name) + (scan ? ", scan" : ", removal");
            writeFile(file, db);
            s_onWrite = c.meanwhile;
            setFileOpsForTesting(&ops);
            const int slot = scan ? scanIntoDatabase({file, path("drive"), u"New"_s, QString()},
                                                     [](qint64) { return true; })
                                        .errorSlot
                                  : removeMirrorFromDatabase(file, u"N"_s).errorSlot;
            setFileOpsForTesting(nullptr);
            s_onWrite = nullptr;
            EXPECT_EQ(slot, Slot::RewriteFailed) << what;
            EXPECT_EQ(QFile::exists(file), !c.after.isEmpty()) << what;
            EXPECT_EQ(readFile(file), c.after) << what;
            EXPECT_EQ(leftovers(), QStringList()) << what;
        }
    }
}

} // namespace
} // namespace orvane::test
