/*
 * Reads language files into slot texts. readLanguageFile walks a file line by line, switches
 * section on the three bracketed headers and hands every other decoded line to a callback that can
 * stop it; loadTexts keeps only [Vars] lines, splits them at "=" and stores those whose key is a
 * slot number.
 */
#include "i18n/languagefile.h"

#include "database/linereader.h"
#include "database/textcodec.h"
#include "i18n/texts.h"

namespace orvane {

LanguageFileResult
readLanguageFile(const QString &path, LanguageSection &section,
                 const std::function<bool(LanguageSection section, QStringView line)> &entry)
{
    LineReader reader(64 * 1024);
    if (!reader.open(path))
        return LanguageFileResult::CannotOpen;
    QByteArrayView raw;
    for (;;) {
        const LineReader::Result result = reader.next(raw);
        if (result == LineReader::Result::End)
            return LanguageFileResult::Read;
        if (result == LineReader::Result::Failed)
            return LanguageFileResult::ReadFailed;
        // Headers match the raw bytes exactly, so "[vars]" or a header with trailing spaces
        // reaches entry as an ordinary line.
        if (raw == "[Controls]")
            section = LanguageSection::Controls;
        else if (raw == "[Forms]")
            section = LanguageSection::Forms;
        else if (raw == "[Vars]")
            section = LanguageSection::Vars;
        else if (!entry(section, decodeLine(raw)))
            return LanguageFileResult::Stopped;
    }
}

std::optional<LanguageEntry> splitLanguageEntry(QStringView line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    // Only the first "=" splits: "5=a=b" gives key "5" and value "a=b".
    return LanguageEntry{line.first(equals), line.sliced(equals + 1)};
}

std::optional<int> slotFromKey(QStringView key)
{
    const QStringView digits = key.trimmed();
    // At most four digits keeps slot below 10000, so the sum cannot overflow; " 12 " passes as 12.
    if (digits.isEmpty() || digits.size() > 4)
        return std::nullopt;
    int slot = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        slot = slot * 10 + (c.unicode() - u'0');
    }
    // A four-digit key such as "1001" passes the length check and is refused here.
    if (slot > 1000)
        return std::nullopt;
    return slot;
}

LanguageFileResult loadTexts(const QString &path, Texts &texts)
{
    // Lines before any header count as Controls, so loadTexts ignores them.
    LanguageSection section = LanguageSection::Controls;
    return readLanguageFile(path, section, [&texts](LanguageSection in, QStringView line) {
        if (in != LanguageSection::Vars)
            return true;
        const std::optional<LanguageEntry> entry = splitLanguageEntry(line);
        if (!entry)
            return true;
        if (const std::optional<int> slot = slotFromKey(entry->key))
            texts.setText(*slot, entry->value.toString());
        return true;
    });
}

} // namespace orvane
