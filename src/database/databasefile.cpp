/*
 * Reads and creates database files: readMirrorNames() checks the format line with a LineReader,
 * then skims only lines starting with "<" and collects mirror header names until the end line;
 * createDatabase() writes the two-line empty database through an AtomicFile.
 */
#include "database/databasefile.h"

#include "database/atomicfile.h"
#include "database/databaseformat.h"
#include "database/linereader.h"
#include "database/linewriter.h"
#include "database/textcodec.h"
#include "database/wildcard.h"
#include "i18n/textslots.h"

namespace orvane {

MirrorNames readMirrorNames(const QString &path)
{
    MirrorNames out;
    LineReader reader;
    if (!reader.open(path)) {
        out.status = MirrorNames::Status::CannotOpen;
        out.systemError = reader.systemError();
        return out;
    }
    QByteArrayView line;
    // An empty file is reported as NoLine rather than NotADatabase.
    switch (reader.next(line)) {
    case LineReader::Result::End:
        out.status = MirrorNames::Status::NoLine;
        return out;
    case LineReader::Result::Failed:
        // A first line too long to hold is certainly not the format line.
        out.status = reader.failure() == LineReader::Failure::LineTooLong
                         ? MirrorNames::Status::NotADatabase
                         : MirrorNames::Status::ReadFailed;
        out.systemError = reader.systemError();
        return out;
    case LineReader::Result::Line:
        break;
    }
    if (line != QByteArrayView(kFormatLine)) {
        out.status = MirrorNames::Status::NotADatabase;
        return out;
    }
    // Every header and the end line begin with "<", so only those lines need a look.
    for (;;) {
        const LineReader::Result result = reader.nextStartingWith('<', line);
        if (result == LineReader::Result::End)
            break;
        if (result == LineReader::Result::Failed) {
            out.status = MirrorNames::Status::ReadFailed;
            out.systemError = reader.systemError();
            return out;
        }
        // The end line is header-shaped too, so it is tested first; a file that lacks it stops at
        // End and still comes back as Ok.
        if (line == QByteArrayView(kEndLine))
            break;
        // A line that starts with "<" but does not end in ">" is passed over.
        if (isHeaderShaped(line))
            out.names.append(decodeLine(mirrorNameOf(line)));
    }
    return out;
}

QString withDatabaseExtension(const QString &fileName)
{
    // The pattern is compiled once, on first use.
    static const WildcardPattern extension = *WildcardPattern::compile(u"*.bup");
    return extension.matches(fileName) ? fileName
                                       : fileName + QLatin1StringView(kDatabaseExtension);
}

WriteOutcome createDatabase(const QString &path)
{
    AtomicFile file(path);
    LineWriter writer(file);
    // Evaluated in order: a failed open() skips the writes, and on any failure the AtomicFile
    // destructor removes the temporary.
    if (!file.open() || !writer.writeRawLine(kFormatLine) || !writer.writeRawLine(kEndLine) ||
        !file.commit()) {
        return {Slot::WriteFailed, file.systemError()};
    }
    // An empty outcome has errorSlot 0, which ok() reads as success.
    return {};
}

} // namespace orvane
