#include "search/search.h"

namespace orvane {

QString wrappedSearchPattern(const QString &typed)
{
    return typed;
}

SearchOutcome runSearch(const QString &, const QString &, const std::function<bool()> &,
                        const std::function<bool(QStringView)> &,
                        const std::function<void(QStringView, QStringView)> &)
{
    return {};
}

} // namespace orvane
