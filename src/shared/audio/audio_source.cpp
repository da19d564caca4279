#include "shared/audio/audio_source.h"

#include "framework/paths/app_paths.h"
#include "shared/media/media_headers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace qm::audio {

namespace {

AudioFetch g_fetch;

bool insideFolder(const QString& canonicalFile, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    return canonicalFile.startsWith(root + QLatin1Char('/'));
}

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
void fetchHop(const QUrl& url, QPointer<QObject> context, std::function<void(QByteArray, QString)> done, int hopsLeft)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(30000);
    const MediaHeaderMap headers = mediaHeadersSnapshotFor(url);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    QNetworkReply* reply = mediaManager().get(request);
    QObject::connect(reply, &QNetworkReply::finished, context.data(), [reply, url, context, done, hopsLeft] {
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
                fetchHop(next, context, done, hopsLeft - 1);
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

void defaultFetch(const QUrl& url, QObject* context, std::function<void(QByteArray, QString)> done)
{
    fetchHop(url, context, std::move(done), 5);
}

} // namespace

AudioSource resolveAudioSource(const QString& source)
{
    AudioSource out;
    const QString lower = source.left(8).toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))) {
        const QUrl url(source);
        if (url.isValid() && !url.host().isEmpty()) {
            out.kind = AudioSource::Kind::network;
            out.url = url;
        }
        return out;
    }
    QString path;
    if (lower.startsWith(QLatin1String("file://"))) {
        const QUrl url(source);
        // file://host/share names a network share: never opened.
        if (!url.isValid() || !url.host().isEmpty())
            return out;
        path = url.toLocalFile();
    } else {
        // Another scheme ("smb:", "ftp:", "javascript:") is not a path.
        const qsizetype colon = source.indexOf(QLatin1Char(':'));
        if (colon > 1 && !source.startsWith(QLatin1Char('/')))
            return out;
        path = source;
    }
    if (path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\")))
        return out;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return out;
    if (insideFolder(canonical, paths::temporary()) || insideFolder(canonical, paths::support())) {
        out.kind = AudioSource::Kind::file;
        out.path = canonical;
    }
    return out;
}

void setAudioFetch(AudioFetch fetch) { g_fetch = std::move(fetch); }

void fetchAudio(const QUrl& url, QObject* context, std::function<void(QByteArray, QString)> done)
{
    if (g_fetch)
        g_fetch(url, context, std::move(done));
    else
        defaultFetch(url, context, std::move(done));
}

} // namespace qm::audio
