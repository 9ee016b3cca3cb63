/*
 * Tests the search window (form 3) over a fixed three-mirror database, and the SearchResultsModel
 * behind its result list. SetUp starts the program, opens kDatabase through a queued file answer
 * and shows the window. The helpers type a pattern, click the search button and read the results
 * back from the list view's model. searchWith posts a zero-delay timer before searching, so its
 * callback runs the first time the search lets events through. That is how the tests observe the
 * busy state, cancel a search, or close and rewrite the database mid-search. expectIdle names the
 * controls that must be usable again after every search.
 */
#include "uitest.h"

#include "i18n/textslots.h"
#include "testutil.h"
#include "ui/formwindow.h"
#include "ui/searchresultsmodel.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace Qt::StringLiterals;

namespace orvane::test {
namespace {

// Each mirror begins with a <name> line followed by :\path/size entries. The last Video entry has
// no /size part, and the end line must never show up as a result. Two lines hold non-ASCII bytes
// in the two encodings the å case searches across.
const QByteArray kDatabase = "/orv11/\r\n"
                             "<Music>\r\n"
                             ":\\Rock\\a.mp3/471\r\n"
                             ":\\Rock\\b.txt/2\r\n"
                             ":\\MP3s\\c.wav/3\r\n"
                             ":\\readme/4\r\n"
                             "<Bl\xc3\xa5>\r\n"
                             ":\\\xc3\x85r\\d.mp3/5\r\n"
                             ":\\\xe5r\\e.txt/6\r\n"
                             "<Video>\r\n"
                             ":\\f.mp3/7\r\n"
                             ":\\no slash\r\n"
                             "</end of file/>\r\n";

class SearchWindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // startProgram must succeed before the database is opened, because openDatabase goes
        // through the main window.
        startProgram();
        ASSERT_EQ(endedWith, -1);
        openDatabase(kDatabase);
        app->form(3)->show();
    }
    void openDatabase(const QByteArray &content)
    {
        writeFile(databasePath(), content);
        dialogs.files.push_back(databasePath());
        main->OpenDatabase();
    }
    // The same path is reused on every open, so each reopen overwrites the file that any earlier
    // search read.
    QString databasePath() const { return temp.filePath(u"db.bup"_s); }

    QLineEdit *pattern() const { return control<QLineEdit>(3, "Text1"); }
    QListView *list() const { return control<QListView>(3, "List1"); }
    QString count() const { return control<QLabel>(3, "Label3")->text(); }
    QPushButton *button(const char *name) const { return control<QPushButton>(3, name); }
    QRadioButton *option(const char *name) const { return control<QRadioButton>(3, name); }

    // Reads column 0 of every row in the view's model, in row order. That order is the order
    // checked against the database.
    QStringList results() const
    {
        QStringList texts;
        const QAbstractItemModel *model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, 0).data().toString());
        return texts;
    }
    void search(const QString &typed)
    {
        pattern()->setText(typed);
        button("Command1")->click();
    }
    // Runs `during` when the search first lets window events run, at its first mirror header.
    void searchWith(const QString &typed, const std::function<void()> &during)
    {
        bool ran = false;
        // Posted with zero delay to the search window, so it fires inside the first event
        // processing the running search performs. ran shows that the callback ran before search
        // returned, not afterwards.
        QTimer::singleShot(0, app->form(3), [&] {
            ran = true;
            during();
        });
        search(typed);
        EXPECT_TRUE(ran);
    }
    void selectMirrors(const QStringList &names)
    {
        QListWidget *mirrors = main->mirrorList();
        // Selection is cleared first, so only the given names end up selected. An empty list
        // leaves nothing selected.
        mirrors->clearSelection();
        for (const QString &name : names)
            for (QListWidgetItem *item : mirrors->findItems(name, Qt::MatchExactly))
                item->setSelected(true);
    }
    // The Idle state: the search button shows, the rest can be used, the pointer is normal.
    void expectIdle(const char *when) const
    {
        EXPECT_TRUE(button("Command3")->isHidden()) << when;
        EXPECT_TRUE(button("Command1")->isEnabled()) << when;
        EXPECT_TRUE(button("Command2")->isEnabled()) << when;
        EXPECT_TRUE(option("Option1")->isEnabled()) << when;
        EXPECT_TRUE(option("Option2")->isEnabled()) << when;
        EXPECT_NE(app->form(3)->cursor().shape(), Qt::WaitCursor) << when;
    }
};

TEST_F(SearchWindowTest, PatternScopeAndResults)
{
    const QStringList every = {u"Music:\\Rock\\a.mp3"_s, u"Music:\\Rock\\b.txt"_s,
                               u"Music:\\MP3s\\c.wav"_s, u"Music:\\readme"_s,
                               u"Blå:\\År\\d.mp3"_s,     u"Blå:\\år\\e.txt"_s,
                               u"Video:\\f.mp3"_s,       u"Video:\\no slash"_s};
    struct Case
    {
        const char *name;
        const char16_t *typed;
        QStringList selected;
        bool onlySelected;
        const char16_t *shown;
        QStringList results;
    };
    // The shown text follows the wrapping rule: a pattern without a star at both ends gets one on
    // each side. So mp3 becomes *mp3*, an empty pattern becomes **, and * becomes ***, while
    // *.mp3* stays as it is. Matching ignores case and covers folder names, so mp3 also finds
    // MP3s\c.wav.
    const Case cases[] = {
        {"mp3 is wrapped and found in folder names too, in database order",
         u"mp3",
         {},
         false,
         u"*mp3*",
         {u"Music:\\Rock\\a.mp3"_s, u"Music:\\MP3s\\c.wav"_s, u"Blå:\\År\\d.mp3"_s,
          u"Video:\\f.mp3"_s}},
        {"an empty pattern lists every entry, never the end line", u"", {}, false, u"**", every},
        {"one star becomes three", u"*", {}, false, u"***", every},
        {"stars at both ends stay as they are",
         u"*.mp3*",
         {},
         false,
         u"*.mp3*",
         {u"Music:\\Rock\\a.mp3"_s, u"Blå:\\År\\d.mp3"_s, u"Video:\\f.mp3"_s}},
        {"å finds Å in UTF-8 and Windows-1252 lines alike",
         u"å",
         {},
         false,
         u"*å*",
         {u"Blå:\\År\\d.mp3"_s, u"Blå:\\år\\e.txt"_s}},
        {"only the selected mirrors",
         u"mp3",
         {u"Video"_s, u"Blå"_s},
         true,
         u"*mp3*",
         {u"Blå:\\År\\d.mp3"_s, u"Video:\\f.mp3"_s}},
        {"only selected, none selected: nothing", u"mp3", {}, true, u"*mp3*", {}},
        {"all mirrors whatever is selected",
         u"f.",
         {u"Music"_s},
         false,
         u"*f.*",
         {u"Video:\\f.mp3"_s}},
    };
    for (const Case &c : cases) {
        selectMirrors(c.selected);
        (c.onlySelected ? option("Option2") : option("Option1"))->setChecked(true);
        search(QString::fromUtf16(c.typed));
        EXPECT_EQ(pattern()->text(), QString::fromUtf16(c.shown)) << c.name;
        EXPECT_EQ(results(), c.results) << c.name;
        // The count label holds just the number of results as digits, for example "4" for the
        // first case.
        EXPECT_EQ(count(), QString::number(c.results.size())) << c.name;
        expectIdle(c.name);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
}

TEST_F(SearchWindowTest, SearchingStateAndCancel)
{
    bool cancelShown = false;
    bool searchDisabled = false;
    bool restDisabled = false;
    bool hourglass = false;
    // Cancelled while the first mirror is read: that mirror is read to its end.
    searchWith(u"**"_s, [&] {
        cancelShown = !button("Command3")->isHidden();
        searchDisabled = !button("Command1")->isEnabled();
        restDisabled = !button("Command2")->isEnabled() && !option("Option1")->isEnabled() &&
                       !option("Option2")->isEnabled();
        hourglass = app->form(3)->cursor().shape() == Qt::WaitCursor;
        // Neither Enter in the pattern box nor the hidden button starts a second search.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(pattern(), &enter);
        button("Command1")->click();
        // Command3 is the cancel button. Clicking it here stops the search once the current mirror
        // is finished, so only Music's four entries remain.
        button("Command3")->click();
    });
    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(searchDisabled);
    EXPECT_TRUE(restDisabled);
    EXPECT_TRUE(hourglass);
    const QStringList firstMirror = {u"Music:\\Rock\\a.mp3"_s, u"Music:\\Rock\\b.txt"_s,
                                     u"Music:\\MP3s\\c.wav"_s, u"Music:\\readme"_s};
    EXPECT_EQ(results(), firstMirror);
    EXPECT_EQ(count(), u"4");
    expectIdle("after a cancel");

    // The next search starts afresh over every mirror.
    search(u"**"_s);
    // Eight results means every entry of all three mirrors, replacing the partial list left by the
    // cancel.
    EXPECT_EQ(results().size(), 8);
    EXPECT_EQ(count(), u"8");
}

TEST_F(SearchWindowTest, InvalidPatternIsReportedAndTheWindowRestored)
{
    search(u"mp3"_s);
    // The test expects *[mp3* to be rejected. The earlier mp3 search shows that the old results
    // are cleared rather than kept.
    search(u"[mp3"_s);
    EXPECT_EQ(dialogs.messages, QStringList{app->text(Slot::InvalidPattern)});
    EXPECT_FALSE(app->text(Slot::InvalidPattern).isEmpty());
    EXPECT_EQ(pattern()->text(), u"*[mp3*");
    EXPECT_EQ(results(), QStringList());
    EXPECT_EQ(count(), u"0");
    expectIdle("after an invalid pattern");
}

TEST_F(SearchWindowTest, WithoutDatabaseNothingHappens)
{
    search(u"mp3"_s);
    // With no database open, a search changes neither the pattern text (it stays txt, unwrapped)
    // nor the four mp3 results from before.
    main->CloseDatabase();
    search(u"txt"_s);
    EXPECT_EQ(pattern()->text(), u"txt");
    EXPECT_EQ(results().size(), 4);
    EXPECT_EQ(count(), u"4");
}

TEST_F(SearchWindowTest, DatabaseClosedOrRewrittenDuringTheSearch)
{
    struct Case
    {
        const char *name;
        std::function<void()> during;
    };
    // Each case changes the database during the search's first pause: it closes it, cuts it down
    // to the header line, or replaces it with a one-mirror file. Whatever results remain, the
    // count must match them, no message may appear, and the window must return to idle.
    const Case cases[] = {
        {"closed", [&] { main->CloseDatabase(); }},
        {"cut short", [&] { writeFile(databasePath(), "/orv11/\r\n"); }},
        {"replaced", [&] { openDatabase("/orv11/\r\n<Other>\r\n:\\x.mp3/1\r\n"); }},
    };
    for (const Case &c : cases) {
        // Reopened on each round, because the previous case closed or overwrote the file.
        openDatabase(kDatabase);
        searchWith(u"**"_s, c.during);
        EXPECT_EQ(count(), QString::number(results().size())) << c.name;
        EXPECT_TRUE(dialogs.messages.isEmpty()) << c.name;
        expectIdle(c.name);
    }
}

TEST_F(SearchWindowTest, DoubleClickShowsTheResultInTheTree)
{
    search(u"a.mp3"_s);
    ASSERT_EQ(results(), QStringList{u"Music:\\Rock\\a.mp3"_s});
    // Emits the view's doubleClicked signal for row 0 directly, with no mouse events involved.
    Q_EMIT list()->doubleClicked(list()->model()->index(0, 0));
    // The tree must select a.mp3 under Rock under Music, with Rock expanded.
    const QModelIndex current = main->tree()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.data().toString(), u"a.mp3");
    EXPECT_EQ(current.parent().data().toString(), u"Rock");
    EXPECT_TRUE(main->tree()->isExpanded(current.parent()));
    EXPECT_EQ(current.parent().parent().data().toString(), u"Music");

    // A result without "\" shows the mirror it was found in.
    search(u"no slash"_s);
    ASSERT_EQ(results(), QStringList{u"Video:\\no slash"_s});
    Q_EMIT list()->doubleClicked(list()->model()->index(0, 0));
    // Only the mirror row at the top of the tree model is checked.
    EXPECT_EQ(main->tree()->model()->index(0, 0).data().toString(), u"Video");
}

TEST_F(SearchWindowTest, FocusAndSizing)
{
    FormWindow *window = app->form(3);
    // The window is hidden and focus is put on the OK button first. The check then shows that
    // showing the window moves focus to the pattern box.
    window->hide();
    button("Command2")->setFocus();
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    EXPECT_TRUE(pattern()->hasFocus());

    const int height = window->height();
    QGroupBox *frame = control<QGroupBox>(3, "Frame1");
    // The frame and the list must end the same distance from the window's right edge. Growing the
    // window by 200 by 150 must keep both gaps while the height stays fixed.
    const int frameGap = window->width() - (frame->x() + frame->width());
    const int listGap = window->width() - (list()->x() + list()->width());
    EXPECT_EQ(frameGap, listGap);
    window->resize(window->width() + 200, height + 150);
    QApplication::processEvents();
    EXPECT_EQ(window->height(), height);
    EXPECT_EQ(window->width() - (frame->x() + frame->width()), frameGap);
    EXPECT_EQ(window->width() - (list()->x() + list()->width()), listGap);
    QPushButton *ok = button("Command2");
    // OK stays centred horizontally, with one pixel allowed for rounding.
    EXPECT_LE(std::abs(ok->x() + ok->width() / 2 - window->width() / 2), 1);
}

TEST(SearchResultsModelTest, PassesTheModelTesterAndKeepsLongRowsWhole)
{
    SearchResultsModel model;
    // Collects Qt warnings, which the model tester raises in Warning mode, so that any tester
    // failure shows up in the list checked below.
    QtWarnings warnings;
    // Rows of about 1 KiB, so that some run over the end of a 2 MiB block into the next.
    const QByteArray path = ":\\" + QByteArray(1000, 'x') + "\xc3\xa5";
    const int rows = 2200;
    {
        // The tester lives only inside this block, so its checks cover every change before
        // warnings stop, and the row reads below run without it.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        model.append("Music", ":\\a.mp3");
        model.publish();
        EXPECT_EQ(model.rowCount(), 1);
        model.append("Bl\xc3\xa5", ":\\b");
        model.append("Video", ":\\c");
        // append holds rows back until publish. A second publish with nothing new must keep the
        // count at 3 without tester warnings.
        EXPECT_EQ(model.rowCount(), 1); // taken, not shown yet
        model.publish();
        model.publish();
        EXPECT_EQ(model.rowCount(), 3);
        model.clear();
        // After clear, 2200 rows of about 1005 bytes each come to roughly 2.21 MB, which is more
        // than 2 MiB (2,097,152 bytes).
        for (int row = 0; row < rows; ++row)
            model.append("M" + QByteArray::number(row), path);
        model.publish();
    }
    warnings.stop();
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.text();
    ASSERT_EQ(model.rowCount(), rows);
    for (int row = 0; row < rows; ++row) {
        const QString name = u'M' + QString::number(row);
        // text joins the mirror name and the path decoded as UTF-8, so a row split across blocks
        // would show as a changed string here.
        ASSERT_EQ(model.text(row), name + QString::fromUtf8(path)) << row;
        ASSERT_EQ(model.mirrorName(row), name) << row;
    }
    EXPECT_EQ(model.index(0, 0).data().toString(), u"M0"_s + QString::fromUtf8(path));
    // One past the last row gives an invalid index.
    EXPECT_EQ(model.index(rows, 0), QModelIndex());
}

} // namespace
} // namespace orvane::test
