#pragma once

#include <QString>

#include <memory>

namespace orvane {

// Reads a text file in large blocks and hands it out in runs of whole lines, for the readers
// that look at every byte of a database and would rather not stop at each line. A run begins at
// the start of a line and ends just after a CR; the LF of a CR LF that a block boundary split
// is dropped, as it belongs to the line end before it. The last run holds what follows the last
// CR of the file and may be empty.
class ChunkReader
{
public:
    // Readable bytes before and after every run, so that whole words can be loaded at its edges.
    static constexpr qsizetype kPad = 64;

    enum class Result {
        Run,    // another run of lines; more follow
        Last,   // the last run; nothing follows
        Failed, // a read error (systemError()) or a line longer than the limit
    };

    explicit ChunkReader(qsizetype blockSize, qsizetype maxLineLength = qsizetype(64) << 20);
    ~ChunkReader();
    ChunkReader(const ChunkReader &) = delete;
    ChunkReader &operator=(const ChunkReader &) = delete;

    // False with systemError() when the file cannot be opened.
    bool open(const QString &path);
    Result next(const char *&begin, const char *&end);
    int systemError() const { return m_errno; }

    // Whether a run that starts a file starts with the format line.
    static bool startsWithFormatLine(const char *begin, const char *end);

private:
    bool grow();

    int m_fd = -1;
    int m_errno = 0;
    qsizetype m_blockSize;
    qsizetype m_maxLineLength;
    qsizetype m_capacity = 0;
    std::unique_ptr<char[]> m_memory; // m_capacity bytes between kPad bytes on either side
    qsizetype m_kept = 0;             // bytes of an unfinished line at the start of the buffer
    qsizetype m_pendingFrom = 0;      // where the unfinished line behind the last run lies
    qsizetype m_pendingTo = 0;
    bool m_skipLineFeed = false; // the last run ended in a CR at the end of the data
    bool m_done = false;
};

} // namespace orvane
