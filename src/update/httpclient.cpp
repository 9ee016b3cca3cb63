/*
 * Runs one GET at a time to its end inside a local event loop, with a timer and a size check that
 * both abort the reply and mark the fetch failed. The body grows as data arrives and is cleared on
 * any failure.
 */
#include "update/httpclient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace orvane {

HttpClient::HttpClient(int timeoutMs, qint64 maxBody)
    : m_manager(new QNetworkAccessManager), m_timeoutMs(timeoutMs), m_maxBody(maxBody)
{
}

HttpClient::~HttpClient()
{
    delete m_manager;
}

bool HttpClient::fetch(const QString &url, QByteArray &body)
{
    body.clear();
    const QUrl address(url);
    // A second fetch while one runs, as from an event handled in the nested loop, is refused
    // rather than nested.
    if (m_busy || !address.isValid() ||
        (address.scheme() != u"http" && address.scheme() != u"https"))
        return false;
    m_busy = true;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply *reply = m_manager->get(request);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool failed = false;
    // Aborting makes the reply emit finished, which quits the loop; failed stays set, so the
    // partial body is thrown away.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        failed = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // The check comes before reading, so no more than m_maxBody bytes are ever held; with the
        // 64 KiB cap, 60 KiB held and 8 KiB waiting aborts.
        if (body.size() + reply->bytesAvailable() > m_maxBody) {
            failed = true;
            reply->abort();
            return;
        }
        body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(m_timeoutMs);
    // A reply that had already finished would not emit finished again, and the loop would wait
    // until the deadline.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!failed && reply->error() == QNetworkReply::NoError) {
        // Data that arrived after the last readyRead.
        const QByteArray rest = reply->readAll();
        if (body.size() + rest.size() > m_maxBody)
            failed = true;
        else
            body += rest;
    } else {
        failed = true;
    }
    reply->deleteLater();
    m_busy = false;
    if (failed)
        body.clear();
    return !failed;
}

} // namespace orvane
