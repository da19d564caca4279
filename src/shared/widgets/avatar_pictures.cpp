/*
 * Loads a picture from a web address through a memory cache and lets requests for the same address
 * share one download. A request is answered from the cache, joins the waiters listed under its
 * key, or starts the fetch itself; when the fetch answers, finish() empties that list, caches a
 * usable picture and calls the waiters. All of it works on one process-wide Pictures object
 * without a lock, so calls belong on the GUI thread, where QPixmap is used.
 */
#include "shared/widgets/avatar_pictures.h"

#include "shared/media/media_fetch.h"
#include "shared/media/picture_decoder.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPointer>

#include <vector>

namespace qm {

namespace {

// About 300 pictures of 128 × 128 pixels.
constexpr qsizetype kCacheBytes = 20 * 1024 * 1024;

struct Waiting {
    QPointer<QObject> context;
    std::function<void(QPixmap)> done;
};

struct Pictures {
    QCache<QString, QPixmap> cache{kCacheBytes};
    QHash<QString, std::vector<Waiting>> inFlight;
    // Downloads belong to the process, not to the avatar that asked first.
    QPointer<QObject> owner;
};

Pictures& pictures()
{
    static Pictures p;
    if (!p.owner)
        p.owner = new QObject(QCoreApplication::instance());
    return p;
}

void finish(const QString& key, const QPixmap& picture)
{
    Pictures& p = pictures();
    // Taken out before a callback runs: a callback that asks for the same address again cannot
    // change the list being walked.
    const std::vector<Waiting> waiting = p.inFlight.take(key);
    if (!picture.isNull()) {
        // Four bytes a pixel: 128 × 128 costs 65,536, so 320 such pictures fill the cache.
        const qsizetype cost = qsizetype(picture.width()) * picture.height() * 4;
        p.cache.insert(key, new QPixmap(picture), std::max<qsizetype>(1, cost));
    }
    for (const Waiting& w : waiting)
        if (w.context)
            w.done(picture);
}

} // namespace

void loadAvatarPicture(const QUrl& url, QObject* context, std::function<void(QPixmap)> done)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        done(QPixmap());
        return;
    }
    Pictures& p = pictures();
    const QString key = url.toString(QUrl::FullyEncoded);
    if (const QPixmap* kept = p.cache.object(key)) {
        done(*kept);
        return;
    }
    auto it = p.inFlight.find(key);
    // Read before operator[] below creates the entry, which would make each request look like a
    // later one.
    const bool first = it == p.inFlight.end();
    p.inFlight[key].push_back(Waiting{context, std::move(done)});
    if (!first)
        return;
    fetchMedia(url, p.owner, [key](QByteArray data, QString error) {
        const QImage image = error.isEmpty() ? decodePicture(data) : QImage();
        finish(key, image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    }, pictureAccept);
}

void clearAvatarPictures()
{
    pictures().cache.clear();
}

} // namespace qm
