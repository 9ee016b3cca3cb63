/*
 * Serves canned HTTP replies on the loopback interface for the update tests: answer() sets the
 * reply for any path, answerAt() overrides it for one path, and neverAnswer() leaves requests
 * unanswered so a client has to time out. url() builds addresses against the port the server was
 * given.
 */
#pragma once

#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace orvane::test {

// A loopback HTTP server: every path gets the same answer, unless a path has one of its own.
class NoticeServer
{
public:
    struct Answer
    {
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray extraHeaders;
    };

    NoticeServer()
    {
        // No port is named, so the system picks a free one, which url() reads back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // One buffer per connection, shared with the lambda, gathers a request that
                // arrives over several reads until the blank line that ends its headers.
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    if (!request->contains("\r\n\r\n") || !m_answering)
                        return;
                    // The second word of the request line: "GET /cver.txt HTTP/1.1" gives
                    // "/cver.txt", so answerAt keys start with a slash.
                    const QByteArray path = request->split(' ').value(1);
                    const Answer answer = m_byPath.value(path, m_answer);
                    socket->write("HTTP/1.1 " + answer.status + "\r\n" + answer.extraHeaders +
                                  "Content-Length: " + QByteArray::number(answer.body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + answer.body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url(const char *path, const char *host = "127.0.0.1") const
    {
        return QStringLiteral("http://%1:%2/%3")
            .arg(QLatin1StringView(host))
            .arg(m_server.serverPort())
            .arg(QLatin1StringView(path));
    }
    void answer(const QByteArray &status, const QByteArray &body)
    {
        m_answer = {status, body, {}};
        m_answering = true;
    }
    void answerAt(const QByteArray &path, const Answer &answer) { m_byPath.insert(path, answer); }
    void neverAnswer() { m_answering = false; }

private:
    QTcpServer m_server;
    Answer m_answer;
    QMap<QByteArray, Answer> m_byPath;
    bool m_answering = true;
};

} // namespace orvane::test
