#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace orvane {

class Texts;

enum class LanguageSection { Controls, Forms, Vars };

enum class LanguageFileResult { Read, Stopped, CannotOpen, ReadFailed };

// Reads a language file line by line. A line that is exactly "[Controls]", "[Forms]" or "[Vars]"
// sets `section`, which carries over from one file to the next; every other line goes to
// `entry` with the section it belongs to. `entry` returns false to stop reading.
LanguageFileResult
readLanguageFile(const QString &path, LanguageSection &section,
                 const std::function<bool(LanguageSection section, QStringView line)> &entry);

// An entry line cut at its first "="; nothing is trimmed. Empty when the line has no "=".
struct LanguageEntry
{
    QStringView key;
    QStringView value;
};
std::optional<LanguageEntry> splitLanguageEntry(QStringView line);

// A [Vars] key: a whole number 0..1000, spaces around it allowed.
std::optional<int> slotFromKey(QStringView key);

// Fills `texts` from the [Vars] entries of a language file, for programs without windows.
LanguageFileResult loadTexts(const QString &path, Texts &texts);

} // namespace orvane
