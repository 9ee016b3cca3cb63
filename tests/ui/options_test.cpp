/*
 * Drives the options window (form 6) through the shared UI harness. Each test starts the program,
 * picks a language from the list or leaves it unpicked, presses OK, and then checks the file menu
 * caption, the mirror list tooltip and the stored language. The helpers find controls by form
 * number and object name, so the tests depend on those names. One test builds a fresh AppContext
 * to check that a choice survives a restart. Another builds its own language folder to check that
 * a language which ends the program is not stored. The last serves version notices from a local
 * server during start-up.
 */
#include "uitest.h"

#include "database/appfolder.h"
#include "i18n/settings.h"
#include "i18n/textslots.h"
#include "noticeserver.h"
#include "testutil.h"
#include "ui/formwindow.h"
#include "ui/optionswindow.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

namespace orvane::test {
namespace {

class OptionsTest : public UiTest
{
protected:
    QListWidget *languages() const { return control<QListWidget>(6, "List1"); }
    // Fails the test unless exactly one entry matches the text. With no match or a duplicate,
    // ASSERT returns from this void helper before setCurrentItem runs, so front() is never reached
    // on an empty result.
    void choose(const QString &language)
    {
        const QList<QListWidgetItem *> found = languages()->findItems(language, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << language.toStdString();
        languages()->setCurrentItem(found.front());
    }
    void pressOk() { control<QPushButton>(6, "Command1")->click(); }
    QString fileMenu() const { return control<QAction>(1, "Men0")->text(); }
};

TEST_F(OptionsTest, OkWithNothingSelectedOnlyRenewsTheTooltip)
{
    startProgram();
    EXPECT_EQ(languages()->count(), 2);
    const QString caption = fileMenu();
    // The tooltip is blanked first, so the check below shows that OK set it again and that it was
    // not simply left over from start-up.
    main->mirrorList()->setToolTip(QString());
    app->form(6)->show();
    pressOk();
    EXPECT_FALSE(app->form(6)->isVisible());
    EXPECT_EQ(fileMenu(), caption);
    EXPECT_EQ(main->mirrorList()->toolTip(), app->text(Slot::MirrorListTooltip));
    EXPECT_EQ(storedLanguage(), u"English"); // the default: nothing was stored
}

TEST_F(OptionsTest, ChoosingSwedishSwitchesEveryWindowAndSticks)
{
    startProgram();
    const QString englishFile = fileMenu();
    app->form(3)->show();
    app->form(8)->show();
    choose(QStringLiteral("Svenska"));
    pressOk();
    EXPECT_NE(fileMenu(), englishFile);
    EXPECT_EQ(storedLanguage(), u"Svenska");
    // Forms 2 to 9 must all be hidden after the switch, including forms 3 and 8, which were shown
    // just before it.
    for (int number = 2; number <= 9; ++number)
        EXPECT_FALSE(app->form(number)->isVisible()) << number;
    const QString swedishFile = fileMenu();
    const QString swedishTooltip = main->mirrorList()->toolTip();

    // The next start comes up in Swedish.
    main.reset();
    // The main window is destroyed before the new context is built. endProgram is hooked again
    // because the new context starts without it. Only the stored language should carry over into
    // the second start.
    app = std::make_unique<AppContext>(dialogs);
    app->endProgram = [this](int code) { endedWith = code; };
    startProgram();
    EXPECT_EQ(fileMenu(), swedishFile);
    EXPECT_EQ(main->mirrorList()->toolTip(), swedishTooltip);
}

TEST_F(OptionsTest, LanguageThatEndsTheProgramIsNotStored)
{
    // Builds a private program folder whose alllngs.dat lists English and Broken. Broken's file
    // holds only a Controls entry for Form6, and choosing it is expected to end the program with
    // code 1.
    QDir(temp.path()).mkpath(QStringLiteral("prog/language"));
    writeFile(temp.filePath(QStringLiteral("prog/language/English.lng")), "[Vars]\r\n14=tip\r\n");
    writeFile(temp.filePath(QStringLiteral("prog/language/Broken.lng")),
              "[Controls]\r\nForm6.Nothing=x\r\n");
    writeFile(temp.filePath(QStringLiteral("prog/language/alllngs.dat")), "English\r\nBroken\r\n");
    setAppFolderForTesting(temp.filePath(QStringLiteral("prog")));
    // English is stored beforehand, so the last check can show that the failed choice did not
    // overwrite it.
    storeLanguage(QStringLiteral("English"));
    startProgram();
    choose(QStringLiteral("Broken"));
    pressOk();
    EXPECT_EQ(endedWith, 1);
    EXPECT_EQ(storedLanguage(), u"English");
}

TEST_F(OptionsTest, MissingLanguageListGivesAnEmptyList)
{
    QDir(temp.path()).mkpath(QStringLiteral("prog/language"));
    writeFile(temp.filePath(QStringLiteral("prog/language/English.lng")), "[Vars]\r\n14=tip\r\n");
    setAppFolderForTesting(temp.filePath(QStringLiteral("prog")));
    startProgram();
    // Without alllngs.dat the list stays empty. OK still applies the stored language, whose [Vars]
    // entry supplies the tooltip text "tip".
    EXPECT_EQ(languages()->count(), 0);
    pressOk();
    EXPECT_EQ(main->mirrorList()->toolTip(), u"tip");
}

TEST_F(OptionsTest, StartUpShowsANewerVersionsNotice)
{
    struct Case
    {
        QByteArray body;
        QStringList messages;
    };
    // Only the body starting with 124 is expected to give a message. It arrives as title|text
    // because ScriptedDialogs joins the two. The 123 body and the non-number body give none.
    const Case cases[] = {
        {"124\r\nHello\r\nWorld\r\n",
         {QStringLiteral("New version of Orvane found!|Hello\r\nWorld\r\n")}},
        {"123\r\nHello\r\n", {}},
        {"not a number\r\nHello\r\n", {}},
    };
    NoticeServer server;
    for (const Case &c : cases) {
        server.answer("200 OK", c.body);
        // Each case points start-up at the local server through this environment variable before
        // the program is rebuilt.
        qputenv("ORVANE_VERSION_NOTICE_URL", server.url("cver.txt").toLatin1());
        dialogs.messages.clear();
        main.reset();
        app = std::make_unique<AppContext>(dialogs);
        app->endProgram = [this](int code) { endedWith = code; };
        startProgram();
        EXPECT_EQ(dialogs.messages, c.messages) << c.body.constData();
        // Start-up must not leave the fetched notice file behind in the program folder.
        EXPECT_FALSE(QFile::exists(QStringLiteral(ORVANE_PROGRAM_DIR "/cver.txt")));
        EXPECT_TRUE(main->isVisible());
    }
}

} // namespace
} // namespace orvane::test
