/*
 * Tests buildMirrorTree, which reads a database file and builds a tree for one named mirror. The
 * tree's root is the mirror, and its other nodes are the folders and files of the mirror's entry
 * lines, each with a backslash-joined key. listing() flattens a tree depth-first in the order the
 * window shows it and checks on the way that parent(), row() and child() agree, so each case can
 * compare a whole tree as one list of strings. The fixture writes the database into a temporary
 * directory for each build. CliTree runs the "tree" command line on such files and checks its
 * output, errors and exit codes.
 */
#include "browse/mirrortree.h"
#include "clirun.h"
#include "testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace orvane::test {
using orvane::test::CliRun;
using orvane::test::runCli;

namespace {

using Kind = MirrorTree::Kind;

// The tree as the window lists it: each node before its children, "m:", "d:" or "f:" for its
// kind, then its key. Walking it also checks that parent(), row() and child() agree.
QStringList listing(const MirrorTree &tree)
{
    // A default-constructed tree has size 0 and no root node, so the walk must not start.
    QStringList out;
    if (tree.size() == 0)
        return out;
    // Depth-first with an explicit stack: popping the node pushed last gives each node before its
    // children.
    std::vector<int> stack{MirrorTree::root()};
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        const char *kind = tree.kind(node) == Kind::Mirror   ? "m:"
                           : tree.kind(node) == Kind::Folder ? "d:"
                                                             : "f:";
        out.append(QLatin1StringView(kind) + tree.key(node));
        // Children are pushed last row first so that the first child is popped next. For example,
        // rows 0, 1, 2 are pushed as 2, 1, 0 and come out as 0, 1, 2.
        for (int row = tree.childCount(node) - 1; row >= 0; --row) {
            const int child = tree.child(node, row);
            EXPECT_EQ(tree.parent(child), node);
            EXPECT_EQ(tree.row(child), row);
            stack.push_back(child);
        }
    }
    return out;
}

QByteArray database(const QByteArray &body)
{
    // Puts the entry lines between the format line and the end line; body must end in CR LF
    // itself, or its last line would run into the end line.
    return "/orv11/\r\n" + body + "</end of file/>\r\n";
}

class MirrorTreeTest : public ::testing::Test
{
protected:
    // Writes content as db.bup in the fixture's temporary directory, replacing the previous case's
    // file, then builds the named mirror's tree from it.
    MirrorTreeOutcome build(const QByteArray &content, const QString &name)
    {
        const QString file = m_dir.filePath(QStringLiteral("db.bup"));
        writeFile(file, content);
        return buildMirrorTree(file, name);
    }
    QTemporaryDir m_dir;
};

TEST_F(MirrorTreeTest, BuildsTheMirrorsTree)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        const char *mirror;
        std::vector<const char *> expected; // UTF-8
    };
    const QByteArray twoMirrors = database("<A>\r\n:\\a/1\r\n<B>\r\n:\\b/2\r\n");
    // These cases fix the rules. Header names match exactly, case included. Only a whole "<name>"
    // line opens a mirror, and a line whose path before its slash is header-shaped ends it. A node
    // is added once per distinct key, so a later file with a folder's key adds nothing, while a
    // file node can still get children. Children keep the order of the lines that first met them.
    // Each line decodes as a whole: one invalid byte makes the entire line Windows-1252.
    const Case cases[] = {
        {"the first mirror stops at the next header", twoMirrors, "A", {"m:A", "f:A\\a"}},
        {"the last mirror stops at the end line",
         twoMirrors + ":\\after/3\r\n",
         "B",
         {"m:B", "f:B\\b"}},
        {"a name differing in case is not found", twoMirrors, "a", {"m:a"}},
        {"only a whole header line opens the mirror",
         database("<A> \r\n:\\x/1\r\n<A\r\n:\\y/1\r\n"),
         "A",
         {"m:A"}},
        {"a mirror without entries", database("<A>\r\n<B>\r\n:\\b/1\r\n"), "A", {"m:A"}},
        {"two files of one folder share it",
         database("<M>\r\n:\\Rock\\a.mp3/1\r\n:\\Rock\\b.mp3/2\r\n"),
         "M",
         {"m:M", "d:M\\Rock", "f:M\\Rock\\a.mp3", "f:M\\Rock\\b.mp3"}},
        {"nested folders, and a file in the drive's root",
         database("<Music>\r\n:\\Rock\\Live\\a.mp3/1\r\n:\\b.mp3/2\r\n"),
         "Music",
         {"m:Music", "d:Music\\Rock", "d:Music\\Rock\\Live", "f:Music\\Rock\\Live\\a.mp3",
          "f:Music\\b.mp3"}},
        {"children in the order of the lines",
         database("<M>\r\n:\\z/1\r\n:\\b\\x/1\r\n:\\a/1\r\n:\\b\\c\\y/1\r\n"),
         "M",
         {"m:M", "f:M\\z", "d:M\\b", "f:M\\b\\x", "d:M\\b\\c", "f:M\\b\\c\\y", "f:M\\a"}},
        {"a key that exists adds nothing",
         database("<M>\r\n:\\d\\f/1\r\n:\\d\\f/2\r\n:\\d/3\r\n:\\f/4\r\n:\\f\\g/5\r\n"),
         "M",
         // A folder's name met by a file adds nothing; a file's met by a folder is used.
         {"m:M", "d:M\\d", "f:M\\d\\f", "f:M\\f", "f:M\\f\\g"}},
        {"lines without a backslash are files under the root",
         database("<M>\r\nbare/5\r\nno slash at all\r\n<\r\n:\\x/1\r\n"),
         "M",
         {"m:M", "f:M\\bare", "f:M\\no slash at all", "f:M\\<", "f:M\\x"}},
        {"empty folder and file names are names too",
         database("<M>\r\n:\\\\a/1\r\n:\\d\\/2\r\n"),
         "M",
         {"m:M", "d:M\\", "f:M\\\\a", "d:M\\d", "f:M\\d\\"}},
        {"folders of earlier lines are found again, not mistaken for their neighbours",
         database("<M>\r\n:\\a\\x\\f/1\r\n:\\b\\x\\g/1\r\n:\\a\\x\\h/1\r\n:\\ab\\i/1\r\n"
                  ":\\a\\j/1\r\n:\\a\\x\\y\\k/1\r\n:\\a\\x/1\r\n"),
         "M",
         {"m:M", "d:M\\a", "d:M\\a\\x", "f:M\\a\\x\\f", "f:M\\a\\x\\h", "d:M\\a\\x\\y",
          "f:M\\a\\x\\y\\k", "f:M\\a\\j", "d:M\\b", "d:M\\b\\x", "f:M\\b\\x\\g", "d:M\\ab",
          "f:M\\ab\\i"}},
        {"a line whose path is header-shaped ends the mirror",
         database("<M>\r\n:\\a/1\r\n<N>/7\r\n:\\b/1\r\n"),
         "M",
         {"m:M", "f:M\\a"}},
        {"a line is UTF-8 when it can be, else Windows-1252",
         database("<M>\r\n:\\Caf\xe9\\a/1\r\n:\\Caf\xc3\xa9\\b/1\r\n:\\Caf\xc3\xa9\\c/1\xff\r\n"
                  ":\\\x80/1\r\n"),
         "M",
         {"m:M", "d:M\\Café", "f:M\\Café\\a", "f:M\\Café\\b", "d:M\\CafÃ©", "f:M\\CafÃ©\\c",
          "f:M\\€"}},
        {"a mirror name in Windows-1252",
         database("<Bl\xe5>\r\n:\\x/1\r\n"),
         "Blå",
         {"m:Blå", "f:Blå\\x"}},
        {"lone CR line ends",
         "/orv11/\r<M>\r:\\a\\b/1\r</end of file/>\r",
         "M",
         {"m:M", "d:M\\a", "f:M\\a\\b"}},
    };
    for (const Case &c : cases) {
        // Mirror names and expected lines are written as UTF-8 in the source and decoded before
        // use.
        const MirrorTreeOutcome built = build(c.content, QString::fromUtf8(c.mirror));
        QStringList expected;
        for (const char *line : c.expected)
            expected.append(QString::fromUtf8(line));
        EXPECT_EQ(listing(built.tree), expected) << c.name;
        // None of these files is missing or lacks the format line, so both flags stay clear in
        // every case.
        EXPECT_FALSE(built.readFailed) << c.name;
        EXPECT_FALSE(built.notADatabase) << c.name;
    }
}

TEST_F(MirrorTreeTest, TellsWhatItFound)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        bool headerFound;
        bool notADatabase;
    };
    // In each case the tree is the root alone. A header after the end line is not found. A first
    // line other than the format line sets notADatabase, yet the header is still looked for.
    const Case cases[] = {
        {"found", database("<M>\r\n"), true, false},
        {"missing", database("<N>\r\n"), false, false},
        {"after the end line", database("") + "<M>\r\n:\\x/1\r\n", false, false},
        {"empty file", "", false, true},
        {"another first line; the tree is built all the same", "/orv11/ \r\n<M>\r\n", true, true},
    };
    for (const Case &c : cases) {
        const MirrorTreeOutcome built = build(c.content, QStringLiteral("M"));
        EXPECT_EQ(built.headerFound, c.headerFound) << c.name;
        EXPECT_EQ(built.notADatabase, c.notADatabase) << c.name;
        EXPECT_FALSE(built.readFailed) << c.name;
        EXPECT_EQ(built.tree.size(), 1) << c.name;
    }
    // A file that cannot be read still gives a tree holding only the named root, with readFailed
    // set and a nonzero errno.
    const MirrorTreeOutcome missing =
        buildMirrorTree(m_dir.filePath(QStringLiteral("none")), QStringLiteral("M"));
    EXPECT_TRUE(missing.readFailed);
    EXPECT_NE(missing.systemError, 0);
    EXPECT_EQ(listing(missing.tree), QStringList{QStringLiteral("m:M")});
}

TEST_F(MirrorTreeTest, FindsNodesByKey)
{
    const MirrorTree tree =
        build(database("<Music>\r\n:\\Rock\\Live\\a.mp3/1\r\n:\\b.mp3/2\r\n:\\Caf\xe9\\c/3\r\n"),
              QStringLiteral("Music"))
            .tree;
    struct Case
    {
        QString key;
        bool found;
    };
    // find() matches whole keys exactly. Case counts, and a partial name, a trailing backslash or
    // a name under the wrong parent finds nothing. A forward slash is not a separator, and a lone
    // surrogate finds nothing. The Café key comes from a Windows-1252 line and is found by its
    // decoded text.
    const Case cases[] = {
        {QStringLiteral("Music"), true},
        {QStringLiteral("Music\\Rock"), true},
        {QStringLiteral("Music\\Rock\\Live"), true},
        {QStringLiteral("Music\\Rock\\Live\\a.mp3"), true},
        {QStringLiteral("Music\\b.mp3"), true},
        {QStringLiteral(u"Music\\Café\\c"), true},
        {QString(), false},
        {QStringLiteral("music"), false},
        {QStringLiteral("Musi"), false},
        {QStringLiteral("Musical\\Rock"), false},
        {QStringLiteral("Pop\\Rock"), false},
        {QStringLiteral("Music\\"), false},
        {QStringLiteral("Music\\rock"), false},
        {QStringLiteral("Music\\Live"), false},
        {QStringLiteral("Music\\Rock\\"), false},
        {QStringLiteral("Music\\Rock\\Live\\a.mp3\\x"), false},
        {QStringLiteral("Music\\Rock/Live"), false},
        {QStringLiteral("Music\\") + QChar(0xD800), false},
    };
    for (const Case &c : cases) {
        const int node = tree.find(c.key);
        if (c.found) {
            ASSERT_NE(node, MirrorTree::kNoNode) << c.key.toStdString();
            EXPECT_EQ(tree.key(node), c.key);
        } else {
            EXPECT_EQ(node, MirrorTree::kNoNode) << c.key.toStdString();
        }
    }
    // text() is the node's own name, the last part of its key; at the root it is the mirror name.
    EXPECT_EQ(tree.text(tree.find(QStringLiteral("Music\\Rock\\Live"))), QStringLiteral("Live"));
    EXPECT_EQ(tree.text(MirrorTree::root()), QStringLiteral("Music"));

    // A mirror with no entries is a one-node tree, and find() returns that root for the mirror's
    // own name.
    const MirrorTree alone = build(database(""), QStringLiteral("M")).tree;
    EXPECT_EQ(alone.find(QStringLiteral("M")), MirrorTree::root());
    EXPECT_EQ(alone.find(QStringLiteral("M\\x")), MirrorTree::kNoNode);
    EXPECT_EQ(MirrorTree().find(QString()), MirrorTree::kNoNode);
    EXPECT_EQ(MirrorTree().size(), 0);
}

// A mirror large enough for every array to outgrow its first memory and for the lookup table
// to grow several times, its lines in an order no scan writes, checked against the rule itself:
// one node per distinct key, children in the order met.
TEST_F(MirrorTreeTest, LargeMirrorMatchesTheKeyRule)
{
    QByteArray body = "<Big>\r\n";
    // A fixed seed and a linear congruential step make the same lines on every run; the low 8
    // bits, which repeat with short periods in such a generator, are shifted away.
    quint32 random = 12345;
    auto next = [&random](quint32 bound) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % bound;
    };
    // The model of the rule: each key ever added maps to its children in first-met order, so the
    // expected listing is built without the code under test.
    std::map<QString, std::vector<QString>> children;
    std::vector<QString> order{QStringLiteral("Big")};
    // Adds key under parent only the first time the key is seen; a key met again, whether as a
    // folder or a file, changes nothing.
    auto add = [&](const QString &parent, const QString &key) {
        if (children.emplace(key, std::vector<QString>()).second) {
            children[parent].push_back(key);
            return true;
        }
        return false;
    };
    children[QStringLiteral("Big")];
    for (int line = 0; line < 90000; ++line) {
        QByteArray path = ":";
        QString key = QStringLiteral("Big");
        // Each line has 0 to 4 folders. There are only 4 top-level names but 12 below them, and up
        // to 60000 file numbers, so folders repeat often while most files are new.
        const int depth = int(next(5));
        for (int level = 0; level < depth; ++level) {
            const QByteArray folder = "d" + QByteArray::number(next(level == 0 ? 4 : 12));
            path += "\\" + folder;
            const QString parent = key;
            key += u'\\' + QString::fromLatin1(folder);
            add(parent, key);
        }
        const QByteArray file = "file " + QByteArray::number(next(60000));
        path += "\\" + file;
        add(key, key + u'\\' + QString::fromLatin1(file));
        // Short lines: the arrays, sized for longer ones, have to grow.
        body += path + "/1\r\n";
    }
    QStringList expected;
    // Walks the model in the same preorder as listing(): children are pushed in reverse so they
    // come out in order.
    std::vector<QString> stack{QStringLiteral("Big")};
    while (!stack.empty()) {
        const QString key = stack.back();
        stack.pop_back();
        expected.append(key);
        const std::vector<QString> &below = children[key];
        stack.insert(stack.end(), below.rbegin(), below.rend());
    }
    // Makes sure the generated lines really produced a large tree, so the test cannot pass on a
    // small one.
    ASSERT_GT(expected.size(), 70000);

    const MirrorTree tree = build(database(body), QStringLiteral("Big")).tree;
    QStringList keys = listing(tree);
    // Drops the two-character kind prefix, since the model tracks keys only.
    for (QString &key : keys)
        key.remove(0, 2);
    EXPECT_EQ(keys, expected);
    // Checks find() on every 997th key after the lookup table has grown.
    for (qsizetype i = 0; i < expected.size(); i += 997)
        EXPECT_EQ(tree.key(tree.find(expected[i])), expected[i]);
}

class CliTree : public MirrorTreeTest
{
protected:
    // Runs the "tree" subcommand with its configuration kept inside the temporary directory.
    CliRun run(const QStringList &args)
    {
        return runCli(QStringList{QStringLiteral("tree")} + args,
                      m_dir.filePath(QStringLiteral("config")));
    }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(CliTree, ListsEveryKeyAsTheWindowShowsThem)
{
    // The database holds another mirror before the wanted one, a Windows-1252 header and a
    // repeated line. The output lists each key once, in preorder, as UTF-8, one per line.
    writeFile(path("db.bup"), database("<Other>\r\n:\\o/1\r\n<Bl\xe5>\r\n:\\Rock\\Live\\a.mp3/1\r\n"
                                       ":\\b.mp3/2\r\n:\\Rock\\c/3\r\n:\\Rock\\c/3\r\n"));
    struct Case
    {
        const char *name;
        QByteArray mirror;
        QByteArray out;
    };
    // A name with no header still prints its root, and the exit code is 0.
    const Case cases[] = {
        {"a mirror", "Bl\xc3\xa5",
         "Bl\xc3\xa5\nBl\xc3\xa5\\Rock\nBl\xc3\xa5\\Rock\\Live\nBl\xc3\xa5\\Rock\\Live\\a.mp3\n"
         "Bl\xc3\xa5\\Rock\\c\nBl\xc3\xa5\\b.mp3\n"},
        {"a mirror that is not there is its root alone", "None", "None\n"},
    };
    for (const Case &c : cases) {
        const CliRun result = run({path("db.bup"), QString::fromUtf8(c.mirror)});
        EXPECT_EQ(result.exitCode, 0) << c.name;
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_EQ(result.err, QByteArray()) << c.name;
    }
}

TEST_F(CliTree, RefusesWhatIsNotADatabase)
{
    writeFile(path("old.bup"), "<M>\r\n:\\x/1\r\n");
    writeFile(path("empty.bup"), "");
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
    };
    // A file without the format line, an empty file and a missing file exit with 1; a wrong
    // argument count exits with 2. In every case standard output stays empty and something is
    // written to standard error.
    const Case cases[] = {
        {"not a database", {path("old.bup"), QStringLiteral("M")}, 1},
        {"empty", {path("empty.bup"), QStringLiteral("M")}, 1},
        {"missing", {path("missing.bup"), QStringLiteral("M")}, 1},
        {"no mirror name", {path("old.bup")}, 2},
        {"too many", {path("old.bup"), QStringLiteral("M"), QStringLiteral("N")}, 2},
    };
    for (const Case &c : cases) {
        const CliRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(result.out, QByteArray()) << c.name;
        EXPECT_FALSE(result.err.isEmpty()) << c.name;
    }
}

} // namespace
} // namespace orvane::test
