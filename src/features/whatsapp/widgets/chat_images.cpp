/*
 * Loads, decodes and caches bubble pictures for the whole process. An address moves from absent to
 * loading and then to loaded or failed, and imageChanged announces the end of a fetch either way.
 * A loaded picture can be evicted by the budget; its address is then absent again and the next
 * request fetches it anew.
 */
#include "features/whatsapp/widgets/chat_images.h"

#include "shared/media/media_fetch.h"
#include "shared/media/picture_decoder.h"


namespace qm::chat {

namespace {

QString keyOf(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

// A 520 by 520 picture at 4 bytes per pixel costs 1056, so about 62 of them fit in images_. The
// minimum of 1 keeps tiny pictures from being free.
int costOf(const QImage& image) { return std::max<int>(1, int(image.sizeInBytes() / 1024)); }

QImage decodeBounded(const QByteArray& data)
{
    PictureDecodeOptions options;
    options.fitWithin = QSize(kMaxBubblePictureSide, kMaxBubblePictureSide);
    return decodePicture(data, options);
}

} // namespace

ChatImages& ChatImages::instance()
{
    static ChatImages* images = new ChatImages;  // lives for the process, never destroyed after main
    return *images;
}

ChatImages::State ChatImages::state(const QUrl& url) const
{
    const QString key = keyOf(url);
    if (images_.contains(key))
        return State::loaded;
    if (loading_.contains(key))
        return State::loading;
    if (failed_.contains(key))
        return State::failed;
    return State::absent;
}

QImage ChatImages::image(const QUrl& url) const
{
    const QImage* image = images_.object(keyOf(url));
    // QImage shares its pixels, so the copy is cheap and outlives an eviction.
    return image ? *image : QImage();
}

void ChatImages::request(const QUrl& url)
{
    if (state(url) != State::absent)
        return;
    const QString key = keyOf(url);
    // Inline pictures are decoded before request() returns and emit no imageChanged, so the caller
    // reads state() afterwards.
    if (url.scheme() == QLatin1String("data")) {
        // An inline picture: "data:image/...;base64,<bytes>".
        const QString text = url.toString();
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        QImage image;
        if (comma > 0 && text.left(comma).startsWith(QLatin1String("data:image/")) && text.left(comma).endsWith(QLatin1String(";base64")))
            if (const auto decoded = QByteArray::fromBase64Encoding(text.mid(comma + 1).toLatin1()))
                image = decodeBounded(*decoded);
        if (image.isNull()) {
            failed_.insert(key);
        } else {
            // Taken before the move, which leaves the image empty.
            const int cost = costOf(image);
            images_.insert(key, new QImage(std::move(image)), cost);
        }
        return;
    }
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        failed_.insert(key);
        return;
    }
    loading_.insert(key);
    fetchMedia(url, this, [this, url, key](QByteArray data, QString error) {
        // Cleared before the signal, so that a slot asking state() sees the outcome and not
        // loading.
        loading_.remove(key);
        QImage image = error.isEmpty() ? decodeBounded(data) : QImage();
        if (image.isNull())
            failed_.insert(key);
        else {
            const int cost = costOf(image);
            images_.insert(key, new QImage(std::move(image)), cost);
        }
        emit imageChanged(url);
    }, pictureAccept);
}

void ChatImages::forget(const QUrl& url)
{
    failed_.remove(keyOf(url));
}

std::optional<QImage> ChatImages::decodeBase64(const QString& base64)
{
    const size_t key = qHash(base64);
    if (badPreviews_.contains(key))
        return std::nullopt;
    if (const QImage* cached = previews_.object(key))
        return *cached;
    // Any invalid character fails the whole text here, whereas the inline branch of request()
    // skips such characters.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QImage image;
    if (decoded)
        image = decodeBounded(*decoded);
    if (image.isNull()) {
        // A failed preview is remembered for the run and is not decoded again; forget() does not
        // reach this set.
        badPreviews_.insert(key);
        return std::nullopt;
    }
    previews_.insert(key, new QImage(image), costOf(image));
    return image;
}

} // namespace qm::chat
