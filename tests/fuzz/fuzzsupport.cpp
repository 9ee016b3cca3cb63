/*
 * Gives the fuzz targets one scratch folder per process, made on the first call to scratchFolder
 * and deleted at exit, plus helpers that write and read files there, wrap the fuzzer's bytes in a
 * QByteArray and abort when a check fails. Both file helpers build their paths through
 * scratchFolder, so the folder exists and the program folder points at it before any target
 * touches a file.
 */
#include "fuzzsupport.h"

#include "database/appfolder.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace orvane::fuzz {
namespace {

QString makeFolder()
{
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // The process id keeps fuzzer processes that run side by side apart, e.g. pid 4242 gives
    // "/dev/shm/orvane-fuzz-4242/"; the closing "/" lets callers append a bare file name.
    const QString folder = base + QStringLiteral("/orvane-fuzz-%1/").arg(qint64(::getpid()));
    QDir().mkpath(folder);
    // Nothing a target calls may wander into the real program folder.
    setAppFolderForTesting(folder);
    // By the time this handler runs the static in scratchFolder is set, so the call returns this
    // same folder instead of making another.
    std::atexit([] { QDir(scratchFolder()).removeRecursively(); });
    return folder;
}

} // namespace

const QString &scratchFolder()
{
    // A function-local static, so makeFolder runs once, on the first call, and every later call
    // returns the same path.
    static const QString folder = makeFolder();
    return folder;
}

QString writeScratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = scratchFolder() + name;
    QFile file(path);
    // A failure aborts through require, so a target never goes on with a path to a file that was
    // not written.
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file opens");
    require(file.write(bytes) == bytes.size(), "scratch file is written");
    return path;
}

QByteArray readScratchFile(const QString &path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "scratch file reads");
    return file.readAll();
}

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "invariant failed: %s\n", what);
    std::abort();
}

} // namespace orvane::fuzz
