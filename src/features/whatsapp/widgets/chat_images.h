#pragma once

// The pictures of chat bubbles (images, stickers): fetched once per address
// through fetchMedia (the session's headers only for the server's own
// address), decoded at most 520 pixels on their longer side, and kept for
// the run within a memory budget. Base64 previews (video thumbnails, quoted
// pictures) are decoded here too.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace qm::chat {

class ChatImages : public QObject {
    Q_OBJECT

public:
    enum class State { absent, loading, loaded, failed };

    // The one of the process.
    static ChatImages& instance();

    State state(const QUrl& url) const;
    // The picture once loaded (null otherwise).
    QImage image(const QUrl& url) const;
    // Starts the fetch when the address is neither loaded, loading nor failed.
    void request(const QUrl& url);
    // Forgets a failure, so that the next request fetches again.
    void forget(const QUrl& url);

    // A base64 JPEG decoded (none when the text does not decode).
    std::optional<QImage> decodeBase64(const QString& base64);

signals:
    void imageChanged(const QUrl& url);

private:
    ChatImages() = default;
    QCache<QString, QImage> images_{64 * 1024};   // cost in KiB
    QSet<QString> loading_;
    QSet<QString> failed_;
    QCache<size_t, QImage> previews_{8 * 1024};
    QSet<size_t> badPreviews_;
};

// The longer side pictures are kept at.
inline constexpr int kMaxBubblePictureSide = 520;

} // namespace qm::chat
