/*
 * Reads a file in blocks into one zero-filled buffer with kPad spare bytes on each side and hands
 * out spans of whole CR-ended lines that point straight into it, so a span stays valid only until
 * the next call to next(). Each call first moves the unfinished tail of the previous block to the
 * front and reads behind it, growing the buffer while one line outgrows it, up to the line limit.
 */
#include "database/chunkreader.h"

#include "database/databaseformat.h"
#include "database/readablefile.h"

#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvane {

ChunkReader::ChunkReader(qsizetype blockSize, qsizetype maxLineLength)
    : m_blockSize(std::max<qsizetype>(blockSize, 16)), m_maxLineLength(maxLineLength)
{
}

ChunkReader::~ChunkReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ChunkReader::open(const QString &path)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_kept = 0;
    m_pendingFrom = m_pendingTo = 0;
    m_skipLineFeed = false;
    m_done = false;
    m_errno = 0;
    m_fd = openForReading(path);
    if (m_fd < 0) {
        m_errno = errno;
        return false;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    // The buffer is kept across reopenings, along with any size grow() gave it.
    if (!m_memory) {
        m_capacity = m_blockSize;
        // Zeroed once, so that no word load past the data ever sees an undefined byte.
        m_memory = std::make_unique<char[]>(size_t(m_capacity + 2 * kPad));
    }
    return true;
}

bool ChunkReader::grow()
{
    // A line already past the limit gets no more room, and next() then fails.
    if (m_kept > m_maxLineLength)
        return false;
    // Example: capacity 1024, 600 bytes kept and block 1024 give max(2048, 1624) = 2048.
    const qsizetype grown = std::max(m_capacity * 2, m_kept + m_blockSize);
    auto bigger = std::make_unique<char[]>(size_t(grown + 2 * kPad));
    std::memcpy(bigger.get() + kPad, m_memory.get() + kPad, size_t(m_kept));
    m_memory = std::move(bigger);
    m_capacity = grown;
    return true;
}

ChunkReader::Result ChunkReader::next(const char *&begin, const char *&end)
{
    if (m_fd < 0 || m_done)
        return Result::Failed;
    char *base = m_memory.get() + kPad;
    // A run that ended exactly at the data's end leaves m_pendingFrom equal to m_pendingTo, so
    // nothing is kept.
    if (m_pendingTo > 0) {
        m_kept = m_pendingTo - m_pendingFrom;
        std::memmove(base, base + m_pendingFrom, size_t(m_kept));
        m_pendingFrom = m_pendingTo = 0;
    }
    for (;;) {
        // Each read gets at least half a block: with block 1024, capacity 1024 and 600 bytes kept,
        // 424 free bytes are too few and the buffer grows first.
        if (m_capacity - m_kept < m_blockSize / 2) {
            if (!grow())
                break;
            base = m_memory.get() + kPad;
        }
        const ssize_t got = ::read(m_fd, base + m_kept, size_t(m_capacity - m_kept));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_errno = errno;
            break;
        }
        const bool atEnd = got == 0;
        const qsizetype filled = m_kept + got;
        qsizetype start = 0;
        // m_skipLineFeed is set only when nothing was kept, so base[0] is the first byte just
        // read.
        if (m_skipLineFeed && filled > 0) {
            if (base[0] == '\n')
                start = 1;
            m_skipLineFeed = false;
        }
        const void *lastCr = memrchr(base + start, '\r', size_t(filled - start));
        const qsizetype afterLastCr = lastCr ? static_cast<const char *>(lastCr) - base + 1 : start;
        // What follows the last CR is one line, unfinished or the last: it too has the limit.
        if (filled - afterLastCr > m_maxLineLength)
            break;
        if (!atEnd && !lastCr) {
            // Not one whole line yet: read on behind it.
            std::memmove(base, base + start, size_t(filled - start));
            m_kept = filled - start;
            continue;
        }
        const qsizetype runEnd = atEnd ? filled : afterLastCr;
        begin = base + start;
        end = base + runEnd;
        if (atEnd) {
            m_done = true;
            return Result::Last;
        }
        // The unfinished line moves to the front once the caller is done with this run: the
        // data stays where it is until the next call.
        qsizetype rest = runEnd;
        // Example: with "ab\r\ncd\rxy" read, the run is "ab\r\ncd\r" and "xy" waits at 7 to 9; a
        // CR followed by an LF has that LF stepped over instead.
        if (rest < filled && base[rest] == '\n')
            ++rest;
        else if (rest == filled)
            m_skipLineFeed = true;
        m_pendingFrom = rest;
        m_pendingTo = filled;
        return Result::Run;
    }
    // A read error leaves m_errno set; an over-long line or a refused grow leaves it 0. m_done
    // makes every later call fail too.
    m_done = true;
    return Result::Failed;
}

bool ChunkReader::startsWithFormatLine(const char *begin, const char *end)
{
    // Only the text before the first CR is compared, so a run of many lines still matches.
    const void *cr = std::memchr(begin, '\r', size_t(end - begin));
    const char *lineEnd = cr ? static_cast<const char *>(cr) : end;
    return QByteArrayView(begin, lineEnd) == QByteArrayView(kFormatLine);
}

} // namespace orvane
