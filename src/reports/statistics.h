#pragma once

#include <QLocale>
#include <QString>

#include <functional>

namespace orvane {

class Texts;

// The unit the total size is shown in.
inline constexpr qint64 kStatisticsSizeUnit = 1'024'000'000;

struct StatisticsOutcome
{
    // The report as far as the count got; its lines end in CR LF and the last one has no line
    // end. The summary is there only when the whole file was read.
    QString report;
    qint64 mirrors = 0;
    qint64 files = 0;
    // The sum of the entries' sizes in bytes. It stops at the largest 64-bit number rather than
    // wrap around; no real catalogue comes near it, only a damaged one.
    qint64 totalBytes = 0;
    bool cancelled = false;
    int errorSlot = 0; // the file could not be read, or is no database when one is required
    int systemError = 0;
    bool ok() const { return errorSlot == 0 && !cancelled; }
};

struct StatisticsOptions
{
    // Refuse, with the not-a-database slot, a file whose first line is not the format line.
    // The window counts whatever file is open, as the database was checked when it was opened.
    bool requireFormatLine = false;
    // Bytes read at a time; lines longer than this still work.
    qsizetype blockSize = qsizetype(128) << 10;
    // Use the processor's wider vector instructions where it has them; tests turn this off to
    // check the path every processor takes.
    bool wideInstructions = true;
    QLocale locale = QLocale::system();
};

// Reads the database once and builds the report: the path and the counting line, a line for
// the format line, one dot per mirror header, a line for the end line, then the summary with the
// number of mirrors, of files and the total size in units of kStatisticsSizeUnit rounded to one
// decimal. `atPause` is called with the report so far after its first two lines, at the format
// line, at every mirror header and at the end line, never at an entry; false stops the count.
//
// Every line that is neither the format line, the end line nor a mirror header counts as one
// file, as it does for search and the mirror tree. Its size is the text after the line's first
// "/" when that is decimal digits of a size a file can have (below 2^63); anything else, a line
// without "/" among them, is only found in a damaged database and adds 0 bytes.
StatisticsOutcome countDatabase(const QString &databasePath, const Texts &texts,
                                const std::function<bool(const QString &report)> &atPause,
                                const StatisticsOptions &options = {});

// The total as the report shows it: bytes in units of kStatisticsSizeUnit, one decimal, half-way
// values to the even digit, in the shortest form.
QString totalSizeText(qint64 bytes, const QLocale &locale = QLocale::system());

} // namespace orvane
