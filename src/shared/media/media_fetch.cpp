#include "shared/media/media_fetch.h"

#include "shared/media/media_headers.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace qm {

namespace {

QNetworkAccessManager& mediaManager()
{
    // One manager for the process, owned by the application object.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// Redirects are followed here rather than by Qt, so that each hop is judged
// on its own: the session headers go only to the server, and an https
// address never leads to plain http.
void fetchHop(const QUrl& url, QPointer<QObject> context, std::function<void(QByteArray, QString)> done, int hopsLeft,
              QByteArray accept)
{
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Accept"), accept);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(30000);
    const MediaHeaderMap headers = mediaHeadersSnapshotFor(url);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    QNetworkReply* reply = mediaManager().get(request);
    QObject::connect(reply, &QNetworkReply::finished, context.data(), [reply, url, context, done, hopsLeft, accept] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (status >= 300 && status < 400 && target.isValid()) {
            const QUrl next = url.resolved(target);
            if (hopsLeft <= 0)
                done({}, QStringLiteral("Too many redirects"));
            else if (url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https"))
                done({}, QStringLiteral("Refused a redirect to an insecure address"));
            else if (next.scheme() != QLatin1String("https") && next.scheme() != QLatin1String("http"))
                done({}, QStringLiteral("Refused a redirect to a non-web address"));
            else if (context)
                fetchHop(next, context, done, hopsLeft - 1, accept);
            return;
        }
        if (reply->error() != QNetworkReply::NoError)
            done({}, reply->errorString());
        else if (status >= 400)
            done({}, QStringLiteral("HTTP %1").arg(status));
        else
            done(reply->readAll(), {});
    });
    // The download ends with its context (a player closed mid-download).
    QObject::connect(context.data(), &QObject::destroyed, reply, [reply] {
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        reply->deleteLater();
    });
}

} // namespace

void fetchMedia(const QUrl& url, QObject* context, std::function<void(QByteArray, QString)> done, QByteArray accept)
{
    fetchHop(url, context, std::move(done), 5, std::move(accept));
}

} // namespace qm
