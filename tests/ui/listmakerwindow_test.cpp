/*
 * Drives window 8, the window that writes an HTML list of the files in the database's mirrors. It
 * covers adding and removing filters, naming the output file, refusing to start, which mirrors are
 * included and in what order, how events run and cancelling, and failures that must leave an older
 * list untouched. Helpers find controls by object name in window 8 and press its buttons. File
 * dialogs take their answers, in order, from dialogs.files, so every call that opens a dialog
 * first pushes the path the dialog should return. listedFiles reads the written page back into
 * file names for comparison.
 */
#include "uitest.h"

#include "database/appfolder.h"
#include "i18n/textslots.h"
#include "testutil.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace orvane::test {
namespace {

// Row texts from top to bottom. An empty list gives an empty QStringList.
QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

// The file names of the rows of a list written with the shipped templates, in order.
QStringList listedFiles(const QByteArray &page)
{
    // split('\n') leaves the '\r' at the end of each line, so the comparisons include it and
    // chopped(1) strips it. "<tr><td>\r" followed by "a.mp3\r" gives "a.mp3". The header row,
    // whose next line is "<b>File:</b>\r", is skipped. The bound i + 1 < size means a "<tr><td>"
    // on the last line is never read past.
    QStringList files;
    const QList<QByteArray> lines = page.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "<tr><td>\r" && lines[i + 1] != "<b>File:</b>\r")
            files.append(QString::fromUtf8(lines[i + 1].chopped(1)));
    return files;
}

class ListMakerWindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        // The program starts fresh for each test, and window 8 is taken after the start so it is
        // the window the language load set up.
        UiTest::SetUp();
        startProgram();
        ASSERT_EQ(endedWith, -1);
        form = app->form(8);
        ASSERT_NE(form, nullptr);
    }
    QString path(const char *name) const { return temp.filePath(QString::fromUtf8(name)); }
    // The path is queued before OpenDatabase so its open dialog returns it. The assert confirms
    // the database was actually taken.
    void openDatabase(const QByteArray &content)
    {
        writeFile(path("db.bup"), content);
        dialogs.files.push_back(path("db.bup"));
        main->OpenDatabase();
        ASSERT_EQ(app->databasePath, path("db.bup"));
    }
    void addFilter(const QString &filter)
    {
        // Text1 holds the pattern and Command1 adds it to List1.
        control<QLineEdit>(8, "Text1")->setText(filter);
        control<QPushButton>(8, "Command1")->click();
    }
    void chooseOutput(const QString &name)
    {
        // An empty name stands for a cancelled dialog.
        dialogs.files.push_back(name);
        control<QPushButton>(8, "Command2")->click();
    }
    QString output() const { return control<QLineEdit>(8, "Text2")->text(); }
    void start() { control<QPushButton>(8, "Command4")->click(); }
    QListWidget *filters() const { return control<QListWidget>(8, "List1"); }
    void doubleClickFilters()
    {
        // The double-click goes to the viewport, the widget that receives mouse input for the
        // list. The tests below show that removal follows the selection, not the row under the
        // point at (2, 2).
        QWidget *viewport = filters()->viewport();
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2),
                          viewport->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
    // Enabled, with the normal pointer.
    void expectIdle(const char *what) const
    {
        // The window is enabled and the cursor has been restored to the normal arrow.
        EXPECT_TRUE(form->isEnabled()) << what;
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor) << what;
    }

    FormWindow *form = nullptr;
};

TEST_F(ListMakerWindowTest, FiltersAreAddedOnceAndRemovedByDoubleClick)
{
    struct Case
    {
        const char *typed;
        QStringList list;
    };
    const QString mp3 = QStringLiteral("*.mp3");
    const QString spaced = QStringLiteral(" *.mp3");
    const QString ogg = QString::fromUtf8("*.\xc3\xb6gg");
    // Duplicates are compared without regard to case, and that holds for non-ASCII letters too:
    // "*.MP3" and "*.ÖGG" are not added again. An empty entry is not added. A leading space makes
    // " *.mp3" a different filter. Text1 keeps what was typed after each add.
    const Case cases[] = {
        {"*.mp3", {mp3}},
        {"*.MP3", {mp3}},
        {"", {mp3}},
        {" *.mp3", {mp3, spaced}},
        {"*.\xc3\xb6gg", {mp3, spaced, ogg}},
        {"*.\xc3\x96GG", {mp3, spaced, ogg}},
    };
    for (const Case &c : cases) {
        addFilter(QString::fromUtf8(c.typed));
        EXPECT_EQ(itemsOf(filters()), c.list) << c.typed;
        EXPECT_EQ(control<QLineEdit>(8, "Text1")->text(), QString::fromUtf8(c.typed));
    }

    filters()->clearSelection();
    doubleClickFilters();
    // With nothing selected, a double-click removes nothing.
    EXPECT_EQ(itemsOf(filters()), (QStringList{mp3, spaced, ogg}));
    filters()->item(1)->setSelected(true);
    doubleClickFilters();
    // Item 1 (" *.mp3") is removed even though the point clicked lies over row 0.
    EXPECT_EQ(itemsOf(filters()), (QStringList{mp3, ogg}));
}

TEST_F(ListMakerWindowTest, OutputNameEndsInHtm)
{
    struct Case
    {
        const char *chosen;
        const char *shown;
    };
    // ".htm" is added unless the name already ends in ".htm" with exactly that case, so "LIST.HTM"
    // becomes "LIST.HTM.htm". The last case cancels, and the previous name stays.
    const Case cases[] = {
        {"/x/list", "/x/list.htm"},
        {"/x/list.htm", "/x/list.htm"},
        {"/x/LIST.HTM", "/x/LIST.HTM.htm"},
        {"", "/x/LIST.HTM.htm"}, // cancelled: the name stays
    };
    for (const Case &c : cases) {
        chooseOutput(QString::fromUtf8(c.chosen));
        EXPECT_EQ(output(), QString::fromUtf8(c.shown)) << c.chosen;
        // The fake dialog records its title, file type description, pattern and default name
        // joined by '|'.
        EXPECT_EQ(dialogs.fileDialogs.last(),
                  app->text(Slot::ListSaveTitle) + QStringLiteral("|htm file|*.htm|noname"));
    }
}

TEST_F(ListMakerWindowTest, StartRefusesBeforeTouchingAnything)
{
    // No database: nothing at all.
    addFilter(QStringLiteral("*"));
    chooseOutput(path("list.htm"));
    start();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(path("list.htm")));

    openDatabase("/orv11/\r\n<A>\r\n:\\a.mp3/0\r\n</end of file/>\r\n");
    // Removes "*", the only filter, so the next start is refused for lacking one.
    delete filters()->takeItem(0);
    start();
    EXPECT_EQ(dialogs.messages, QStringList{app->text(Slot::ListNeedsFilter)});

    // A window that never had an output file chosen.
    addFilter(QStringLiteral("*"));
    // Clearing Text2 leaves the window as if no output file had ever been chosen.
    control<QLineEdit>(8, "Text2")->clear();
    dialogs.messages.clear();
    start();
    EXPECT_EQ(dialogs.messages, QStringList{app->text(Slot::ListNeedsOutput)});
    // Matches "list*" so that any temporary file beside list.htm would also be caught.
    EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral("list*")}).isEmpty());
    expectIdle("after the refusals");
}

TEST_F(ListMakerWindowTest, ScopeAndOrder)
{
    // "Rock" and "rock" are two separate mirrors. d.txt in Jazz does not match the "*.mp3" filter,
    // so no case lists it.
    openDatabase("/orv11/\r\n<Rock>\r\n:\\b.mp3/0\r\n:\\A.mp3/0\r\n<rock>\r\n:\\r.mp3/0\r\n"
                 "<Jazz>\r\n:\\c.mp3/0\r\n:\\d.txt/0\r\n</end of file/>\r\n");
    addFilter(QStringLiteral("*.mp3"));
    chooseOutput(path("list"));
    const QString list = path("list.htm");
    QListWidget *mirrors = main->mirrorList();
    // Items are selected by exact text, so selecting "Rock" leaves "rock" unselected.
    const auto select = [&](const QStringList &names) {
        mirrors->clearSelection();
        for (int i = 0; i < mirrors->count(); ++i)
            mirrors->item(i)->setSelected(names.contains(mirrors->item(i)->text()));
    };

    struct Case
    {
        const char *name;
        bool selectedOnly;
        QStringList selected;
        bool sorted;
        QStringList files;
    };
    // With Option1, every mirror is listed in database order whatever is selected. With Option2
    // and nothing selected, the page has no rows but still has its header and ending. Selecting
    // "Rock" lists only that mirror's files. With Check1 set, the names are sorted without regard
    // to case: A, b, c.
    const Case cases[] = {
        {"all mirrors in database order",
         false,
         {QStringLiteral("Jazz")},
         false,
         {QStringLiteral("b.mp3"), QStringLiteral("A.mp3"), QStringLiteral("r.mp3"),
          QStringLiteral("c.mp3")}},
        {"only selected, none selected", true, {}, false, {}},
        {"only selected, names compared exactly",
         true,
         {QStringLiteral("Rock")},
         false,
         {QStringLiteral("b.mp3"), QStringLiteral("A.mp3")}},
        {"sorted without regard to case",
         true,
         {QStringLiteral("Rock"), QStringLiteral("Jazz")},
         true,
         {QStringLiteral("A.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}},
    };
    for (const Case &c : cases) {
        control<QRadioButton>(8, c.selectedOnly ? "Option2" : "Option1")->setChecked(true);
        control<QCheckBox>(8, "Check1")->setChecked(c.sorted);
        select(c.selected);
        // Removed so each case reads only the page its own run wrote.
        QFile::remove(list);
        start();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << c.name;
        const QByteArray page = readFile(list);
        EXPECT_EQ(listedFiles(page), c.files) << c.name;
        EXPECT_TRUE(page.contains("<b>File:</b>")) << c.name;
        EXPECT_TRUE(page.endsWith("</html>\r\n\r\n")) << c.name;
        expectIdle(c.name);
    }
}

// What the run does between headers shows when events run there: a timer that fires at every
// pass of the event loop sees the window at the run's first pass and at the first header.
TEST_F(ListMakerWindowTest, EventsRunAtHeadersAndCancelStopsThere)
{
    // Two mirrors, so the run reaches a second header unless it is stopped after the first.
    openDatabase("/orv11/\r\n<B>\r\n:\\b.mp3/0\r\n<A>\r\n:\\a.mp3/0\r\n</end of file/>\r\n");
    addFilter(QStringLiteral("*"));
    chooseOutput(path("list.htm"));

    struct Seen
    {
        bool enabled;
        bool waiting;
    };
    QList<Seen> seen;
    QTimer everyPass;
    // An interval of 0 makes the timer fire once at every pass of the event loop.
    everyPass.setInterval(0);
    QObject::connect(&everyPass, &QTimer::timeout, [&] {
        seen.append({form->isEnabled(), form->cursor().shape() == Qt::WaitCursor});
        // Pressing the search window's cancel button while the first mirror is read.
        if (seen.size() == 2)
            app->cancelRequested = true;
    });
    // A search cancelled earlier does not stop the run.
    app->cancelRequested = true;
    everyPass.start();
    start();
    everyPass.stop();

    // Exactly two passes: there is none at the second header, because the run stops before
    // reaching it.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].enabled);
    EXPECT_TRUE(seen[0].waiting);
    // The window is disabled only after the first pass, and it shows the wait cursor at both
    // passes.
    EXPECT_FALSE(seen[1].enabled);
    EXPECT_TRUE(seen[1].waiting);
    const QByteArray page = readFile(path("list.htm"));
    // Only the first mirror's file is written, yet the page is still closed properly.
    EXPECT_EQ(listedFiles(page), QStringList{QStringLiteral("b.mp3")});
    EXPECT_TRUE(page.endsWith("</html>\r\n\r\n"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    expectIdle("after a cancelled run");
}

TEST_F(ListMakerWindowTest, FailuresAreToldAndLeaveNoFile)
{
    openDatabase("/orv11/\r\n<A>\r\n:\\a.mp3/0\r\n</end of file/>\r\n");
    addFilter(QStringLiteral("*"));
    const QString program = path("program");
    QDir(temp.path()).mkpath(QStringLiteral("program/listdata"));
    const QString page = program + QStringLiteral("/listdata/LISTBASE.dat");
    const QString row = program + QStringLiteral("/listdata/Put.Dat");

    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        int slot;
    };
    // The cases run in order and build on each other. With no templates, the run fails as
    // unreadable. A page template without the marker fails next. Once the marker is written, an
    // invalid pattern fails. Removing that pattern and pointing the output into a missing folder
    // fails writing. Restoring the output and deleting the database fails reading.
    const Case cases[] = {
        {"missing templates", [] {}, Slot::ListTemplateUnreadable},
        {"page template without marker",
         [&] {
             writeFile(page, "<html>");
             writeFile(row, "file");
         },
         Slot::ListTemplateNoMarker},
        {"invalid filter", [&] { addFilter(QStringLiteral("[a-")); }, Slot::ListInvalidFilter},
        {"output in a missing folder",
         [&] {
             // Item 1 is "[a-", added by the previous case after "*".
             delete filters()->takeItem(1);
             chooseOutput(path("missing/list.htm"));
         },
         Slot::ListOutputFailed},
        {"database gone",
         [&] {
             chooseOutput(path("list.htm"));
             QFile::remove(path("db.bup"));
         },
         Slot::ListDatabaseUnreadable},
    };
    // An older list is written first, so each case can show that a failed run leaves it unchanged.
    chooseOutput(path("list.htm"));
    writeFile(path("list.htm"), "an older list");
    // Templates are looked up under listdata in this program folder.
    setAppFolderForTesting(program);
    for (const Case &c : cases) {
        c.arrange();
        if (c.slot == Slot::ListInvalidFilter) {
            // Templates found without regard to case from here on.
            writeFile(page, "<html>[listinput]</html>");
        }
        dialogs.messages.clear();
        start();
        EXPECT_EQ(dialogs.messages, QStringList{app->text(c.slot)}) << c.name;
        EXPECT_EQ(readFile(path("list.htm")), "an older list") << c.name;
        // QDir::Hidden is included so a hidden temporary file would also be found.
        EXPECT_EQ(
            QDir(temp.path()).entryList({QStringLiteral("list*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("list.htm")})
            << c.name;
        expectIdle(c.name);
    }
}

} // namespace
} // namespace orvane::test
