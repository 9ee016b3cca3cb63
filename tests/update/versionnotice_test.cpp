/*
 * Checks the version notice and download helpers against NoticeServer: a table of replies for a
 * program at build 123 fixes when checkVersionNotice returns a message, and further tests cover a
 * silent server, redirects and the file name DownloadFile picks. Each check must leave the given
 * folder empty, except for the file DownloadFile writes.
 */
#include "update/httpclient.h"
#include "update/versionnotice.h"

#include "noticeserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::NoticeServer;

namespace {

TEST(VersionNotice, ShowsTheMessageOnlyForANewerBuild)
{
    struct Case
    {
        const char *name;
        QByteArray status;
        QByteArray body;
        std::optional<QString> message;
    };
    // The first line is the build, and only one above 123 yields a message: the rest of the body
    // with line ends made CR LF, so "200\rHello" gives "Hello\r\n". A newer build with nothing
    // after it gives an empty string, not nullopt.
    const Case cases[] = {
        {"the same build", "200 OK", "123\r\nHello\r\n", std::nullopt},
        {"a newer build", "200 OK", "124\r\nHello\r\nWorld\r\n",
         QStringLiteral("Hello\r\nWorld\r\n")},
        {"newer, no message", "200 OK", "124\r\n", QString()},
        {"newer, lone CR and no last line end", "200 OK", "200\rHello",
         QStringLiteral("Hello\r\n")},
        {"an older build", "200 OK", "99\r\nOld\r\n", std::nullopt},
        {"first line not a number", "200 OK", "<html>\r\n124\r\n", std::nullopt},
        {"server error", "500 Internal Server Error", "124\r\nHello\r\n", std::nullopt},
        {"not found", "404 Not Found", "124\r\nHello\r\n", std::nullopt},
        {"empty body", "200 OK", "", std::nullopt},
        {"body over the cap", "200 OK", "124\r\n" + QByteArray(70 * 1024, 'x'), std::nullopt},
    };
    NoticeServer server;
    QTemporaryDir folder;
    for (const Case &c : cases) {
        server.answer(c.status, c.body);
        HttpClient client;
        EXPECT_EQ(checkVersionNotice(client, server.url("cver.txt"), folder.path(), 123), c.message)
            << c.name;
        EXPECT_TRUE(QDir(folder.path()).isEmpty()) << c.name;
    }
}

TEST(VersionNotice, ServerThatNeverAnswersTimesOut)
{
    NoticeServer server;
    server.neverAnswer();
    QTemporaryDir folder;
    HttpClient client(300);
    QElapsedTimer clock;
    clock.start();
    // The server reads the request but never replies, so only the client's own limit ends the
    // wait; the ten-second bound shows the check gave up instead of hanging.
    EXPECT_EQ(checkVersionNotice(client, server.url("cver.txt"), folder.path(), 123), std::nullopt);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(VersionNotice, RedirectsStayOnTheSameHost)
{
    NoticeServer server;
    server.answer("404 Not Found", "");
    server.answerAt("/cver.txt", {"200 OK", "124\r\nHello\r\n", {}});
    const QByteArray here = server.url("cver.txt").toLatin1();
    // The same server under the name localhost: the redirect to it is refused although it reaches
    // the same machine, so hosts are compared by name.
    const QByteArray elsewhere = server.url("cver.txt", "localhost").toLatin1();
    server.answerAt("/here/cver.txt", {"302 Found", "", "Location: " + here + "\r\n"});
    server.answerAt("/elsewhere/cver.txt", {"302 Found", "", "Location: " + elsewhere + "\r\n"});
    QTemporaryDir folder;
    HttpClient client(2000);
    EXPECT_EQ(checkVersionNotice(client, server.url("here/cver.txt"), folder.path(), 123),
              QStringLiteral("Hello\r\n"));
    EXPECT_EQ(checkVersionNotice(client, server.url("elsewhere/cver.txt"), folder.path(), 123),
              std::nullopt);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(DownloadFile, NamesTheFileAfterTheAddress)
{
    NoticeServer server;
    server.answer("200 OK", "124\r\n");
    QTemporaryDir folder;
    HttpClient client;
    // An old notice goes first, whatever the address.
    QFile stale(folder.filePath(QStringLiteral("cver.txt")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    // Afterwards the stale cver.txt is gone, and the new file takes the last segment of the
    // address.
    EXPECT_TRUE(DownloadFile(client, server.url("notes.txt"), folder.path()));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.txt")});

    // An address ending in "/" names no file: false, and nothing is left.
    EXPECT_FALSE(DownloadFile(client, server.url(""), folder.path()));
    EXPECT_FALSE(DownloadFile(client, server.url(".."), folder.path()));
    EXPECT_FALSE(DownloadFile(client, QStringLiteral("file:///etc/hostname"), folder.path()));
    // The failed calls leave the earlier download in place.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.txt")});
}

} // namespace
