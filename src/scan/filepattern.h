#pragma once

#include "database/wildcard.h"

#include <QStringView>

#include <vector>

namespace orvane {

// The scan's file pattern, as the file list of the original platform reads it: "*" any run,
// "?" one character, several patterns joined by ";" (spaces around each trimmed, empty parts
// ignored, nothing at all meaning "*.*"), letter case ignored. "[" and "#" are ordinary
// characters here. A pattern ending in ".*" also takes the name without that ending, so "*.*"
// takes every name, with or without a dot, and "readme.*" takes "readme".
class FilePattern
{
public:
    explicit FilePattern(QStringView text);
    bool matches(QStringView name) const;
    // For callers that have upper-cased the name themselves (each code point's simple upper
    // case), so a walk can match without building a string per file.
    bool matchesUpperCased(QStringView upperName) const;
    bool matchesEverything() const { return m_everything; }

private:
    std::vector<WildcardPattern> m_patterns;
    bool m_everything = false;
};

} // namespace orvane
