#pragma once

#include <QByteArray>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvane {

// Fetches an address synchronously, in a local event loop, with limits that keep a slow or
// hostile server from holding up the program: an overall time-out, a cap on the body, and no
// redirect to another host or scheme.
class HttpClient
{
public:
    static constexpr int kDefaultTimeoutMs = 5000;
    static constexpr qint64 kDefaultMaxBody = 64 * 1024;

    explicit HttpClient(int timeoutMs = kDefaultTimeoutMs, qint64 maxBody = kDefaultMaxBody);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // True while a fetch is under way (a fetch started from inside another one's event loop).
    bool busy() const { return m_busy; }
    // The whole body of a successful response; false for any failure, an HTTP error status,
    // a time-out or a body over the cap.
    bool fetch(const QString &url, QByteArray &body);

private:
    QNetworkAccessManager *m_manager;
    int m_timeoutMs;
    qint64 m_maxBody;
    bool m_busy = false;
};

} // namespace orvane
