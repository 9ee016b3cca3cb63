#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

namespace orvane {

// The pattern as a search uses it: wrapped in stars unless it begins and ends with one.
QString wrappedSearchPattern(const QString &typed);

struct SearchOutcome
{
    qint64 found = 0;
    bool cancelled = false;
    int errorSlot = 0; // an invalid pattern, a file that is no database, or one that cannot be read
    int systemError = 0;
};

// One result as the search hands it over. The views stay valid only during the call, so a
// result costs no allocation unless the receiver keeps it.
struct SearchHit
{
    QStringView mirror;        // the current mirror name
    QByteArrayView mirrorUtf8; // the same in UTF-8
    QByteArrayView pathUtf8;   // the entry path in UTF-8, whatever the line's encoding
};

struct SearchOptions
{
    // Refuse, with the not-a-database slot, a file whose first line is not the format line.
    bool requireFormatLine = false;
    // Bytes read at a time; lines longer than this still work.
    qsizetype blockSize = qsizetype(128) << 10;
};

// Reads the database once and reports every entry of a mirror in scope whose entry path
// matches `pattern` without regard to case, in database order. At every mirror header
// `atMirror` is asked first (false stops the search: cancelled), then `inScope` decides
// whether that mirror is searched. The pattern is used as given: wrap it first.
SearchOutcome runSearch(const QString &databasePath, const QString &pattern,
                        const std::function<bool()> &atMirror,
                        const std::function<bool(QStringView mirror)> &inScope,
                        const std::function<void(const SearchHit &hit)> &onResult,
                        const SearchOptions &options = {});

} // namespace orvane
