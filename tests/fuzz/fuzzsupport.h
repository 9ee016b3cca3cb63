#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// Calls `visit` with each line of `bytes` as the simplest reading cuts them: CR LF or a lone CR
// ends a line, a lone LF belongs to it, a last line without an end is still a line.
template <typename Visit> void forEachPlainLine(const QByteArray &bytes, Visit visit)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r')
            continue;
        visit(QByteArrayView(bytes).sliced(start, i - start));
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        visit(QByteArrayView(bytes).sliced(start));
}

// Stops the run when an invariant fails: the fuzzer takes the abort for a crash and keeps the
// input.
void require(bool condition, const char *what);

} // namespace orvane::fuzz
