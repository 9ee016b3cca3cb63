// The language loader on any file: sections, the cut at "=", slot keys and loadTexts.

#include "fuzzsupport.h"

#include "database/textcodec.h"
#include "i18n/languagefile.h"
#include "i18n/texts.h"

#include <QStringList>

using namespace orvane;
using orvane::fuzz::require;

namespace {

// Checks one line against splitLanguageEntry and slotFromKey. The key holds no "=" and key, "="
// and value together make the whole line, so "12=a=b" must give key "12" and value "a=b" (2 + 1 +
// 3 = 6). A key that names a slot must give a slot inside the table that equals the trimmed key
// read as a number.
void checkEntry(QStringView line)
{
    const std::optional<LanguageEntry> entry = splitLanguageEntry(line);
    require(entry.has_value() == line.contains(u'='), "a line splits exactly when it has a =");
    if (!entry)
        return;
    require(!entry->key.contains(u'='), "the cut is at the first =");
    require(entry->key.size() + 1 + entry->value.size() == line.size(),
            "key, = and value make the whole line");
    const std::optional<int> slot = slotFromKey(entry->key);
    if (slot) {
        require(*slot >= 0 && *slot < Texts::kSlotCount, "a slot lies in the table");
        require(entry->key.trimmed().toInt() == *slot, "a slot is the key's number");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeScratchFile(QStringLiteral("lang.lng"), bytes);

    // The sections as the reader hands them over, and the [Vars] entries as loadTexts keeps them.
    LanguageSection section = LanguageSection::Controls;
    // Built only from [Vars] lines whose key names a slot, set in the order the reader hands them
    // over, so it holds what loadTexts is expected to keep.
    Texts expected;
    int lines = 0;
    const LanguageFileResult read =
        readLanguageFile(path, section, [&](LanguageSection in, QStringView line) {
            require(in == LanguageSection::Controls || in == LanguageSection::Forms ||
                        in == LanguageSection::Vars,
                    "a line belongs to one of the three sections");
            require(!line.contains(u'\r'), "a line has no CR");
            checkEntry(line);
            if (in == LanguageSection::Vars)
                if (const auto entry = splitLanguageEntry(line))
                    if (const auto slot = slotFromKey(entry->key))
                        expected.setText(*slot, entry->value.toString());
            ++lines;
            // Returning true asks the reader to go on; the second read below returns false and
            // must get Stopped back.
            return true;
        });
    // The check makes no exception for the content, so every input, even an empty or binary one,
    // must come back as Read.
    require(read == LanguageFileResult::Read, "a small readable file reads");

    Texts texts;
    require(loadTexts(path, texts) == LanguageFileResult::Read, "loadTexts reads it too");
    // Every slot is compared, so slots that no [Vars] line sets must also match between the two
    // tables.
    for (int slot = 0; slot < Texts::kSlotCount; ++slot)
        require(texts.text(slot) == expected.text(slot), "loadTexts keeps the [Vars] entries");

    // A reader told to stop at the first entry stops there.
    if (lines > 0) {
        // Reset, because section went to the first read as a variable, so the second read starts
        // as the first did.
        section = LanguageSection::Controls;
        int seen = 0;
        require(readLanguageFile(path, section,
                                 [&seen](LanguageSection, QStringView) {
                                     ++seen;
                                     return false;
                                 }) == LanguageFileResult::Stopped &&
                    seen == 1,
                "a stop ends the reading");
    }

    // The line functions on the whole input as one line, too.
    checkEntry(decodeLine(bytes));
    return 0;
}
