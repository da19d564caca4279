#include "shared/audio/audio_source.h"

#include "framework/paths/app_paths.h"
#include "shared/media/media_fetch.h"

#include <QDir>
#include <QFileInfo>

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
        fetchMedia(url, context, std::move(done));
}

} // namespace qm::audio
