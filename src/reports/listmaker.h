#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace orvane {

// The unit of the size column: bytes divided by 1024 and then by 1000.
inline constexpr qint64 kListSizeUnit = 1'024'000;

// Where the shipped templates lie below the program folder.
inline constexpr char kListPageTemplate[] = "Listdata/listbase.dat";
inline constexpr char kListRowTemplate[] = "Listdata/put.dat";

struct ListRequest
{
    QString databasePath;
    QString outputPath;
    // Wildcard patterns, matched without regard to case against the whole entry path; an entry
    // gives one row for every filter it matches, in this order.
    QStringList filters;
    // Rows in the collation order of their sort records instead of database order.
    bool sorted = false;
    // Empty means the shipped template in the program folder.
    QString pageTemplatePath;
    QString rowTemplatePath;
    // Refuse, with the not-a-database slot, a file whose first line is not the format line. The
    // window lists whatever file is open, as the database was checked when it was opened.
    bool requireFormatLine = false;
    QLocale locale = QLocale::system();                // the size column's decimal separator
    QLocale collation = QLocale::system().collation(); // the order of sorted rows
};

struct ListOutcome
{
    qint64 rows = 0;           // rows written, the heading row not counted
    qint64 damagedEntries = 0; // entries left out because their size is not a number
    bool cancelled = false;    // stopped at a mirror header; the list so far was still written
    int errorSlot = 0;         // 0 when the output file was written
    QString errorSubject;      // the file or the filter the message is about
    int systemError = 0;
    bool ok() const { return errorSlot == 0; }
};

// Writes the HTML list: the page template's text before its first "[LISTINPUT]", the heading
// row, one row per entry and matching filter, and the page template's text up to its second
// marker. Every piece, token and value is one item followed by CR LF. The output is UTF-8 and
// appears only when the whole page was written; on any failure an existing file of that name
// stays as it was.
//
// At every mirror header `atMirror` is asked first (false stops reading: cancelled, and the page
// is finished with the rows so far), then `inScope` decides whether that mirror's entries count.
// An entry whose size is not a number is left out and counted as damaged.
ListOutcome makeList(const ListRequest &request, const std::function<bool()> &atMirror,
                     const std::function<bool(QStringView mirror)> &inScope);

// A size as the size column shows it, without "Mb": bytes in units of kListSizeUnit rounded to
// two decimals, half-way values to the even digit, in the shortest form.
QString listSizeText(qint64 bytes, const QLocale &locale = QLocale::system());

} // namespace orvane
