/*
 * Downloads the version notice into a folder, finds whether its first line names a build newer
 * than the running one, and deletes the downloaded file afterwards. DownloadFile writes through
 * AtomicFile, so a body is saved whole or not at all. newerVersionMessage reads the saved file
 * line by line, and checkVersionNotice chains the two and removes the file whatever the outcome.
 */
#include "update/versionnotice.h"

#include "database/atomicfile.h"
#include "database/linereader.h"
#include "database/numbertext.h"
#include "database/textcodec.h"
#include "update/httpclient.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace orvane {
namespace {

const QString kNoticeName = QStringLiteral("cver.txt");

QString inFolder(const QString &folder, const QString &name)
{
    // A slash is added only when the folder lacks one, so "a/" and "a" both give "a/cver.txt".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The file an address is saved as: its last segment, or nothing when that names no file.
QString localName(const QString &url)
{
    const QString name = url.mid(url.lastIndexOf(u'/') + 1);
    if (!url.contains(u'/') || name == u"." || name == u"..")
        return QString();
    return name;
}

} // namespace

bool DownloadFile(HttpClient &client, const QString &url, const QString &folder)
{
    // The old notice goes before anything else, so a fetch that fails leaves none behind.
    QFile::remove(inFolder(folder, kNoticeName));
    if (client.busy())
        return false;
    QByteArray body;
    const bool fetched = client.fetch(url, body);
    const QString name = localName(url);
    if (name.isEmpty())
        return false;
    const QString local = inFolder(folder, name);
    // An empty body counts as a failure too, and the local file is removed.
    if (fetched && !body.isEmpty()) {
        AtomicFile file(local);
        file.setSyncOnCommit(false);
        if (file.open() && file.write(body) && file.commit())
            return true;
    }
    QFile::remove(local);
    return false;
}

std::optional<QString> newerVersionMessage(const QString &noticePath, int buildNumber)
{
    LineReader reader(64 * 1024);
    if (!reader.open(noticePath))
        return std::nullopt;
    QByteArrayView line;
    // A first line that the reader does not give as a whole line ends the check with no message.
    if (reader.next(line) != LineReader::Result::Line)
        return std::nullopt;
    const QString first = decodeLine(line).trimmed();
    const QLocale c = QLocale::c();
    if (!readsAsNumber(first, c))
        return std::nullopt;
    bool ok = false;
    const double newest = c.toDouble(first, &ok);
    // "1234.5" against build 1234 counts as newer; "1234" does not.
    if (!ok || !(newest > buildNumber))
        return std::nullopt;
    QString message;
    while (reader.next(line) == LineReader::Result::Line)
        message += decodeLine(line) + QStringLiteral("\r\n");
    return message;
}

std::optional<QString> checkVersionNotice(HttpClient &client, const QString &url,
                                          const QString &folder, int buildNumber)
{
    // The notice is saved under the address's own last segment, "cver.txt" for the real one;
    // whatever it is called, it does not outlive this step.
    std::optional<QString> message;
    // Computed before the download, because DownloadFile removes only a failed file and a saved
    // one stays until the removal below.
    const QString local = inFolder(folder, localName(url));
    if (DownloadFile(client, url, folder))
        message = newerVersionMessage(local, buildNumber);
    // With an empty name, local would be the folder followed by "/", so nothing is removed then.
    if (!localName(url).isEmpty())
        QFile::remove(local);
    QFile::remove(inFolder(folder, kNoticeName));
    return message;
}

QString versionNoticeUrl()
{
    // A variable that is set but empty still wins; the empty address has no file name, so
    // DownloadFile returns false.
    if (qEnvironmentVariableIsSet("ORVANE_VERSION_NOTICE_URL"))
        return qEnvironmentVariable("ORVANE_VERSION_NOTICE_URL");
    return QStringLiteral(ORVANE_VERSION_NOTICE_URL);
}

} // namespace orvane
