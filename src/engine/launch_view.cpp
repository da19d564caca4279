#include "engine/launch_view.h"

#include "engine/launch_picture.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <utility>

namespace qm::engine {

namespace {

// The top of the column: the height left over, split evenly above and below,
// the odd pixel above (as a box layout with a stretch on either side shares it).
int columnTop(const LaunchScreen& s, int height)
{
    const int surplus = height - (s.imageSize + s.gap + s.arcDiameter);
    return surplus > 0 ? (surplus + 1) / 2 : 0;
}

// Qt queues a repaint of every widget it shows; a window's first frame,
// drawn when the window system exposes it, has already painted them all, so
// those repaints would draw the same picture a second time, and that second
// frame would wait for the window system to take the first (with the X
// server's shared memory, it waits until the server has copied it) before
// the application may start. Dropped when the launch screen's first frame
// covered the whole window.
void dropRepaintsQueuedAtShow(QWidget* painted, const QRegion& region)
{
    QWidget* window = painted->window();
    if (painted->mapTo(window, QPoint(0, 0)) != QPoint(0, 0) || painted->size() != window->size()
        || !region.contains(painted->rect()))
        return;
    QCoreApplication::removePostedEvents(window, QEvent::UpdateLater);
    for (QWidget* child : window->findChildren<QWidget*>())
        QCoreApplication::removePostedEvents(child, QEvent::UpdateLater);
}

} // namespace

LaunchView::LaunchView(LaunchScreen screen, std::function<void()> shown, QWidget* parent)
    : QWidget(parent)
    , screen_(std::move(screen))
    , shown_(std::move(shown))
{
    setObjectName(QStringLiteral("launchScreen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect LaunchView::pictureRect(const LaunchScreen& s, QSize size)
{
    return {(size.width() - s.imageSize) / 2, columnTop(s, size.height()), s.imageSize, s.imageSize};
}

QRect LaunchView::arcRect(const LaunchScreen& s, QSize size)
{
    return {(size.width() - s.arcDiameter) / 2, columnTop(s, size.height()) + s.imageSize + s.gap, s.arcDiameter,
            s.arcDiameter};
}

const QPixmap& LaunchView::picture(qreal ratio)
{
    if (read_ && picture_.devicePixelRatio() == ratio)
        return picture_;
    read_ = true;
    picture_ = QPixmap();
    if (screen_.imagePath.isEmpty() || screen_.imageSize <= 0)
        return picture_;
    QImage image =
        launchPictureScaled(readLaunchPicture(screen_.imagePath), QSize(screen_.imageSize, screen_.imageSize) * ratio);
    if (image.isNull())
        return picture_;
    picture_ = QPixmap::fromImage(std::move(image));
    picture_.setDevicePixelRatio(ratio);
    return picture_;
}

void LaunchView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), screen_.background);
    const QPixmap& pixmap = picture(devicePixelRatioF());
    if (!pixmap.isNull())
        painter.drawPixmap(pictureRect(screen_, size()).topLeft(), pixmap);
    if (screen_.arcDiameter <= 0 || screen_.arcStroke <= 0)
        return;
    // The arc as it stands before it starts turning: from three o'clock,
    // three quarters round, with round ends, its stroke inside its box.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(screen_.arcColor, screen_.arcStroke, Qt::SolidLine, Qt::RoundCap));
    // Drawn in the arc's own box, as a widget of its own draws it (far from
    // the origin, the edges would be smoothed a shade differently).
    const QRect box = arcRect(screen_, size());
    painter.translate(box.topLeft());
    const qreal half = screen_.arcStroke / 2.0;
    painter.drawArc(QRectF(QPointF(0, 0), QSizeF(box.size())).adjusted(half, half, -half, -half), 0, 270 * 16);
    painter.end();
    // Reported once the painting is over, never from inside it.
    if (shown_ && isVisible()) {
        dropRepaintsQueuedAtShow(this, event->region());
        QTimer::singleShot(0, this, std::exchange(shown_, {}));
    }
}

} // namespace qm::engine
