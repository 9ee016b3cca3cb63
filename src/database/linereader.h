#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace orvane {

// Reads a text file line by line in large blocks. A line ends at CR LF or at a lone CR; a lone
// LF belongs to the line, and a last line without a line end is still a line. The returned bytes
// stay valid until the next call.
class LineReader
{
public:
    enum class Result { Line, End, Failed };
    enum class Failure { None, CannotOpen, ReadError, LineTooLong };

    static constexpr qsizetype kDefaultBlockSize = qsizetype(128) << 10;
    static constexpr qsizetype kDefaultMaxLineLength = qsizetype(64) << 20;

    explicit LineReader(qsizetype blockSize = kDefaultBlockSize,
                        qsizetype maxLineLength = kDefaultMaxLineLength);
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    bool open(const QString &path);
    void close();

    Result next(QByteArrayView &line);
    // Skips every line that does not begin with `first` without looking at it twice; a line
    // start is found by searching for `first` itself, so rare first bytes make this very fast.
    Result nextStartingWith(char first, QByteArrayView &line);

    Failure failure() const { return m_failure; }
    int systemError() const { return m_errno; }
    qint64 bytesConsumed() const { return m_offset - (m_end - m_pos); }

private:
    bool refill();
    void skipPendingLineFeed();
    Result fail(Failure failure, int error);

    int m_fd = -1;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_capacity = 0;
    qsizetype m_blockSize;
    qsizetype m_maxLineLength;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    qint64 m_offset = 0; // bytes read from the file so far
    bool m_eof = false;
    bool m_pendingCr = false; // the data so far ends right after a CR; a LF next belongs to it
    bool m_midLine = false;   // m_pos is inside a line that a skim passed over
    Failure m_failure = Failure::None;
    int m_errno = 0;
};

} // namespace orvane
