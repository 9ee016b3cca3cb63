/*
 * Tests the converter window, form 7, of a started program by pressing its buttons and setting its
 * two name fields, with each file dialog answered from the test's queue of names and each message
 * shown recorded. The tests show Command1 and Command2 choosing the source and target, Command3
 * converting and Command4 closing. choose queues a name right before each dialog button press, so
 * queue order and press order must stay the same.
 */
#include "uitest.h"

#include "i18n/textslots.h"
#include "testutil.h"
#include "ui/formwindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace orvane::test {
namespace {

class ConverterWindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        startProgram();
        ASSERT_EQ(endedWith, -1);
        app->form(7)->show();
    }
    QString path(const char *name) const { return temp.filePath(QString::fromLatin1(name)); }
    QLineEdit *source() const { return control<QLineEdit>(7, "Text1"); }
    QLineEdit *target() const { return control<QLineEdit>(7, "Text2"); }
    void click(const char *button) { control<QPushButton>(7, button)->click(); }
    // Chooses both files through the dialogs; an empty name cancels that dialog.
    void choose(const QString &from, const QString &to)
    {
        dialogs.files.push_back(from);
        click("Command1");
        dialogs.files.push_back(to);
        click("Command2");
    }
    // Turns slot numbers into the loaded texts, so the expected messages follow whatever language
    // the program loaded.
    QStringList messages(std::initializer_list<int> slots) const
    {
        QStringList texts;
        for (const int slot : slots)
            texts.append(app->text(slot));
        return texts;
    }
};

TEST_F(ConverterWindowTest, FileDialogsFillTheNamesUnlessCancelled)
{
    // Each dialog is recorded as title, filter and starting name joined by "|". The expected list
    // shows the source dialog reopening with path("new") and the target dialog starting at
    // "noname" both times.
    const QString sourceDialog = app->text(Slot::ConvertOpenTitle) + u"|Quazel file|*.bup|"_s;
    const QString targetDialog = app->text(Slot::ConvertSaveTitle) + u"|Orvane file|*.bup|noname"_s;
    choose(path("old.bup"), path("new"));
    EXPECT_EQ(source()->text(), path("old.bup"));
    // No extension is added.
    EXPECT_EQ(target()->text(), path("new"));

    // Cancelled dialogs keep the names; the one dialog opens with the name it last held.
    choose(QString(), QString());
    EXPECT_EQ(source()->text(), path("old.bup"));
    EXPECT_EQ(target()->text(), path("new"));
    EXPECT_EQ(dialogs.fileDialogs,
              (QStringList{sourceDialog, targetDialog, sourceDialog + path("new"), targetDialog}));
}

TEST_F(ConverterWindowTest, ConvertsAfterTheNoticeAndCloses)
{
    writeFile(path("old.bup"), "/qz2/\r\n<Disc1>\r\n:\\a.txt\r\n</end of file/>\r\n");
    choose(path("old.bup"), path("new.bup"));
    QString pointer;
    QTimer::singleShot(0, [&] {
        // Events run once before the copy: the wait pointer shows, and a second press is not a
        // second conversion.
        const QCursor *cursor = QGuiApplication::overrideCursor();
        pointer = cursor && cursor->shape() == Qt::WaitCursor ? u"wait"_s : u"other"_s;
        click("Command3");
    });
    click("Command3");
    EXPECT_EQ(pointer, u"wait"_s);
    // The wait pointer must be gone once the conversion returns.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialogs.messages, messages({Slot::ConvertNotice}));
    EXPECT_EQ(readFile(path("new.bup")), "/orv11/\r\n<Disc1>\r\n:\\a.txt/0\r\n</end of file/>\r\n");
    EXPECT_FALSE(app->form(7)->isVisible());
    // The names stay for the next opening.
    EXPECT_EQ(source()->text(), path("old.bup"));
    EXPECT_EQ(target()->text(), path("new.bup"));
}

TEST_F(ConverterWindowTest, RefusalsAndFailuresKeepTheWindowOpen)
{
    writeFile(path("old.bup"), "<D12345678>\r\n:\\a\r\n");
    writeFile(path("current.bup"), "/orv11/\r\n</end of file/>\r\n");
    writeFile(path("existing.bup"), "keep me");
    // A symbolic link to old.bup, so the "same file" case is caught through the link as well as
    // through an equal name.
    ASSERT_TRUE(QFile::link(path("old.bup"), path("link.bup")));

    struct Case
    {
        const char *name;
        QString from;
        QString to;
        int slot;
    };
    const Case cases[] = {
        {"no source chosen", QString(), QString(), Slot::ConvertSameOrEmpty},
        {"already current", path("current.bup"), path("existing.bup"), Slot::ConvertAlreadyCurrent},
        {"a target without extension", path("old.bup"), path("noname"), Slot::ConvertNeedsBup},
        {"the same file", path("old.bup"), path("old.bup"), Slot::ConvertSameOrEmpty},
        {"the same file through a link", path("old.bup"), path("link.bup"),
         Slot::ConvertSameOrEmpty},
        {"a source that is gone", path("gone.bup"), path("existing.bup"),
         Slot::ConvertSourceUnreadable},
        {"a target in a missing folder", path("old.bup"), path("no/new.bup"),
         Slot::ConvertTargetFailed},
    };
    // The folder listing is taken once and compared after each case, so no refusal or failure may
    // leave a file behind, not even a partly written target.
    const QStringList before = QDir(temp.path()).entryList(QDir::Files | QDir::Hidden);
    for (const Case &c : cases) {
        source()->setText(c.from);
        target()->setText(c.to);
        dialogs.messages.clear();
        click("Command3");
        // Every case expects ConvertNotice first and then its own message, so the notice shows
        // before any check refuses or fails.
        EXPECT_EQ(dialogs.messages, messages({Slot::ConvertNotice, c.slot})) << c.name;
        EXPECT_TRUE(app->form(7)->isVisible()) << c.name;
        EXPECT_EQ(source()->text(), c.from) << c.name;
        EXPECT_EQ(target()->text(), c.to) << c.name;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.name;
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), before) << c.name;
        // The existing target must keep its content through every refusal and failure.
        EXPECT_EQ(readFile(path("existing.bup")), "keep me") << c.name;
    }
}

TEST_F(ConverterWindowTest, CloseHidesAndKeepsTheNames)
{
    choose(path("a.bup"), path("b.bup"));
    click("Command4");
    EXPECT_FALSE(app->form(7)->isVisible());
    EXPECT_EQ(source()->text(), path("a.bup"));
    EXPECT_EQ(target()->text(), path("b.bup"));
    // Closing before any conversion shows no message at all.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
} // namespace orvane::test
