/*
 * Writes lines to an AtomicFile: text is encoded as UTF-8, raw bytes pass unchanged, and each line
 * ends with CR LF.
 */
#include "database/linewriter.h"

#include "database/atomicfile.h"
#include "database/textcodec.h"

namespace orvane {

bool LineWriter::writeLine(QStringView text)
{
    return writeRawLine(encodeLine(text));
}

bool LineWriter::writeRawLine(QByteArrayView bytes)
{
    return m_file.write(bytes) && m_file.write("\r\n");
}

} // namespace orvane
