/*
 * Checks that language files give every window its title, every captioned control its caption and
 * the text slots their strings, and that bad entries end the program. entriesOf reads a shipped
 * file with the same readLanguageFile and splitLanguageEntry the loader uses, so it supplies the
 * expected values. captionOf and hasCaption read a caption from the four control kinds that carry
 * one. useLanguages writes test files into a private program folder before startProgram runs.
 * Tests that loop over several starts reset main and build a fresh AppContext at the end of each
 * pass, so the next start sees no state from the last one.
 */
#include "uitest.h"

#include "database/appfolder.h"
#include "i18n/languagefile.h"
#include "i18n/settings.h"
#include "i18n/textslots.h"
#include "testutil.h"
#include "ui/formwindow.h"
#include "ui/languageloader.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace orvane::test {
namespace {

// Reads a shipped language file into its [Forms] and [Controls] entries.
struct LanguageEntries
{
    QMap<QString, QString> forms;
    QMap<QString, QString> controls;
};

// Entries are collected only for lines that splitLanguageEntry accepts and that fall in [Forms] or
// [Controls]. QMap::insert overwrites, so when a key repeats, the later line's value is kept. The
// callback returns true for every line.
LanguageEntries entriesOf(const QString &language)
{
    LanguageEntries entries;
    // The section lines before the first header are read as.
    LanguageSection section = LanguageSection::Controls;
    readLanguageFile(dataPath(QStringLiteral("language/") + language + QStringLiteral(".lng")),
                     section, [&](LanguageSection in, QStringView line) {
                         const auto entry = splitLanguageEntry(line);
                         if (entry && in == LanguageSection::Forms)
                             entries.forms.insert(entry->key.toString(), entry->value.toString());
                         if (entry && in == LanguageSection::Controls)
                             entries.controls.insert(entry->key.toString(),
                                                     entry->value.toString());
                         return true;
                     });
    return entries;
}

// The kinds are tried in the order shown, and the first cast that succeeds gives the text. Any
// other object yields an empty string.
QString captionOf(QObject *control)
{
    if (auto *action = qobject_cast<QAction *>(control))
        return action->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *frame = qobject_cast<QGroupBox *>(control))
        return frame->title();
    return QString();
}

// Kept apart from captionOf because a captioned control with empty text and an uncaptioned object
// both give an empty caption.
bool hasCaption(QObject *control)
{
    return qobject_cast<QAction *>(control) || qobject_cast<QAbstractButton *>(control) ||
           qobject_cast<QLabel *>(control) || qobject_cast<QGroupBox *>(control);
}

class LanguageLoader : public UiTest
{
protected:
    // A program folder of the test's own, with these language files in it.
    void useLanguages(const QMap<QString, QByteArray> &files)
    {
        // mkpath also creates the prog folder when it is missing.
        QDir(temp.path()).mkpath(QStringLiteral("prog/language"));
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(
                temp.filePath(QStringLiteral("prog/language/") + it.key() + QStringLiteral(".lng")),
                it.value());
        // Called after the files are written, so the start that follows finds all of them in
        // place.
        setAppFolderForTesting(temp.filePath(QStringLiteral("prog")));
    }
};

// Every captioned control of all nine windows takes its caption from each shipped language, and
// every control a language file names exists.
TEST_F(LanguageLoader, ShippedLanguagesCaptionEveryWindowAndControl)
{
    for (const QString &language : {QStringLiteral("English"), QStringLiteral("Svenska")}) {
        // Stored before startProgram so the start loads this language rather than the default.
        storeLanguage(language);
        dialogs.messages.clear();
        startProgram();
        // endedWith stays -1 while the program has not ended, and any dialog text is printed with
        // the failure.
        ASSERT_EQ(endedWith, -1) << language.toStdString() << ": "
                                 << dialogs.messages.join(u'\n').toStdString();
        const LanguageEntries entries = entriesOf(language);
        for (int number = 1; number <= 9; ++number) {
            const QString form = QStringLiteral("Form") + QString::number(number);
            QWidget *window = app->window(number);
            ASSERT_TRUE(window) << form.toStdString();
            // entries.forms.value gives an empty string for a missing FormN, so a window with an
            // empty title would pass here.
            EXPECT_EQ(window->windowTitle(), entries.forms.value(form)) << form.toStdString();
            for (QObject *control : windowControls(window)) {
                const QString name = control->objectName();
                // Only names made of one of these prefixes followed by digits alone are checked:
                // "Command3" is checked, "Command3x" and "Text1" are skipped.
                if (!hasCaption(control) || !name.contains(QRegularExpression(QStringLiteral(
                                                "^(Men|Command|Label|Frame|Option|Check)\\d+$"))))
                    continue;
                // For example, "Form3" and "Label2" give "Form3.Label2", the key as it appears in
                // the file.
                const QString key = form + u'.' + name;
                // The version, the home page, the build number, two counts and a picture button.
                static const QStringList uncaptioned = {
                    QStringLiteral("Form2.Label4"), QStringLiteral("Form2.Label5"),
                    QStringLiteral("Form2.Label6"), QStringLiteral("Form3.Label3"),
                    QStringLiteral("Form4.Label2"), QStringLiteral("Form6.Command2")};
                if (uncaptioned.contains(key))
                    continue;
                EXPECT_TRUE(entries.controls.contains(key))
                    << language.toStdString() << " lacks " << key.toStdString();
                // The default is the control's own caption, so a missing key passes here and is
                // reported only once, by the check above.
                EXPECT_EQ(captionOf(control), entries.controls.value(key, captionOf(control)))
                    << key.toStdString();
            }
        }
        for (int slot : {0, 1, 3, 4, 5, 6, 7, 8, 14, 15, 16, 17, 18, 19, 20, 35, Slot::WriteFailed})
            EXPECT_FALSE(app->text(slot).isEmpty()) << language.toStdString() << " slot " << slot;
        // baseCaption is the plain main window title, without the database path that is appended
        // once a database is open.
        EXPECT_EQ(app->baseCaption, entries.forms.value(QStringLiteral("Form1")));
        EXPECT_EQ(main->mirrorList()->toolTip(), app->text(Slot::MirrorListTooltip));
        // After loading, windows 2 to 9 are hidden but still enabled.
        for (int number = 2; number <= 9; ++number) {
            EXPECT_FALSE(app->form(number)->isVisible());
            EXPECT_TRUE(app->form(number)->isEnabled());
        }
        // main goes before app is replaced. endProgram is connected again so the next start
        // records its exit code.
        main.reset();
        app = std::make_unique<AppContext>(dialogs);
        app->endProgram = [this](int code) { endedWith = code; };
    }
}

TEST_F(LanguageLoader, NoStoredLanguageMeansEnglish)
{
    startProgram();
    const QString english =
        entriesOf(QStringLiteral("English")).forms.value(QStringLiteral("Form1"));
    // Guards against a passing comparison in which both the title and the English Form1 entry are
    // empty.
    ASSERT_FALSE(english.isEmpty());
    EXPECT_EQ(main->windowTitle(), english);
}

TEST_F(LanguageLoader, LinesAndSections)
{
    // The file checks these cases. The value runs from the first '=' on, so "Form2=About=me" gives
    // "About=me". Text after a second dot in a key is dropped, so "Form1.Men1.ignored" sets Men1.
    // Lines without '=' and blank lines are passed over. A slot number is read with its spaces
    // ignored while its value keeps them (" 21 =twenty-one "). A lower-case "[vars]" header still
    // selects the Vars section.
    useLanguages({
        {QStringLiteral("English"), "[Forms]\r\nForm2=About=me\r\n[Controls]\r\nForm1.Men0=Arkiv="
                                    "2\r\nForm1.Men1.ignored=New\r\n"
                                    "no equals sign\r\n\r\n[Vars]\r\n20=twenty\r\n 21 =twenty-one "
                                    "\r\n1000=last\r\n1001=none\r\nx=y\r\n"
                                    "[vars]\r\n22=still vars\r\n"},
        // Entry lines before the first header belong to the section the earlier file ended in.
        {QStringLiteral("Second"), "17=carried over\r\n[Forms]\r\nForm9=Info\r\n"},
    });
    startProgram();
    ASSERT_EQ(endedWith, -1) << dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(app->window(2)->windowTitle(), u"About=me");
    EXPECT_EQ(captionOf(control(1, "Men0")), u"Arkiv=2");
    EXPECT_EQ(captionOf(control(1, "Men1")), u"New");
    EXPECT_EQ(app->text(20), u"twenty");
    EXPECT_EQ(app->text(21), u"twenty-one ");
    EXPECT_EQ(app->text(1000), u"last");
    EXPECT_EQ(app->text(22), u"still vars");

    // Loading the second file over the first returns true. Its opening line has no header, so it
    // lands in Vars, where the first file ended.
    ASSERT_TRUE(LoadLanguage(*app, QStringLiteral("language/Second.lng"), false));
    EXPECT_EQ(app->text(17), u"carried over");
    EXPECT_EQ(app->text(20), u"twenty"); // a slot the new file does not set keeps its text
    EXPECT_EQ(app->window(9)->windowTitle(), u"Info");
    // The section the loader is left in is the last header of the file it read.
    EXPECT_EQ(app->currentSection, LanguageSection::Forms);
}

// Each case writes a file whose first entry is bad, followed by a valid "after" line. The program
// must end with code 1, show exactly one message and apply nothing from the rest of the file. A
// space before '=' makes the key "Men0 ", which names no control, and a key without a dot is
// treated the same way.
TEST_F(LanguageLoader, UnknownWindowsAndControlsEndTheProgram)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        QString message;
    };
    // The message shared by every case in which a control name is not found.
    const QString noControl = QStringLiteral(
        "Detected error while loading language: Control not found = 730\nExiting program");
    const Case cases[] = {
        {"window 10", "[Controls]\r\nForm10.Command1=x\r\nForm1.Men0=after\r\n",
         QStringLiteral("Detected error while loading language: Subscript out of range = 9\n"
                        "Form no. 10 not found.\nExiting program")},
        {"space before the equals sign", "[Controls]\r\nForm1.Men0 =x\r\nForm1.Men1=after\r\n",
         noControl},
        {"no such control", "[Controls]\r\nForm3.Nothing=x\r\nForm1.Men0=after\r\n", noControl},
        {"key without a dot", "[Controls]\r\nForm1=x\r\nForm1.Men0=after\r\n", noControl},
        {"window caption for window 0", "[Forms]\r\nForm0=x\r\n[Controls]\r\nForm1.Men0=after\r\n",
         QStringLiteral("Detected error while loading language: Subscript out of range = 9\n"
                        "Form no. 0 not found.\nExiting program")},
    };
    for (const Case &c : cases) {
        useLanguages({{QStringLiteral("English"), c.file}});
        dialogs.messages.clear();
        // Reset because the previous case left endedWith at 1.
        endedWith = -1;
        startProgram();
        EXPECT_EQ(endedWith, 1) << c.name;
        EXPECT_EQ(dialogs.messages, QStringList{c.message}) << c.name;
        // The rest of the file is not read.
        EXPECT_NE(captionOf(control(1, "Men0")), u"after") << c.name;
        EXPECT_NE(captionOf(control(1, "Men1")), u"after") << c.name;
        main.reset();
        app = std::make_unique<AppContext>(dialogs);
        app->endProgram = [this](int code) { endedWith = code; };
    }
}

// A missing file loads without error or message, and slot 17 keeps the text the English file gave
// it.
TEST_F(LanguageLoader, MissingFileLoadsLikeAnEmptyOne)
{
    useLanguages({{QStringLiteral("English"), "[Vars]\r\n17=Orvane: \r\n"}});
    startProgram();
    ASSERT_TRUE(LoadLanguage(*app, QStringLiteral("language/Missing.lng"), false));
    EXPECT_EQ(app->text(17), u"Orvane: ");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Windows 3 and 8 are shown first, so the check proves that the load hid them rather than that
// they were never shown.
TEST_F(LanguageLoader, LoadHidesOtherWindows)
{
    startProgram();
    app->form(3)->show();
    app->form(8)->show();
    ASSERT_TRUE(LoadLanguage(*app, QStringLiteral("language/English.lng"), false));
    for (int number = 2; number <= 9; ++number)
        EXPECT_FALSE(app->form(number)->isVisible()) << number;
}

} // namespace
} // namespace orvane::test
