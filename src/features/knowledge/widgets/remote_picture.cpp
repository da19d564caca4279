/*
 * Loads one picture from an http or https address and paints it according to its state. The
 * constructor starts the fetch, and its callback stores the decoded image, moves the state from
 * loading to loaded or failed, and asks for a repaint. There is no retry: the state changes once
 * at most.
 */
#include "features/knowledge/widgets/remote_picture.h"

#include "shared/media/media_fetch.h"
#include "shared/media/picture_decoder.h"
#include "shared/theme/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace qm::knowledge {

namespace {

// Pictures are read at most this large on their longer side: a thumbnail
// or a card-wide preview, never a camera's full frame.
constexpr int kLongestSide = 1024;

} // namespace

RemotePicture::RemotePicture(const QUrl& url, int radius, int iconSize, bool framed, QWidget* parent)
    : QWidget(parent), url_(url), radius_(radius), iconSize_(iconSize), framed_(framed)
{
    setObjectName(QStringLiteral("remotePicture"));
    const QPointer<RemotePicture> self(this);
    // Any other address fails at once without a fetch, and the first paint already shows the
    // broken-picture icon.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        state_ = State::failed;
        return;
    }
    fetchMedia(url, this, [self](QByteArray data, QString error) {
        // The answer can come after the widget has been destroyed, so the pointer is tested before
        // any member is touched.
        if (!self)
            return;
        PictureDecodeOptions options;
        options.fitWithin = QSize(kLongestSide, kLongestSide);
        self->image_ = error.isEmpty() ? decodePicture(data, options) : QImage();
        // A fetch error and undecodable data both leave a null image, so the loaded state
        // guarantees a real one and paintEvent can divide by its sides.
        self->state_ = self->image_.isNull() ? State::failed : State::loaded;
        self->update();
    }, pictureAccept);
}

void RemotePicture::paintEvent(QPaintEvent*)
{
    const theme::AppTheme& t = theme::currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius_, radius_);
    if (state_ == State::loaded) {
        // Cropped to cover the box, centred.
        const QSizeF box = size();
        // The larger ratio fills both sides and the surplus is cut. A 400 x 400 image in a 100 x
        // 50 box has ratios 0.25 and 0.125; 0.25 shows a 400 x 200 part, starting at (0, 100).
        const qreal scale = std::max(box.width() / image_.width(), box.height() / image_.height());
        const QSizeF shown(box.width() / scale, box.height() / scale);
        const QRectF source((image_.width() - shown.width()) / 2, (image_.height() - shown.height()) / 2, shown.width(),
                            shown.height());
        p.setClipPath(clip);
        p.drawImage(QRectF(rect()), image_, source);
        return;
    }
    // The box stands in for any picture still loading; `framed_` matters only after a failure.
    if (framed_ || state_ == State::loading)
        p.fillPath(clip, t.colors.surfaceContainerHighest);
    if (state_ == State::failed) {
        const QRectF icon((width() - iconSize_) / 2.0, (height() - iconSize_) / 2.0, iconSize_, iconSize_);
        ui::paintIcon(p, ui::Icon::brokenImage, icon, t.colors.onSurfaceVariant);
    }
}

} // namespace qm::knowledge
