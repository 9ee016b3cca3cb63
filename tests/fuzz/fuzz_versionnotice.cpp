// The version notice on any file: a message only for a newer build number, made of the further
// lines each ended by CR LF.

#include "fuzzsupport.h"

#include "database/linereader.h"
#include "database/textcodec.h"
#include "update/versionnotice.h"

#include <climits>

using namespace orvane;
using orvane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeScratchFile(QStringLiteral("cver.txt"), bytes);

    // The lines after the first, as the message must hold them.
    LineReader reader(64 * 1024);
    require(reader.open(path), "the notice opens");
    QByteArrayView line;
    const bool hasFirstLine = reader.next(line) == LineReader::Result::Line;
    QString further;
    while (reader.next(line) == LineReader::Result::Line)
        further += decodeLine(line) + QStringLiteral("\r\n");

    const std::optional<QString> forOld = newerVersionMessage(path, INT_MIN);
    const std::optional<QString> forNew = newerVersionMessage(path, INT_MAX);
    const std::optional<QString> forNow = newerVersionMessage(path, 123);
    for (const std::optional<QString> &message : {forOld, forNew, forNow}) {
        require(!message || hasFirstLine, "a notice without lines has no message");
        require(!message || *message == further, "the message is every further line");
    }
    // A number that beats the current build also beats any older one.
    require(!forNow || forOld, "a newer build is newer than the oldest");
    require(!forNew || forNow, "a number above the newest build is above 123 too");
    return 0;
}
