#pragma once

// The renderer of received mail: a read-only rich-text view that runs no
// script (it has none) and fetches nothing on its own. Every resource the
// document asks for is decided here, where it is loaded: a "data:image/"
// picture is decoded; a remote image is handed to the image fetcher only
// while remote images are allowed and the address passes
// `isLoadableRemoteImage`; anything else (style sheets, local files,
// relative addresses, other schemes) loads as nothing. Links open only with
// http, https and mailto; any other address is shown, never launched. A
// link's target shows while the pointer is on it, and a link whose text is
// an address on another host asks before it opens.

#include <QHash>
#include <QImage>
#include "shared/widgets/auto_height_text_view.h"

#include <QUrl>

#include <functional>

namespace qm {

class LinkGuard;

class MailBodyView : public ui::AutoHeightTextView {
    Q_OBJECT
public:
    // Fetches a remote image and calls back with its bytes (empty on failure).
    using ImageFetcher = std::function<void(const QUrl& url, std::function<void(QByteArray)> done)>;
    // Opens an allowed link; the default hands it to the URL-launching plugin.
    using LinkOpener = std::function<void(const QUrl& url)>;

    explicit MailBodyView(QWidget* parent = nullptr);

    // Shows cleaned HTML with the given colour of text and links that set
    // none of their own (15 px, paragraphs 10 px apart); links without a
    // colour given keep the palette's.
    void showHtml(const QString& cleanHtml, const QColor& ink, bool allowRemoteImages, const QColor& link = {});
    void setImageFetcher(ImageFetcher fetcher) { fetcher_ = std::move(fetcher); }
    void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }

    // Every address the document asked for, in order (for tests and logs).
    const QList<QUrl>& requested() const { return requested_; }

    // Whether a link may be opened: http, https and mailto only.
    static bool openableLink(const QUrl& url);

signals:
    // A link that is not opened: its address, for the screen to show.
    void refusedLink(const QString& address);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void onAnchor(const QUrl& url);
    void imageArrived(const QUrl& name, const QByteArray& bytes);

    bool allowRemote_ = false;
    ImageFetcher fetcher_;
    LinkOpener opener_;
    QList<QUrl> requested_;
    QHash<QUrl, QImage> images_;
    LinkGuard* links_ = nullptr;
};

} // namespace qm
