/*
 * Drives the main window's mirror tree from a small database: a double-click in the mirror list,
 * or ShowMirror as the search window calls it, fills MirrorTreeModel, and the tests check
 * expansion, selection, focus and the status line. Nodes are addressed by keys that join the
 * mirror name and the path below it with backslashes, such as "Music\\Rock\\Live". SetUp writes
 * the database without opening it, and open() opens it.
 */
#include "uitest.h"

#include "database/numbertext.h"
#include "i18n/textslots.h"
#include "testutil.h"
#include "ui/mirrortreemodel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeView>

namespace orvane::test {
namespace {

// Three mirrors: Pop with one file, Music with folders two levels deep (Rock holds Live and c.mp3)
// plus a loose file, and Empty with no entries at all, which gives the root-only case.
const QByteArray kDatabase = "/orv11/\r\n"
                             "<Pop>\r\n:\\p.mp3/1\r\n"
                             "<Music>\r\n"
                             ":\\Rock\\Live\\a.mp3/1\r\n"
                             ":\\Rock\\Live\\b.mp3/2\r\n"
                             ":\\Rock\\c.mp3/3\r\n"
                             ":\\Jazz\\d.mp3/4\r\n"
                             ":\\e.mp3/5\r\n"
                             "<Empty>\r\n"
                             "</end of file/>\r\n";

class TreeTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        startProgram();
        ASSERT_EQ(endedWith, -1);
        // Written only, not opened: the test that runs without a database relies on that.
        writeFile(temp.filePath(QStringLiteral("db.bup")), kDatabase);
    }
    void open()
    {
        dialogs.files.push_back(temp.filePath(QStringLiteral("db.bup")));
        main->OpenDatabase();
    }
    MirrorTreeModel *model() const { return static_cast<MirrorTreeModel *>(main->tree()->model()); }
    QModelIndex indexOf(const char *key) const
    {
        return model()->indexOf(model()->tree().find(QString::fromUtf8(key)));
    }
    bool expanded(const char *key) const { return main->tree()->isExpanded(indexOf(key)); }
    QString status() const { return main->findChild<QLineEdit *>(QStringLiteral("Text1"))->text(); }
    void doubleClickMirror(const char *name)
    {
        QListWidget *list = main->mirrorList();
        const QList<QListWidgetItem *> found =
            list->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
        const QPointF at = list->visualItemRect(found.front()).center();
        // The event carries the item centre both in viewport coordinates and mapped to the screen,
        // and goes straight to the viewport, where a view takes its mouse events.
        QMouseEvent click(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &click);
    }
};

TEST_F(TreeTest, DoubleClickShowsTheMirrorWithItsRootOpenedOneLevel)
{
    open();
    doubleClickMirror("Music");
    ASSERT_EQ(model()->rowCount(), 1);
    const QModelIndex root = model()->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("Music"));
    EXPECT_TRUE(main->tree()->isExpanded(root));
    // The root's children are visible; the folders among them stay closed.
    QStringList shown;
    for (int row = 0; row < model()->rowCount(root); ++row)
        shown.append(model()->index(row, 0, root).data().toString());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Rock"), QStringLiteral("Jazz"),
                                  QStringLiteral("e.mp3")}));
    EXPECT_FALSE(expanded("Music\\Rock"));
    EXPECT_FALSE(expanded("Music\\Jazz"));
    EXPECT_FALSE(expanded("Music\\Rock\\Live"));
    EXPECT_FALSE(main->tree()->currentIndex().isValid());
    // The status is this prefix, a number, then " s": for prefix + "0.5 s", slicing off the prefix
    // and chopping two characters leaves "0.5", which must read as a number.
    const QString prefix = app->text(Slot::StatusFirst) + app->text(Slot::StatusTreeBuilt);
    ASSERT_TRUE(status().startsWith(prefix)) << status().toStdString();
    ASSERT_TRUE(status().endsWith(QStringLiteral(" s"))) << status().toStdString();
    EXPECT_TRUE(readsAsNumber(status().sliced(prefix.size()).chopped(2))) << status().toStdString();

    // Pictures by kind: mirror, folder, file.
    EXPECT_EQ(root.data(Qt::DecorationRole).value<QIcon>().cacheKey(),
              main->treeImage(0).cacheKey());
    // Icons are compared by cache key, so each node's icon must share its data with the treeImage
    // picture for its kind; like the mirror root above, a folder takes 1 and a file 2.
    EXPECT_EQ(indexOf("Music\\Rock").data(Qt::DecorationRole).value<QIcon>().cacheKey(),
              main->treeImage(1).cacheKey());
    EXPECT_EQ(indexOf("Music\\e.mp3").data(Qt::DecorationRole).value<QIcon>().cacheKey(),
              main->treeImage(2).cacheKey());

    // The next mirror replaces it; one without entries is its root alone, not expanded.
    doubleClickMirror("Empty");
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(model()->index(0, 0).data().toString(), QStringLiteral("Empty"));
    EXPECT_EQ(model()->rowCount(model()->index(0, 0)), 0);
}

TEST_F(TreeTest, ShowMirrorSelectsANodeAndOpensItsFolders)
{
    open();
    // The search window, which calls this, has the focus before.
    QWidget *search = app->window(3);
    // The search window is activated first so the test can see ShowMirror move activation and
    // focus to the main window; processEvents lets the activation land.
    search->show();
    search->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(search->isActiveWindow());
    // The target is three levels down, so every folder on its path must open, while Jazz, off the
    // path, stays closed.
    main->ShowMirror(QStringLiteral("Music"), QStringLiteral("Music\\Rock\\Live\\b.mp3"));
    QCoreApplication::processEvents();
    const QModelIndex selected = indexOf("Music\\Rock\\Live\\b.mp3");
    ASSERT_TRUE(selected.isValid());
    EXPECT_EQ(main->tree()->currentIndex(), selected);
    EXPECT_EQ(main->tree()->selectionModel()->selectedIndexes(), QModelIndexList{selected});
    EXPECT_TRUE(expanded("Music"));
    EXPECT_TRUE(expanded("Music\\Rock"));
    EXPECT_TRUE(expanded("Music\\Rock\\Live"));
    EXPECT_FALSE(expanded("Music\\Jazz"));
    EXPECT_TRUE(main->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), main.get());
    EXPECT_TRUE(
        status().startsWith(app->text(Slot::StatusFirst) + app->text(Slot::StatusTreeBuilt)));

    // A key that names no node selects nothing and opens nothing more; the focus still moves.
    search->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(search->isActiveWindow());
    // Rock was open after the first call yet is closed after this one, so each call starts again
    // from the root opened alone instead of keeping earlier expansion.
    main->ShowMirror(QStringLiteral("Music"), QStringLiteral("Music\\Rock\\nothing.mp3"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->tree()->currentIndex().isValid());
    EXPECT_TRUE(main->tree()->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_TRUE(expanded("Music"));
    EXPECT_FALSE(expanded("Music\\Rock"));
    EXPECT_TRUE(main->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), main.get());
    search->hide();
}

TEST_F(TreeTest, MissingMirrorShowsItsRootAndClosingEmptiesTheTree)
{
    // Without a database there is nothing to show.
    const QString before = status();
    // Before open() there is no database, so this call must leave both the model and the status
    // line untouched.
    main->ShowMirror(QStringLiteral("Music"), QString());
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(status(), before);

    open();
    // A name that differs from Music only in case counts as missing: the model holds its root
    // alone, made current, and the status still ends with the timing.
    main->ShowMirror(QStringLiteral("music"), QStringLiteral("music"));
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(model()->rowCount(model()->index(0, 0)), 0);
    EXPECT_EQ(main->tree()->currentIndex(), model()->index(0, 0));
    EXPECT_TRUE(status().endsWith(QStringLiteral(" s")));

    main->ShowMirror(QStringLiteral("Music"), QString());
    main->CloseDatabase();
    EXPECT_EQ(model()->rowCount(), 0);
}

TEST_F(TreeTest, ModelPassesTheModelTester)
{
    MirrorTreeModel treeModel;
    // Created before the tester so that the tester's complaints, reported as Qt warnings in this
    // mode, are collected; the inner scope destroys the tester before stop().
    QtWarnings warnings;
    {
        QAbstractItemModelTester tester(&treeModel,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        const QString file = temp.filePath(QStringLiteral("db.bup"));
        treeModel.setTree(buildMirrorTree(file, QStringLiteral("Music")).tree);
        treeModel.setTree(buildMirrorTree(file, QStringLiteral("Pop")).tree);
        treeModel.clear();
        treeModel.setTree(buildMirrorTree(file, QStringLiteral("Music")).tree);
    }
    warnings.stop();
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.text();
    // Outside the tester, kNoNode must map to an invalid index, and with a single top-level root,
    // row 1 must too.
    EXPECT_EQ(treeModel.indexOf(MirrorTree::kNoNode), QModelIndex());
    EXPECT_EQ(treeModel.index(1, 0), QModelIndex());
}

} // namespace
} // namespace orvane::test
