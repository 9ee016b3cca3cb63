#pragma once

#include <QString>

namespace orvane {

// Opens a file to read it from its start; returns the descriptor, or -1 with errno set. Opening
// a FIFO waits for a writer, so the file is opened without waiting: a FIFO nobody writes to
// reads as an empty file instead of hanging the program.
int openForReading(const QString &path);

} // namespace orvane
