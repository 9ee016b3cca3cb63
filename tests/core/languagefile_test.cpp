/*
 * Tests reading language files, where readLanguageFile hands each line and its current section to
 * a callback. It also leaves the section variable, passed by reference, set to where the file
 * ended, so a second file carries on in that section. The callback here chains splitLanguageEntry,
 * slotFromKey and Texts::setText, so only [Vars] lines with a numeric key in range become texts.
 * The cases cover case-sensitive headers, key trimming, the slot range and a file that cannot be
 * opened.
 */
#include "i18n/languagefile.h"
#include "i18n/texts.h"
#include "testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

TEST(LanguageFile, SectionsEntriesAndSlots)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.lng"));
    const QString second = dir.filePath(QStringLiteral("b.lng"));
    test::writeFile(first, "[Vars]\r\n1=One=1\r\n 2 =two \r\n1000=last\r\n1001=none\r\nx=y\r\n"
                           "[vars]\r\n20=kept\r\n");
    // Lines before the first header belong to the section the earlier file ended in.
    test::writeFile(second, "3=three\r\n[Forms]\r\n4=not a slot\r\n");
    LanguageSection section = LanguageSection::Controls;
    Texts texts;
    QStringList seen;
    // Records every line it is given, headers and non-headers alike, and returns true for each;
    // only lines in [Vars] with a valid slot key are stored.
    auto apply = [&](LanguageSection in, QStringView line) {
        seen.append(line.toString());
        if (in == LanguageSection::Vars)
            if (const auto entry = splitLanguageEntry(line))
                if (const auto slot = slotFromKey(entry->key))
                    texts.setText(*slot, entry->value.toString());
        return true;
    };
    ASSERT_EQ(readLanguageFile(first, section, apply), LanguageFileResult::Read);
    EXPECT_EQ(section, LanguageSection::Vars);
    ASSERT_EQ(readLanguageFile(second, section, apply), LanguageFileResult::Read);
    EXPECT_EQ(section, LanguageSection::Forms);

    // The entry splits at the first "=", so the value keeps the second one.
    EXPECT_EQ(texts.text(1), u"One=1");
    // The key " 2 " is trimmed to slot 2, while the value keeps its trailing space.
    EXPECT_EQ(texts.text(2), u"two ");
    EXPECT_EQ(texts.text(1000), u"last");
    EXPECT_EQ(texts.text(20), u"kept"); // "[vars]" is no header, so the line stays in [Vars]
    EXPECT_EQ(texts.text(3), u"three");
    // The line "4=not a slot" came after [Forms], so the callback skipped it and the slot reads as
    // empty.
    EXPECT_EQ(texts.text(4), u"");
    EXPECT_TRUE(seen.contains(QStringLiteral("[vars]")));
    // Slot 1000 is the last one, so setText refuses 1001; that is why "1001=none" was never
    // stored.
    EXPECT_FALSE(texts.setText(1001, QStringLiteral("x")));
}

TEST(LanguageFile, SlotKeys)
{
    // Spaces around the digits are trimmed, but spaces inside, a sign or no digits at all give no
    // slot; the range is 0 to 1000.
    EXPECT_EQ(slotFromKey(u" 12 "), 12);
    EXPECT_EQ(slotFromKey(u"0"), 0);
    EXPECT_EQ(slotFromKey(u"1000"), 1000);
    EXPECT_EQ(slotFromKey(u"1001"), std::nullopt);
    EXPECT_EQ(slotFromKey(u"-1"), std::nullopt);
    EXPECT_EQ(slotFromKey(u"1 2"), std::nullopt);
    EXPECT_EQ(slotFromKey(u""), std::nullopt);
}

TEST(LanguageFile, MissingFileCannotOpen)
{
    LanguageSection section = LanguageSection::Controls;
    // Opening fails before the callback is ever reached, so it only needs to exist.
    EXPECT_EQ(readLanguageFile(QStringLiteral("/nonexistent/x.lng"), section,
                               [](LanguageSection, QStringView) { return true; }),
              LanguageFileResult::CannotOpen);
}

} // namespace
