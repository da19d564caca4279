/*
 * Shows a picture on a page laid over the whole window and lets the user zoom, pan and share it.
 * The page is a child of the window, follows its size through an event filter, and starts the
 * download while it is being built. The reply moves the view from loading to loaded or failed, and
 * zooming does nothing before loaded. What is drawn follows from the zoom factor and the pan
 * offset from the centre, which are clamped so that the picture can't be dragged away. Keys reach
 * the view first and the page when the view has no use for them.
 */
#include "features/whatsapp/widgets/full_screen_image.h"

#include "core/api_client.h"

#include "shared/media/media_fetch.h"
#include "shared/media/media_open.h"
#include "shared/media/picture_decoder.h"
#include "shared/widgets/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qm::chat {

ZoomableImageView::ZoomableImageView(QWidget* parent)
    : QWidget(parent)
    , spinner_(new QTimer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    spinner_->setInterval(33);
    // Thirty ticks of 33 ms add up to 0.99, so the arc goes round about once a second; fmod keeps
    // the value below 1.
    connect(spinner_, &QTimer::timeout, this, [this] {
        turn_ = std::fmod(turn_ + 0.033, 1.0);
        update();
    });
    spinner_->start();
}

// Zoom and pan start afresh, so the picture first appears whole. Stopping the timer also ends the
// repaints it asks for.
void ZoomableImageView::setImage(const QImage& image)
{
    image_ = image;
    state_ = State::loaded;
    spinner_->stop();
    zoom_ = 1.0;
    pan_ = {};
    update();
}

void ZoomableImageView::setFailed()
{
    state_ = State::failed;
    spinner_->stop();
    update();
}

// Worked out from the current size on each call. In a view of 800×600 a picture of 1600×800 fits
// as 800×400, and as 1600×800 at zoom 2. A picture smaller than the view is enlarged until it
// touches two edges.
QRectF ZoomableImageView::imageRect() const
{
    if (image_.isNull())
        return {};
    // Shown whole at zoom 1, never upscaled past the view.
    const QSizeF fit = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QSizeF shown = fit * zoom_;
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + pan_;
    return QRectF(centre.x() - shown.width() / 2, centre.y() - shown.height() / 2, shown.width(), shown.height());
}

// The pan may reach the picture's edge and no further: 1200 pixels shown in a view of 800 allow
// 200 either way. When the picture is narrower or lower than the view the limit is 0, which
// centres it on that axis.
void ZoomableImageView::clampPan()
{
    const QRectF r = imageRect();
    const qreal maxX = std::max(0.0, (r.width() - width()) / 2);
    const qreal maxY = std::max(0.0, (r.height() - height()) / 2);
    pan_.setX(std::clamp(pan_.x(), -maxX, maxX));
    pan_.setY(std::clamp(pan_.y(), -maxY, maxY));
}

void ZoomableImageView::zoomBy(qreal factor, const QPointF& around)
{
    if (state_ != State::loaded)
        return;
    const qreal next = std::clamp(zoom_ * factor, 1.0, kMaxZoom);
    // The pan scales by the step left after clamping, not by the one asked for: at zoom 4 a factor
    // of 2 stops at 5, so 1.25 is applied.
    const qreal applied = next / zoom_;
    const QPointF centre(width() / 2.0, height() / 2.0);
    // Keep the point under the cursor where it is.
    pan_ = (pan_ + centre - around) * applied + around - centre;
    zoom_ = next;
    clampPan();
    update();
}

void ZoomableImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (state_) {
    case State::loaded:
        p.drawImage(imageRect(), image_);
        break;
    case State::loading: {
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        const QRectF r(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // starts at the top for turn 0, and the negative span and the subtraction make it run
        // clockwise.
        p.drawArc(r, int((90 - turn_ * 360) * 16), -270 * 16);
        break;
    }
    case State::failed:
        ui::paintIcon(p, ui::Icon::brokenImage, QRectF(width() / 2.0 - 32, height() / 2.0 - 32, 64, 64),
                      QColor(255, 255, 255, 138));
        break;
    }
}

void ZoomableImageView::wheelEvent(QWheelEvent* event)
{
    // One notch of a usual wheel is 120 units, so two notches zoom by 1.25 squared, about 1.56. A
    // purely sideways scroll gives a factor of 1.
    const qreal steps = event->angleDelta().y() / 120.0;
    zoomBy(std::pow(1.25, steps), event->position());
    event->accept();
}

void ZoomableImageView::mousePressEvent(QMouseEvent* event)
{
    last_ = event->position().toPoint();
    event->accept();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    pan_ += event->position().toPoint() - last_;
    last_ = event->position().toPoint();
    clampPan();
    update();
}

void ZoomableImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (zoom_ > 1.0) {
        zoom_ = 1.0;
        pan_ = {};
        update();
    } else {
        zoomBy(2.5, event->position());
    }
}

void ZoomableImageView::keyPressEvent(QKeyEvent* event)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(1.25, centre);
        break;
    case Qt::Key_Minus:
        zoomBy(1 / 1.25, centre);
        break;
    case Qt::Key_0:
        zoom_ = 1.0;
        pan_ = {};
        update();
        break;
    default:
        // The base class ignores the event, so Escape travels on to the page, which closes on it.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

FullScreenImage::FullScreenImage(ApiClient* client, FullScreenImageArgs args, QWidget* window)
    : QWidget(window)
    , client_(client)
    , args_(std::move(args))
{
    setObjectName(QStringLiteral("fullScreenImage"));
    // The page frees itself once closed; a pointer to it mustn't be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    auto* back = new QToolButton(bar);
    back->setIcon(ui::makeIcon(ui::Icon::arrowBack, Qt::white));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setFixedSize(48, 48);
    back->setToolTip(QStringLiteral("Cerrar"));
    connect(back, &QToolButton::clicked, this, &QWidget::close);
    row->addWidget(back);
    title_ = new QLabel(args_.caption.value_or(QString()), bar);
    // The caption comes from a message, so markup in it is shown as typed.
    title_->setTextFormat(Qt::PlainText);
    QFont f = title_->font();
    f.setPixelSize(14);
    title_->setFont(f);
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    title_->setPalette(pal);
    row->addWidget(title_, 1);
    auto* share = new QToolButton(bar);
    share->setObjectName(QStringLiteral("shareButton"));
    share->setIcon(ui::makeIcon(ui::Icon::iosShare, Qt::white));
    share->setIconSize(QSize(24, 24));
    share->setAutoRaise(true);
    share->setFixedSize(48, 48);
    share->setToolTip(QStringLiteral("Compartir o guardar"));
    connect(share, &QToolButton::clicked, this, &FullScreenImage::share);
    share_ = share;
    row->addWidget(share);
    column->addWidget(bar);
    view_ = new ZoomableImageView(this);
    column->addWidget(view_, 1);

    // No layout of the window holds the page, so it takes the size now and again at each resize
    // seen by eventFilter.
    window->installEventFilter(this);
    setGeometry(window->rect());
    // The whole picture, not the bubble's reduced copy.
    QPointer<ZoomableImageView> view(view_);
    fetchMedia(args_.url, view_, [view](QByteArray data, QString error) {
        if (!view)
            return;
        // Both a failed download and data that doesn't decode end as a null image, and so in the
        // failed state.
        const QImage image = error.isEmpty() ? decodePicture(data) : QImage();
        if (image.isNull())
            view->setFailed();
        else
            view->setImage(image);
    }, pictureAccept);
}

void FullScreenImage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

bool FullScreenImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void FullScreenImage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullScreenImage::share()
{
    // The client is held by a QPointer, which turns null if the client is destroyed while the page
    // is open.
    if (!client_)
        return;
    const std::optional<QString> mime = args_.mimetype ? args_.mimetype : std::optional<QString>(QStringLiteral("image/jpeg"));
    shareMedia(share_, client_, args_.url.toString(QUrl::FullyEncoded), args_.messageId, mime);
}

FullScreenImage* openFullScreenImage(QWidget* context, ApiClient* client, FullScreenImageArgs args)
{
    if (!context)
        return nullptr;
    QWidget* window = context->window();
    auto* page = new FullScreenImage(client, std::move(args), window);
    page->show();
    page->raise();
    // Without the focus on the view, the zoom keys and Escape would go to whatever had it before
    // the page opened.
    page->view()->setFocus();
    return page;
}

} // namespace qm::chat
