/*
 * Tests the line rules of the current database format and the small file operations built on them.
 * classifyLine sorts a line, given as bytes or as text, into format line, end line, mirror header
 * or entry. splitEntry and startsMirror take an entry or a line apart. readMirrorNames reads a
 * whole file and returns its header names in order, with a status. withDatabaseExtension and
 * createDatabase name and start a new database file.
 */
#include "database/databasefile.h"
#include "database/databaseformat.h"
#include "testutil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using Status = MirrorNames::Status;

TEST(DatabaseFormat, LineKindsInTheirOrder)
{
    struct Case
    {
        const char *line;
        LineKind kind;
    };
    // Only the exact lower-case format line counts as the format line. A header needs both a
    // leading < and a trailing >, so a lone < is an entry. Any line not otherwise placed is an
    // entry.
    const Case cases[] = {
        {"/orv11/", LineKind::Format},
        {"/orv11/ ", LineKind::Entry},
        {"/ORV11/", LineKind::Entry},
        {"</end of file/>", LineKind::End},
        {"<Music>", LineKind::MirrorHeader},
        {"<>", LineKind::MirrorHeader},
        {"<", LineKind::Entry},
        {"<a<b>>", LineKind::MirrorHeader},
        {":\\a.mp3/471", LineKind::Entry},
    };
    for (const Case &c : cases) {
        // The byte and text overloads must agree on every line.
        EXPECT_EQ(classifyLine(QByteArrayView(c.line)), c.kind) << c.line;
        EXPECT_EQ(classifyLine(QString::fromLatin1(c.line)), c.kind) << c.line;
    }
    // mirrorNameOf strips only the outer brackets, so <> gives an empty name and inner brackets
    // stay.
    EXPECT_EQ(mirrorNameOf(QStringView(u"<>")), u"");
    EXPECT_EQ(mirrorNameOf(QStringView(u"<a<b>>")), u"a<b>");
}

TEST(DatabaseFormat, EntrySplitsAtTheFirstSlash)
{
    // Split at the first slash: the path is the text before it and the size text is what follows.
    const EntryParts parts = splitEntry(QStringView(u":\\Music\\a.mp3/471"));
    EXPECT_EQ(parts.path, u":\\Music\\a.mp3");
    EXPECT_EQ(parts.size, u"471");
    EXPECT_TRUE(parts.hasSeparator);
    // The end line is header-shaped as a whole, but its text before the first "/" is not.
    EXPECT_FALSE(startsMirror("</end of file/>"));
    EXPECT_TRUE(startsMirror("<Music>"));
    EXPECT_FALSE(startsMirror(":\\a/1"));
}

TEST(DatabaseFile, MirrorNamesOfFiles)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        Status status;
        QStringList names;
    };
    // The first line must be the exact format line, ended by CR LF or a lone CR. A file split only
    // by LF is one long line and so is not a database. An empty file has no line at all and gets
    // NoLine. Names come back in file order, with duplicates and empty names kept, and reading
    // stops at the end line.
    const Case cases[] = {
        {"new database", "/orv11/\r\n</end of file/>\r\n", Status::Ok, {}},
        {"format line alone", "/orv11/\r\n", Status::Ok, {}},
        {"names in file order, duplicates twice, empty name",
         "/orv11/\r\n<B>\r\n:\\x/1\r\n<A>\r\n<>\r\n<B>\r\n</end of file/>\r\n",
         Status::Ok,
         {QStringLiteral("B"), QStringLiteral("A"), QString(), QStringLiteral("B")}},
        {"headers after the end line are not read",
         "/orv11/\r\n<A>\r\n</end of file/>\r\n<B>\r\n",
         Status::Ok,
         {QStringLiteral("A")}},
        {"no end line reads to the end", "/orv11/\r<A>\r:\\x/1", Status::Ok, {QStringLiteral("A")}},
        {"lone CR line ends", "/orv11/\r<A>\r</end of file/>\r", Status::Ok, {QStringLiteral("A")}},
        {"a lone < is no header", "/orv11/\r\n<\r\n<A>\r\n", Status::Ok, {QStringLiteral("A")}},
        {"Windows-1252 and UTF-8 names in one file",
         "/orv11/\r\n<Bl\xe5>\r\n<Bl\xc3\xa5>\r\n",
         Status::Ok,
         {QStringLiteral(u"Bl\u00e5"), QStringLiteral(u"Bl\u00e5")}},
        {"lone LF line ends make one line: not a database",
         "/orv11/\n<A>\n</end of file/>\n",
         Status::NotADatabase,
         {}},
        {"format line with a space", "/orv11/ \r\n", Status::NotADatabase, {}},
        {"format line in other case", "/ORV11/\r\n", Status::NotADatabase, {}},
        {"older format", "<A>\r\n:\\x\r\n", Status::NotADatabase, {}},
        {"empty file", "", Status::NoLine, {}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("db.bup"));
        test::writeFile(path, c.bytes);
        const MirrorNames read = readMirrorNames(path);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.names, c.names) << c.name;
    }
    // A missing file cannot be opened. A folder path fails at the read instead, which gives the
    // other status.
    EXPECT_EQ(readMirrorNames(dir.filePath(QStringLiteral("missing.bup"))).status,
              Status::CannotOpen);
    EXPECT_EQ(readMirrorNames(dir.path()).status, Status::ReadFailed);
}

TEST(DatabaseFile, DatabaseExtension)
{
    // The extension is added unless the name already ends in lower-case .bup, so a.BUP gets a
    // second one, unlike the converter's case-blind name test.
    EXPECT_EQ(withDatabaseExtension(QStringLiteral("noname")), u"noname.bup");
    EXPECT_EQ(withDatabaseExtension(QStringLiteral("a.BUP")), u"a.BUP.bup");
    EXPECT_EQ(withDatabaseExtension(QStringLiteral("a.bup")), u"a.bup");
}

TEST(DatabaseFile, NewDatabaseReplacesAFileWithTwoLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bup"));
    test::writeFile(path, "/orv11/\r\n<Old>\r\n:\\x/1\r\n</end of file/>\r\n");
    // createDatabase replaces an existing file with only the format and end lines and leaves no
    // other file beside it.
    ASSERT_TRUE(createDatabase(path).ok());
    EXPECT_EQ(test::readFile(path), QByteArray("/orv11/\r\n</end of file/>\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.bup")});
}

TEST(DatabaseFile, NewDatabaseInAMissingFolderFails)
{
    QTemporaryDir dir;
    // The system's error code is passed back in systemError.
    const WriteOutcome outcome = createDatabase(dir.filePath(QStringLiteral("no/such/a.bup")));
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.systemError, ENOENT);
}

} // namespace
