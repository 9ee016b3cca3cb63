#include "uitest.h"

#include "i18n/textslots.h"
#include "reports/statistics.h"
#include "testutil.h"
#include "ui/formwindow.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace orvane::test {
namespace {

const QByteArray kDatabase = "/orv11/\r\n"
                             "<A>\r\n"
                             ":\\a.mp3/768000000\r\n"
                             ":\\b.mp3/768000000\r\n"
                             "<B>\r\n"
                             ":\\c.txt/0\r\n"
                             "</end of file/>\r\n";

class StatisticsWindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        startProgram();
        ASSERT_EQ(endedWith, -1);
        writeFile(databasePath(), kDatabase);
        dialogs.files.push_back(databasePath());
        main->OpenDatabase();
        app->form(9)->show();
    }
    QString databasePath() const { return temp.filePath(u"db.bup"_s); }
    QString report() const { return control<QPlainTextEdit>(9, "Text1")->toPlainText(); }
    void pressCount() { control<QPushButton>(9, "Command2")->click(); }
    void pressClose() { control<QPushButton>(9, "Command1")->click(); }
    // The first two lines, as Text1 shows the report's CR LF.
    QString head() const
    {
        return app->text(Slot::StatsDatabase) + databasePath() + u'\n' +
               app->text(Slot::StatsSecondLine) + u'\n';
    }
    QString fullReport() const
    {
        return head() + app->text(Slot::StatsFormatLine) + u'\n' + u".."_s +
               app->text(Slot::StatsEndLine) + u"\n\n_________________\n"_s +
               app->text(Slot::StatsSummaryHeading) + u'\n' + app->text(Slot::StatsMirrors) +
               u"2\n"_s + app->text(Slot::StatsFiles) + u"3\n"_s + app->text(Slot::StatsTotalSize) +
               totalSizeText(1536000000);
    }
    // Runs `action` at the first pause of the next count, when the window lets events run.
    static void atFirstPause(std::function<void()> action)
    {
        QTimer::singleShot(0, std::move(action));
    }
};

TEST_F(StatisticsWindowTest, CountShowsTheReportAndCloseEmptiesIt)
{
    EXPECT_EQ(report(), QString());
    pressCount();
    EXPECT_EQ(report(), fullReport());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A second press starts afresh instead of adding to the report.
    pressCount();
    EXPECT_EQ(report(), fullReport());

    pressClose();
    EXPECT_FALSE(app->form(9)->isVisible());
    EXPECT_EQ(report(), QString());
    app->form(9)->show();
    EXPECT_EQ(report(), QString());
}

TEST_F(StatisticsWindowTest, ReportShowsWhileTheCountRunsUnderTheWaitPointer)
{
    QString shown;
    Qt::CursorShape pointer = Qt::ArrowCursor;
    atFirstPause([&] {
        shown = report();
        if (const QCursor *cursor = QGuiApplication::overrideCursor())
            pointer = cursor->shape();
    });
    pressCount();
    EXPECT_EQ(shown, head());
    EXPECT_EQ(pointer, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(StatisticsWindowTest, PressesDuringACount)
{
    // Count pressed again while counting: ignored, so the one count ends with the one report
    // instead of a second count starting over inside the first.
    auto *text = control<QPlainTextEdit>(9, "Text1");
    int emptied = 0;
    const QMetaObject::Connection watch = QObject::connect(text, &QPlainTextEdit::textChanged, [&] {
        if (text->toPlainText().isEmpty())
            ++emptied;
    });
    atFirstPause([&] { pressCount(); });
    pressCount();
    QObject::disconnect(watch);
    EXPECT_EQ(emptied, 1);
    EXPECT_EQ(report(), fullReport());

    // Close while counting: the count stops and the report stays empty.
    atFirstPause([this] { pressClose(); });
    pressCount();
    EXPECT_FALSE(app->form(9)->isVisible());
    EXPECT_EQ(report(), QString());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    app->form(9)->show();
    pressCount();
    EXPECT_EQ(report(), fullReport());
}

TEST_F(StatisticsWindowTest, DatabaseThatCannotBeReadIsReported)
{
    // Gone behind the program's back since it was opened.
    QFile::remove(databasePath());
    pressCount();
    EXPECT_EQ(dialogs.messages, QStringList{app->text(Slot::ReadFailed)});
    EXPECT_EQ(report(), head());
    EXPECT_TRUE(app->form(9)->isVisible());
}

} // namespace
} // namespace orvane::test
