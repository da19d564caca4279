#pragma once

// The editor's QTextDocument. Pictures named by an address are fetched by
// the loader the application installs (none in plain tests) and drawn once
// they arrive, scaled down to a readable width; until then, and when the
// loader refuses an address, a grey placeholder stands in.

#include <QImage>
#include <QSet>
#include <QTextDocument>
#include <QUrl>

#include <functional>

namespace qm::richtext {

class RichTextDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit RichTextDocument(QObject* parent = nullptr);

    // Fetches a picture: calls `done` once with the image (a null image when
    // it could not be had), only while `context` lives.
    using ImageLoader = std::function<void(const QUrl& url, QObject* context, std::function<void(QImage)> done)>;
    static void setImageLoader(ImageLoader loader);

    static constexpr int maxImageWidth = 480;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QSet<QUrl> requested_;
};

} // namespace qm::richtext
