/*
 * Reads a file line by line through one growing buffer; a line ends at a CR, with one following LF
 * skipped, so an LF alone stays inside its line. next() returns views into that buffer that stay
 * valid only until the next call, since refill() moves and may reallocate it. nextStartingWith()
 * skims whole blocks for the next line that begins with a given byte and lets next() hand it out.
 * Any failure is sticky: fail() empties the buffer and marks end of file.
 */
#include "database/linereader.h"

#include "database/readablefile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvane {

LineReader::LineReader(qsizetype blockSize, qsizetype maxLineLength)
    : m_blockSize(qMax<qsizetype>(blockSize, 16)), m_maxLineLength(maxLineLength)
{
}

LineReader::~LineReader()
{
    close();
}

bool LineReader::open(const QString &path)
{
    close();
    m_pos = m_end = 0;
    m_offset = 0;
    m_eof = m_pendingCr = m_midLine = false;
    m_failure = Failure::None;
    m_errno = 0;
    m_fd = openForReading(path);
    if (m_fd < 0) {
        fail(Failure::CannotOpen, errno);
        return false;
    }
    // A buffer from an earlier open() is reused unless it is smaller than the block size.
    if (!m_buffer || m_capacity < m_blockSize) {
        m_capacity = m_blockSize;
        m_buffer.reset(new char[size_t(m_capacity)]); // left uninitialised: read() fills it
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return true;
}

void LineReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

LineReader::Result LineReader::fail(Failure failure, int error)
{
    m_failure = failure;
    m_errno = error;
    // With m_eof set refill() reads no more, and every later call sees m_failure and returns
    // Failed at once.
    m_eof = true;
    m_pos = m_end = 0;
    return Result::Failed;
}

// Keeps the unread bytes, moves them to the front and reads one more block behind them.
bool LineReader::refill()
{
    if (m_eof || m_fd < 0)
        return false;
    if (m_pos > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_pos, size_t(m_end - m_pos));
        m_end -= m_pos;
        m_pos = 0;
    }
    // Each read gets at least half a block of room, else the capacity doubles: block 1024,
    // capacity 1024 and 700 bytes kept give 2048.
    if (m_capacity - m_end < m_blockSize / 2) {
        const qsizetype grown = m_capacity * 2;
        std::unique_ptr<char[]> bigger(new char[size_t(grown)]);
        std::memcpy(bigger.get(), m_buffer.get(), size_t(m_end));
        m_buffer = std::move(bigger);
        m_capacity = grown;
    }
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.get() + m_end, size_t(m_capacity - m_end));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            fail(Failure::ReadError, errno);
            return false;
        }
        if (got == 0) {
            m_eof = true;
            return false;
        }
        m_end += got;
        // m_offset counts every byte read from the file since open().
        m_offset += got;
        return true;
    }
}

void LineReader::skipPendingLineFeed()
{
    // A CR that was the last buffered byte may be followed by an LF that only the next block
    // brings; that LF is dropped here once bytes are there.
    if (m_pendingCr && m_pos < m_end) {
        if (m_buffer[m_pos] == '\n')
            ++m_pos;
        m_pendingCr = false;
    }
}

LineReader::Result LineReader::next(QByteArrayView &line)
{
    if (m_failure != Failure::None)
        return Result::Failed;
    qsizetype searched = 0; // bytes after m_pos already known to hold no CR
    for (;;) {
        skipPendingLineFeed();
        // With a CR pending and nothing buffered there is nothing to search, so the loop goes
        // straight to refill().
        if (m_pos < m_end || !m_pendingCr) {
            char *base = m_buffer.get();
            const qsizetype from = m_pos + searched;
            const auto *cr =
                static_cast<char *>(std::memchr(base + from, '\r', size_t(m_end - from)));
            if (cr) {
                const qsizetype at = cr - base;
                // The limit counts the bytes before the CR, not the CR itself.
                if (at - m_pos > m_maxLineLength)
                    return fail(Failure::LineTooLong, 0);
                line = QByteArrayView(base + m_pos, at - m_pos);
                m_pos = at + 1;
                if (m_pos < m_end) {
                    if (base[m_pos] == '\n')
                        ++m_pos;
                } else {
                    m_pendingCr = true;
                }
                m_midLine = false;
                return Result::Line;
            }
            // Kept relative to m_pos, which stays right because refill() moves the unread bytes to
            // the front, so bytes already searched are not searched again.
            searched = m_end - m_pos;
            if (searched > m_maxLineLength)
                return fail(Failure::LineTooLong, 0);
        }
        const qsizetype keep = m_end - m_pos;
        if (!refill()) {
            if (m_failure != Failure::None)
                return Result::Failed;
            // A trailing CR yields no empty last line: "ab\r" gives "ab" and then End.
            if (keep == 0 || m_pos >= m_end)
                return Result::End;
            // Bytes after the last CR of the file form a last line without a line end.
            line = QByteArrayView(m_buffer.get() + m_pos, m_end - m_pos);
            m_pos = m_end;
            m_midLine = false;
            return Result::Line;
        }
    }
}

LineReader::Result LineReader::nextStartingWith(char first, QByteArrayView &line)
{
    if (m_failure != Failure::None)
        return Result::Failed;
    for (;;) {
        skipPendingLineFeed();
        char *base = m_buffer.get();
        if (m_pos < m_end) {
            // While m_midLine is set the byte at m_pos lies inside a line and cannot start one.
            if (!m_midLine && base[m_pos] == first)
                return next(line);
            // A byte equal to `first` starts a line when a CR, or CR LF, stands right before it.
            qsizetype from = m_pos + 1;
            while (from < m_end) {
                const auto *hit =
                    static_cast<char *>(std::memchr(base + from, first, size_t(m_end - from)));
                if (!hit)
                    break;
                const qsizetype h = hit - base;
                if (base[h - 1] == '\r' ||
                    (base[h - 1] == '\n' && h - 2 >= m_pos && base[h - 2] == '\r')) {
                    m_pos = h;
                    m_midLine = false;
                    return next(line);
                }
                from = h + 1;
            }
            // No line of this block starts with `first`: keep only what follows its last line end.
            const qsizetype span = m_end - m_pos;
            const void *lastCr = memrchr(base + m_pos, '\r', size_t(span));
            if (lastCr) {
                m_pos = static_cast<const char *>(lastCr) - base + 1;
                m_midLine = false;
                // A CR that ends the buffer leaves its LF, if any, to skipPendingLineFeed() after
                // the next refill.
                if (m_pos == m_end)
                    m_pendingCr = true;
                else if (base[m_pos] == '\n')
                    ++m_pos;
            } else {
                // No CR at all: the whole block lies inside one line, so none of it can begin the
                // wanted line.
                m_midLine = true;
            }
            // What is left may begin a line: leave it in the buffer unless a skim passed over it.
            if (m_midLine)
                m_pos = m_end;
        }
        if (!refill()) {
            if (m_failure != Failure::None)
                return Result::Failed;
            // What is left in the buffer is a last line the skim passed over; a later next()
            // must not hand it out.
            m_pos = m_end;
            m_midLine = false;
            return Result::End;
        }
    }
}

} // namespace orvane
