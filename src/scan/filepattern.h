#pragma once

#include "database/wildcard.h"

#include <QStringView>

#include <vector>

namespace orvane {

// The scan's file pattern: "*" and "?" wildcards, several patterns joined by ";", letter case
// ignored; "*.*" takes every name, with or without a dot.
class FilePattern
{
public:
    explicit FilePattern(QStringView text);
    bool matches(QStringView name) const;
    bool matchesEverything() const { return m_everything; }

private:
    std::vector<WildcardPattern> m_patterns;
    bool m_everything = false;
};

} // namespace orvane
