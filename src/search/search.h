#pragma once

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
    int errorSlot = 0; // an invalid pattern, or a database that cannot be read
};

// Reads the database once and reports every entry of a mirror in scope whose entry path
// matches `pattern` without regard to case, in database order. At every mirror header
// `atMirror` is asked first (false stops the search: cancelled), then `inScope` decides
// whether that mirror is searched. `onResult` gets the mirror name and the entry path.
SearchOutcome runSearch(const QString &databasePath, const QString &pattern,
                        const std::function<bool()> &atMirror,
                        const std::function<bool(QStringView mirror)> &inScope,
                        const std::function<void(QStringView mirror, QStringView entryPath)> &onResult);

} // namespace orvane
