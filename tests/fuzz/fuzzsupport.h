#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace orvane::fuzz {

// A private folder for the files a target reads and writes, made once per process (in /dev/shm
// when it exists) and removed at exit. Ends in "/".
const QString &scratchFolder();

// Writes the bytes to `name` in the scratch folder, replacing the file, and returns its path.
QString writeScratchFile(const QString &name, const QByteArray &bytes);
QByteArray readScratchFile(const QString &path);

QByteArray bytesOf(const uint8_t *data, size_t size);

// Stops the run when an invariant fails: the fuzzer takes the abort for a crash and keeps the
// input.
void require(bool condition, const char *what);

} // namespace orvane::fuzz
