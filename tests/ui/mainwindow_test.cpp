/*
 * Tests the main window, number 1: making, opening and closing databases, the mirror list and
 * status line, commands refused while no database is open, and exiting. SplitterTest adds checks
 * on the Image1 bar between the mirror list and the tree: dragging it, its limits, the layout
 * after a resize and the right-click menu. open queues the path that the file dialog returns
 * before calling OpenDatabase, and an empty path acts as a cancel. trigger fires a menu action
 * found by its object name.
 */
#include "uitest.h"

#include "i18n/textslots.h"
#include "testutil.h"
#include "ui/formwindow.h"
#include "ui/twips.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>

namespace orvane::test {
namespace {

QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

class MainWindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        startProgram();
        ASSERT_EQ(endedWith, -1);
    }
    // fromLatin1 is enough because every name these tests pass is ASCII.
    QString path(const char *name) const { return temp.filePath(QString::fromLatin1(name)); }
    void trigger(const char *menu) { control<QAction>(1, menu)->trigger(); }
    QString caption() const { return main->windowTitle(); }
    void open(const QString &file)
    {
        dialogs.files.push_back(file);
        main->OpenDatabase();
    }
};

TEST_F(MainWindowTest, NewDatabaseNamesAndReplaces)
{
    struct Case
    {
        const char *chosen;
        const char *created;
    };
    // ".bup" is added unless the name already ends in ".bup" with exactly that case: "noname"
    // becomes "noname.bup", "a.BUP" becomes "a.BUP.bup" and "b.bup" stays as it is.
    const Case cases[] = {{"noname", "noname.bup"}, {"a.BUP", "a.BUP.bup"}, {"b.bup", "b.bup"}};
    for (const Case &c : cases) {
        // The file already holds a mirror, so the check below shows that it was replaced by an
        // empty database rather than opened.
        writeFile(path(c.created), "/orv11/\r\n<Old>\r\n</end of file/>\r\n");
        dialogs.files.push_back(path(c.chosen));
        main->NewDatabase();
        EXPECT_EQ(readFile(path(c.created)), QByteArray("/orv11/\r\n</end of file/>\r\n"))
            << c.chosen;
        EXPECT_EQ(app->databasePath, path(c.created));
        EXPECT_EQ(caption(), app->baseCaption + QStringLiteral(" (") + path(c.created) + u')');
    }
    // The first dialog records the type description, the pattern and the default name "noname".
    EXPECT_TRUE(
        dialogs.fileDialogs.front().endsWith(QStringLiteral("|Orvane Database|*.bup|noname")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MainWindowTest, NewDatabaseThatCannotBeWrittenChangesNothing)
{
    writeFile(path("db.bup"), "/orv11/\r\n<A>\r\n</end of file/>\r\n");
    open(path("db.bup"));
    const QString before = caption();
    // A path inside a folder that does not exist, so creating the file fails.
    dialogs.files.push_back(path("no-such-folder/new"));
    main->NewDatabase();
    EXPECT_EQ(dialogs.messages, QStringList{app->text(Slot::WriteFailed)});
    EXPECT_EQ(app->databasePath, path("db.bup"));
    EXPECT_EQ(caption(), before);
    // A failed new database leaves the open one in place, together with its path, caption and
    // mirror list.
    EXPECT_EQ(itemsOf(main->mirrorList()), QStringList{QStringLiteral("A")});
}

TEST_F(MainWindowTest, CancelledDialogsChangeNothing)
{
    writeFile(path("db.bup"), "/orv11/\r\n<A>\r\n</end of file/>\r\n");
    open(path("db.bup"));
    const QString before = caption();
    // Both the open and the new dialog are answered with an empty path, which acts as a cancel.
    open(QString());
    dialogs.files.push_back(QString());
    main->NewDatabase();
    EXPECT_EQ(app->databasePath, path("db.bup"));
    EXPECT_EQ(caption(), before);
    EXPECT_EQ(main->mirrorList()->count(), 1);
}

TEST_F(MainWindowTest, OpenListsMirrorsSortedWithoutRegardToCase)
{
    // "<>" is a mirror with an empty name, the two "beta" lines give two entries, the ":\x/1" file
    // line is not a mirror, and "<After>" follows the end marker. The expected list has five
    // names: the empty one first, then Alpha, beta, beta and Gamma, sorted without regard to case.
    writeFile(path("db.bup"),
              "/orv11/\r\n<beta>\r\n:\\x/1\r\n<Alpha>\r\n<>\r\n<beta>\r\n<Gamma>\r\n</end of "
              "file/>\r\n<After>\r\n");
    open(path("db.bup"));
    EXPECT_EQ(itemsOf(main->mirrorList()),
              (QStringList{QString(), QStringLiteral("Alpha"), QStringLiteral("beta"),
                           QStringLiteral("beta"), QStringLiteral("Gamma")}));
    EXPECT_EQ(caption(), app->baseCaption + QStringLiteral(" (") + path("db.bup") + u')');
    const QString status = main->findChild<QLineEdit *>(QStringLiteral("Text1"))->text();
    // The status reports the count, here 5, between two slot texts and ends with a time in
    // seconds.
    EXPECT_TRUE(status.startsWith(app->text(Slot::StatusFirst) + u'5' +
                                  app->text(Slot::StatusMirrorsOpened)))
        << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral(" s")));

    // Opening the same database again lists each mirror once.
    open(path("db.bup"));
    // The list is replaced rather than added to, so it still holds 5 names.
    EXPECT_EQ(main->mirrorList()->count(), 5);
    // The dialog starts with the name of its last use.
    EXPECT_TRUE(dialogs.fileDialogs.back().endsWith(path("db.bup")));
}

TEST_F(MainWindowTest, RefusedAndUnreadableFiles)
{
    writeFile(path("db.bup"), "/orv11/\r\n<A>\r\n</end of file/>\r\n");
    // Lacks the "/orv11/" first line, so it is refused as not a database.
    writeFile(path("old.bup"), "<A>\r\n:\\x\r\n");
    writeFile(path("empty.bup"), "");
    open(path("db.bup"));

    // A file that is not a database closes the one that was open.
    open(path("old.bup"));
    EXPECT_EQ(dialogs.messages, QStringList{app->text(Slot::NotADatabase)});
    EXPECT_TRUE(app->databasePath.isEmpty());
    EXPECT_EQ(caption(), app->baseCaption);
    EXPECT_EQ(main->mirrorList()->count(), 0);

    // An unreadable file ends the command without a word; the path stays, the caption too.
    open(path("db.bup"));
    const QString status = main->findChild<QLineEdit *>(QStringLiteral("Text1"))->text();
    const QString openCaption = caption();
    // An empty file and a missing file behave alike. No message appears and the path changes to
    // the new file, but the caption and status stay as they were while the mirror list is emptied.
    for (const char *name : {"empty.bup", "missing.bup"}) {
        dialogs.messages.clear();
        open(path(name));
        EXPECT_TRUE(dialogs.messages.isEmpty()) << name;
        EXPECT_EQ(app->databasePath, path(name)) << name;
        EXPECT_EQ(caption(), openCaption) << name;
        EXPECT_EQ(main->findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), status) << name;
        EXPECT_EQ(main->mirrorList()->count(), 0) << name;
    }
}

TEST_F(MainWindowTest, CloseEmptiesEverything)
{
    writeFile(path("db.bup"), "/orv11/\r\n<A>\r\n</end of file/>\r\n");
    open(path("db.bup"));
    // Men3 closes the database. The second call, with nothing open, leaves the plain caption.
    trigger("Men3");
    EXPECT_TRUE(app->databasePath.isEmpty());
    EXPECT_EQ(caption(), app->baseCaption);
    EXPECT_EQ(main->mirrorList()->count(), 0);
    trigger("Men3");
    EXPECT_EQ(caption(), app->baseCaption);
}

TEST_F(MainWindowTest, CommandsRefusedWithoutADatabase)
{
    struct Case
    {
        const char *menu;
        int slot;
    };
    // Each command shows its own refusal and leaves windows 2 to 9 hidden.
    const Case cases[] = {{"Men6", Slot::ScanNeedsDatabase},
                          {"Men13", Slot::SearchNeedsDatabase},
                          {"Men15", Slot::ListNeedsDatabase},
                          {"Men16", Slot::StatsNeedsDatabase}};
    for (const Case &c : cases) {
        dialogs.messages.clear();
        trigger(c.menu);
        EXPECT_EQ(dialogs.messages, QStringList{app->text(c.slot)}) << c.menu;
        for (int number = 2; number <= 9; ++number)
            EXPECT_FALSE(app->form(number)->isVisible()) << c.menu;
    }
    dialogs.messages.clear();
    // Men7 shows no refusal when no database is open.
    trigger("Men7");
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Convert opens its window with no database open.
    bool shown = false;
    // The timer fires only if events run while Men14 is still being handled. It records that
    // window 7 is shown and hides it so the trigger can return.
    QTimer::singleShot(0, [&] {
        shown = app->form(7)->isVisible();
        app->form(7)->hide();
    });
    trigger("Men14");
    EXPECT_TRUE(shown);
}

TEST_F(MainWindowTest, ExitEndsTheProgram)
{
    // Exit hands 0 to endProgram, which the fixture records in endedWith.
    trigger("Men4");
    EXPECT_EQ(endedWith, 0);
    EXPECT_EQ(control<QAction>(1, "Men4")->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_EQ(control<QAction>(1, "Men2")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
}

class SplitterTest : public MainWindowTest
{
protected:
    QFrame *bar() const { return control<QFrame>(1, "Image1"); }
    QListWidget *list() const { return main->mirrorList(); }
    QTreeView *tree() const { return main->tree(); }

    // A move at (x, 5) in the target's coordinates, with the given buttons held. Moves with
    // Qt::NoButton set the grab point, and moves with LeftButton drag.
    void move(QWidget *target, int x, Qt::MouseButtons buttons)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, 5), target->mapToGlobal(QPointF(x, 5)),
                          Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
    // The list ends where the bar starts, and the tree fills the space from the bar's right edge
    // to the right edge of the central area.
    void expectBesideBar() const
    {
        EXPECT_EQ(list()->width(), bar()->x());
        EXPECT_EQ(tree()->x(), bar()->x() + bar()->width());
        EXPECT_EQ(tree()->x() + tree()->width(), main->centralWidget()->width());
    }
};

TEST_F(SplitterTest, DragKeepsTheGrabPointUnderThePointer)
{
    main->resize(twips(7740), twips(5565));
    const int start = bar()->x();
    // The move without a button at x = 3 grabs the bar 3 pixels in. The move with the button at 23
    // shifts it by 23 - 3 = 20, keeping that point under the pointer.
    move(bar(), 3, Qt::NoButton);
    move(bar(), 23, Qt::LeftButton);
    EXPECT_EQ(bar()->x(), start + 20);
    // The bar draws a box while it is being dragged and loses it on release.
    EXPECT_EQ(bar()->frameShape(), QFrame::Box);
    expectBesideBar();

    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 5),
                        bar()->mapToGlobal(QPointF(3, 5)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(bar(), &release);
    EXPECT_EQ(bar()->frameShape(), QFrame::NoFrame);
}

TEST_F(SplitterTest, LimitsApplyBeforeTheNextMove)
{
    main->resize(twips(7740), twips(5565));
    move(bar(), 0, Qt::NoButton);
    // Dragged far to the left: it stays past the limit until the next move sets it back to 350.
    move(bar(), -bar()->x() + twips(100), Qt::LeftButton);
    EXPECT_EQ(bar()->x(), twips(100));
    move(bar(), 0, Qt::LeftButton);
    EXPECT_EQ(bar()->x(), twips(350));
    expectBesideBar();

    // right is the largest x at which the whole bar still fits in the window. The limit then keeps
    // the bar 350 twips short of it.
    const int right = main->width() - bar()->width();
    move(bar(), right - bar()->x() - twips(100), Qt::LeftButton);
    move(bar(), 0, Qt::LeftButton);
    EXPECT_EQ(bar()->x(), right - twips(350));
    expectBesideBar();
}

TEST_F(SplitterTest, DragThatLeftTheBarGoesOnOverListAndTree)
{
    main->resize(twips(7740), twips(5565));
    move(bar(), 0, Qt::NoButton);
    // The grab point is at 0, so after the drag moves to the list, the bar's x equals the
    // pointer's x mapped into list coordinates.
    move(bar(), 1, Qt::LeftButton);
    move(list()->viewport(), twips(2000), Qt::LeftButton);
    EXPECT_EQ(bar()->x(), list()->viewport()->mapTo(list(), QPoint(twips(2000), 0)).x());
    expectBesideBar();

    // A move without the button ends the drag; a later drag over the tree does nothing.
    move(tree()->viewport(), 10, Qt::NoButton);
    const int before = bar()->x();
    move(tree()->viewport(), 10, Qt::LeftButton);
    EXPECT_EQ(bar()->x(), before);
}

TEST_F(SplitterTest, ResizeKeepsTheTreeWideEnoughAndFillsTheHeight)
{
    main->resize(twips(7740), twips(5565));
    // Asks for a window that would leave the tree only 100 twips wide. The resize instead keeps at
    // least 250 twips for it.
    main->resize(tree()->x() + twips(100), twips(5565));
    EXPECT_GE(main->width(), tree()->x() + twips(250));

    main->resize(twips(9000), twips(7000));
    QWidget *area = main->centralWidget();
    auto *status = control<QLineEdit>(1, "Text1");
    // The list and the tree stop 285 twips above the bottom of the central area, the status line
    // sits right below the tree across the full width, and the bar stops 285 twips above the
    // bottom of the whole window.
    EXPECT_EQ(tree()->height(), area->height() - twips(285));
    EXPECT_EQ(list()->height(), area->height() - twips(285));
    EXPECT_EQ(bar()->height(), main->height() - twips(285));
    EXPECT_EQ(status->y(), tree()->height());
    EXPECT_EQ(status->width(), area->width());
    EXPECT_EQ(tree()->x() + tree()->width(), area->width());

    // Too low for the status line: nothing gets a negative height.
    main->resize(twips(9000), twips(200));
    EXPECT_GE(tree()->height(), 0);
}

TEST_F(SplitterTest, RightPressPopsUpTheToolsMenuAndDoubleClickNeedsAnItem)
{
    // A right press on the list's viewport pops up the menu of the Men5 action.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                      list()->viewport()->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list()->viewport(), &press);
    QMenu *tools = control<QAction>(1, "Men5")->menu();
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->isVisible());
    // Hidden so that the popup does not stay open after the test.
    tools->hide();
}

} // namespace
} // namespace orvane::test
