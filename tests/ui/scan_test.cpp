/*
 * Exercises the scan wizard (form 5) and mirror removal against a database file written into the
 * test's temporary folder. Each test opens that file through a queued file-dialog answer. It then
 * drives the wizard's name field, drive list, pattern field and start button, or calls
 * RemoveMirror with queued yes/no answers. The checks compare the exact bytes of the rewritten
 * database, the order of the main mirror list, the dialogs shown, and the scratch folder, which
 * must be empty after each rewrite. SetUp redirects the app folder only after startProgram has
 * run.
 */
#include "uitest.h"

#include "database/appfolder.h"
#include "i18n/textslots.h"
#include "testutil.h"
#include "ui/formwindow.h"
#include "ui/progresswindow.h"
#include "ui/scanwizard.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace orvane::test {
namespace {

// Returns the texts in row order, so comparisons also check how the list is sorted.
QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

class ScanTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Scratch files go to a program folder of the test's own, so leftovers can be seen.
        QDir(temp.path()).mkpath(QStringLiteral("program"));
        // startProgram runs before the app folder is redirected, so the redirect only affects what
        // the tests do afterwards.
        startProgram();
        setAppFolderForTesting(temp.filePath(QStringLiteral("program")));
        // A start-up that called endProgram would have moved endedWith away from -1. In that case
        // the test stops here.
        ASSERT_EQ(endedWith, -1);
    }
    QString path(const char *name) const { return temp.filePath(QString::fromLatin1(name)); }
    // The path is queued as the next open-file answer, so OpenDatabase reads this file without a
    // real dialog. Each call also overwrites the file's bytes.
    void openDatabase(const QByteArray &content)
    {
        writeFile(path("db.bup"), content);
        dialogs.files.push_back(path("db.bup"));
        main->OpenDatabase();
    }
    QLineEdit *name() const { return control<QLineEdit>(5, "Text1"); }
    bool refusedShown() const { return !control<QLabel>(5, "Label3")->isHidden(); }
    bool acceptedShown() const { return !control<QLabel>(5, "Label4")->isHidden(); }
    // Points the wizard's drive list at a folder of the test's own.
    void chooseDrive(const QString &root)
    {
        // The folder is appended with itself as item data and made current, so the wizard receives
        // a selection change just as it would for a real drive.
        auto *drives = control<QComboBox>(5, "Drive1");
        drives->addItem(root, root);
        drives->setCurrentIndex(drives->count() - 1);
    }
    void pressStart() { control<QPushButton>(5, "Command1")->click(); }
    QStringList scratchFiles() const
    {
        // Hidden files are listed too, so a leftover temporary file whose name starts with a dot
        // still counts.
        return QDir(temp.filePath(QStringLiteral("program"))).entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(ScanTest, NameCheckAsTheUserTypes)
{
    openDatabase("/orv11/\r\n<Music>\r\n</end of file/>\r\n");
    // Right after start the untouched name is not yet accepted.
    EXPECT_EQ(name()->text(), u"noname");
    EXPECT_TRUE(refusedShown());
    pressStart();
    // A refused name blocks the start. Exactly one message appears, the ScanStartRefused text, and
    // nothing else.
    EXPECT_EQ(dialogs.messages, QStringList{app->text(Slot::ScanStartRefused)});

    struct Case
    {
        const char *typed;
        bool accepted;
        const char *shown;
    };
    // Each case types a whole name and checks both labels and the text shown. "12", "music" and
    // the empty name are refused. Slashes and backslashes come back as hyphens, so a/b\c shows as
    // a-b-c and is accepted, and Music/ becomes Music- and is accepted.
    const Case cases[] = {
        {"12", false, "12"},        {"12a", true, "12a"}, {"music", false, "music"},
        {"a/b\\c", true, "a-b-c"},  {"", false, ""},      {"Rock", true, "Rock"},
        {"Music/", true, "Music-"},
    };
    for (const Case &c : cases) {
        name()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(acceptedShown(), c.accepted) << c.typed;
        EXPECT_EQ(refusedShown(), !c.accepted) << c.typed;
        EXPECT_EQ(name()->text(), QLatin1StringView(c.shown)) << c.typed;
    }
    // Typing in the middle of an accepted name puts the caret at the end.
    name()->setText(QStringLiteral("Rock"));
    name()->setCursorPosition(1);
    name()->insert(QStringLiteral("x"));
    EXPECT_EQ(name()->text(), u"Rxock");
    // Position 5 is the length of "Rxock", so the caret sits at the end.
    EXPECT_EQ(name()->cursorPosition(), 5);
}

TEST_F(ScanTest, DriveThatCannotBeReadRefusesStart)
{
    openDatabase("/orv11/\r\n</end of file/>\r\n");
    name()->setText(QStringLiteral("Disc"));
    // A folder that does not exist shows Label5, and the start is refused with the same message.
    // Choosing the readable temp folder hides the label again.
    chooseDrive(path("no-such-mount"));
    EXPECT_FALSE(control<QLabel>(5, "Label5")->isHidden());
    dialogs.messages.clear();
    pressStart();
    EXPECT_EQ(dialogs.messages, QStringList{app->text(Slot::ScanStartRefused)});
    chooseDrive(temp.path());
    EXPECT_TRUE(control<QLabel>(5, "Label5")->isHidden());
}

TEST_F(ScanTest, NewMirrorGoesFirstInTheFileAndSortedInTheList)
{
    QDir(temp.path()).mkpath(QStringLiteral("drive/Music"));
    writeFile(path("drive/Music/x.mp3"), QByteArray(300, 'x'));
    writeFile(path("drive/a.txt"), QByteArray(10, 'a'));
    // The file already holds mirror A with one entry, and B must be inserted ahead of it.
    openDatabase("/orv11/\r\n<A>\r\n:\\old/1\r\n</end of file/>\r\n");
    chooseDrive(path("drive"));
    name()->setText(QStringLiteral("B"));
    pressStart();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    // The new block follows the header line directly. Its entries are written as :\path/size with
    // backslashes: x.mp3 (300 bytes) in Music, then the top-level a.txt (10 bytes). The old A
    // block follows unchanged.
    EXPECT_EQ(
        readFile(path("db.bup")),
        QByteArray("/orv11/\r\n<B>\r\n:\\Music\\x.mp3/300\r\n:\\a.txt/10\r\n<A>\r\n:\\old/1\r\n"
                   "</end of file/>\r\n"));
    // The list shows A before B even though B comes first in the file.
    EXPECT_EQ(itemsOf(main->mirrorList()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(scratchFiles().isEmpty()) << scratchFiles().join(u' ').toStdString();
    // After a scan the main window is enabled again, and forms 4 and 5 are closed.
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(app->form(4)->isVisible());
    EXPECT_FALSE(app->form(5)->isVisible());

    // An empty pattern field keeps the pattern of the last scan that gave one.
    control<QLineEdit>(5, "Text2")->setText(QStringLiteral("*.mp3"));
    name()->setText(QStringLiteral("C"));
    pressStart();
    control<QLineEdit>(5, "Text2")->setText(QString());
    name()->setText(QStringLiteral("D"));
    pressStart();
    // D holds only x.mp3, so the *.mp3 pattern from the C scan was used again. Without it, a.txt
    // would also appear under D.
    EXPECT_TRUE(
        readFile(path("db.bup")).startsWith("/orv11/\r\n<D>\r\n:\\Music\\x.mp3/300\r\n<C>\r\n"));
}

TEST_F(ScanTest, RemoveAsksAndTakesOutTheCurrentMirror)
{
    const QByteArray db = "/orv11/\r\n<A>\r\n:\\a/1\r\n<B>\r\n:\\b/2\r\n</end of file/>\r\n";
    openDatabase(db);
    QListWidget *list = main->mirrorList();

    // No current item: slot 7.
    list->setCurrentItem(nullptr);
    main->RemoveMirror();
    EXPECT_EQ(dialogs.messages, QStringList{app->text(Slot::RemoveNeedsMirror)});

    // No: nothing changes, and no backup copy is made.
    list->setCurrentRow(0);
    dialogs.answers.push_back(false);
    main->RemoveMirror();
    EXPECT_EQ(dialogs.questions,
              QStringList{app->text(Slot::RemoveQuestion) + QStringLiteral(" A?")});
    EXPECT_EQ(readFile(path("db.bup")), db);
    EXPECT_TRUE(scratchFiles().isEmpty());

    // Answering yes rewrites the file without A's header and entry, leaves only B in the list, and
    // removes the rewrite's scratch copy.
    dialogs.answers.push_back(true);
    main->RemoveMirror();
    EXPECT_EQ(readFile(path("db.bup")),
              QByteArray("/orv11/\r\n<B>\r\n:\\b/2\r\n</end of file/>\r\n"));
    EXPECT_EQ(itemsOf(list), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(scratchFiles().isEmpty());

    // No database open: nothing at all.
    main->CloseDatabase();
    // Cleared so that the checks below see only what this last call produced.
    dialogs.messages.clear();
    dialogs.questions.clear();
    main->RemoveMirror();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(ScanTest, FailedRemovalSaysSoAndKeepsTheList)
{
    openDatabase("/orv11/\r\n<A>\r\n</end of file/>\r\n");
    // The database vanished behind the program's back: the rewrite cannot copy it.
    QFile::remove(path("db.bup"));
    main->mirrorList()->setCurrentRow(0);
    dialogs.answers.push_back(true);
    main->RemoveMirror();
    // The failure is reported with RewriteFailed, the list still holds A, and the failed rewrite
    // does not recreate the database file.
    EXPECT_EQ(dialogs.messages, QStringList{app->text(Slot::RewriteFailed)});
    EXPECT_EQ(main->mirrorList()->count(), 1);
    EXPECT_FALSE(QFile::exists(path("db.bup")));
}

} // namespace
} // namespace orvane::test
