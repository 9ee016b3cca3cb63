#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace orvane {

class AtomicFile;

// Writes lines in UTF-8, each ended by CR LF; a line read from another file can be copied
// with its original bytes.
class LineWriter
{
public:
    explicit LineWriter(AtomicFile &file) : m_file(file) {}

    bool writeLine(QStringView text);
    bool writeRawLine(QByteArrayView bytes);

private:
    AtomicFile &m_file;
};

} // namespace orvane
