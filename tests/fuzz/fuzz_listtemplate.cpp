// The list maker's templates from any bytes: the page template is cut at its markers and the row
// template at its separators, then a tiny database is listed through them.
//
// Input: the page template, then (after the first NUL, when there is one) the row template, and
// after a second NUL a database of the input's own in place of the tiny one.

#include "fuzzsupport.h"

#include "database/textcodec.h"
#include "reports/listmaker.h"

#include <QDir>
#include <QFile>

using namespace orvane;
using orvane::fuzz::require;

namespace {

// Two good entries and one whose size is not a number, in two mirrors.
constexpr char kDatabase[] = "/orv11/\r\n<Disc1>\r\n:\\Music\\b.mp3/1024000\r\n:\\a.txt/x\r\n"
                             "<Disc2>\r\n:\\c.MP3/0\r\n</end of file/>\r\n";

ListOutcome list(ListRequest request, bool stopAtFirstMirror = false)
{
    return makeList(
        request, [stopAtFirstMirror] { return !stopAtFirstMirror; },
        [](QStringView) { return true; });
}

QStringList scratchFiles()
{
    return QDir(fuzz::scratchFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray page = nul < 0 ? bytes : bytes.first(nul);
    QByteArray row = nul < 0 ? QByteArray("file{|}drive{|}sizemb") : bytes.sliced(nul + 1);
    const qsizetype secondNul = row.indexOf('\0');
    const bool ownDatabase = secondNul >= 0;
    const QByteArray database = ownDatabase ? row.sliced(secondNul + 1) : QByteArray(kDatabase);
    if (ownDatabase)
        row.truncate(secondNul);

    ListRequest request;
    request.databasePath = fuzz::writeScratchFile(QStringLiteral("db.bup"), database);
    request.pageTemplatePath = fuzz::writeScratchFile(QStringLiteral("page.dat"), page);
    request.rowTemplatePath = fuzz::writeScratchFile(QStringLiteral("row.dat"), row);
    request.outputPath = fuzz::scratchFolder() + QStringLiteral("list.htm");
    request.filters = {QStringLiteral("*"), QStringLiteral("*.mp3")};
    request.locale = QLocale::c();
    request.collation = QLocale::c().collation();
    QFile::remove(request.outputPath);
    const QStringList inputs = scratchFiles();

    const bool hasMarker =
        decodeLine(page).contains(QLatin1StringView("[LISTINPUT]"), Qt::CaseInsensitive);
    const ListOutcome outcome = list(request);
    if (!hasMarker) {
        require(!outcome.ok(), "a page template without a marker is refused");
        require(scratchFiles() == inputs, "a refusal writes nothing");
        return 0;
    }
    require(outcome.ok(), "a page template with a marker makes a list");
    require(ownDatabase || (outcome.rows == 4 && outcome.damagedEntries == 1),
            "one row per entry and matching filter, the damaged entry left out");
    const QByteArray output = fuzz::readScratchFile(request.outputPath);
    require(QString::fromUtf8(output).toUtf8() == output, "the list is UTF-8");
    require(output.endsWith("\r\n"), "the list's last item ends its line");

    request.sorted = true;
    const ListOutcome sorted = list(request);
    require(sorted.ok() && sorted.rows == outcome.rows &&
                sorted.damagedEntries == outcome.damagedEntries,
            "sorting keeps every row");
    require(fuzz::readScratchFile(request.outputPath).size() == output.size(),
            "sorting only reorders the rows");

    const ListOutcome cancelled = list(request, true);
    // A database of the input's own may have no mirror header to stop at.
    require(cancelled.ok() && cancelled.rows == 0 && (cancelled.cancelled || ownDatabase),
            "a stop at the first mirror finishes the page without rows");
    const QByteArray empty = fuzz::readScratchFile(request.outputPath);
    require(empty.size() <= output.size(), "a list without rows is no longer");

    QStringList expected = inputs;
    expected.append(QStringLiteral("list.htm"));
    expected.sort();
    require(scratchFiles() == expected, "only the list is written");
    return 0;
}
