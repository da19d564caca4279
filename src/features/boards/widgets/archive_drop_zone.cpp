/*
 * Paints the archive strip and turns a card dropped on it into a call of the callback. Height,
 * colours and text all follow one flag, hovering_, which a drag entering with a card sets and a
 * leave or drop clears. The drag handlers read the card from the mime data each time, so nothing
 * about the drag is stored.
 */
#include "features/boards/widgets/archive_drop_zone.h"

#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPainter>

namespace qm::boards {

namespace {
constexpr int kIdleHeight = 48;
constexpr int kHoverHeight = 64;
} // namespace

ArchiveDropZone::ArchiveDropZone(QColor background, QColor foreground,
                                 std::function<void(const CardDragData&)> onDrop, QWidget* parent)
    : QWidget(parent), background_(background), foreground_(foreground), onDrop_(std::move(onDrop))
{
    setObjectName(QStringLiteral("archiveDropZone"));
    setAcceptDrops(true);
    setFixedHeight(kIdleHeight);
    setAccessibleName(text());
}

void ArchiveDropZone::setColors(QColor background, QColor foreground)
{
    background_ = background;
    foreground_ = foreground;
    update();
}

QString ArchiveDropZone::text() const
{
    return hovering_ ? QStringLiteral("Release to archive") : QStringLiteral("Drop here to archive");
}

// Height, accessible name and paint change together here. An unchanged value returns early and
// causes no layout or repaint.
void ArchiveDropZone::setHovering(bool hovering)
{
    if (hovering_ == hovering)
        return;
    hovering_ = hovering;
    setFixedHeight(hovering ? kHoverHeight : kIdleHeight);
    setAccessibleName(text());
    update();
}

void ArchiveDropZone::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = hovering_ ? QColor(0xE5, 0x39, 0x35) : background_;
    // The fill stays slightly transparent, so what lies behind the strip shows through a little.
    fill.setAlphaF(hovering_ ? 0.9f : 0.8f);
    p.fillRect(rect(), fill);
    const QColor ink = hovering_ ? QColor(Qt::white) : foreground_;
    QFont font = theme::AppTheme::font(hovering_ ? 15 : 13, QFont::DemiBold);
    const int icon = hovering_ ? 24 : 20;
    const QString label = text();
    const int textWidth = QFontMetrics(font).horizontalAdvance(label);
    // Centres icon, 8 px gap and text as one group: with a width of 400, a 20 px icon and a 130 px
    // text, it starts at 121.
    const int left = (width() - icon - 8 - textWidth) / 2;
    ui::paintIcon(p, ui::Icon::inbox, QRectF(left, (height() - icon) / 2.0, icon, icon), ink);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(left + icon + 8, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

void ArchiveDropZone::dragEnterEvent(QDragEnterEvent* event)
{
    if (!cardDragDataFrom(event->mimeData()))
        return event->ignore();
    setHovering(true);
    event->acceptProposedAction();
}

void ArchiveDropZone::dragMoveEvent(QDragMoveEvent* event)
{
    if (cardDragDataFrom(event->mimeData()))
        event->acceptProposedAction();
}

void ArchiveDropZone::dragLeaveEvent(QDragLeaveEvent*)
{
    setHovering(false);
}

void ArchiveDropZone::dropEvent(QDropEvent* event)
{
    const auto payload = cardDragDataFrom(event->mimeData());
    // Cleared before the payload check, on both paths, because Qt sends no leave event after a
    // drop.
    setHovering(false);
    if (!payload)
        return event->ignore();
    event->acceptProposedAction();
    // The callback comes last and gets a local copy of the card data, so it does not depend on the
    // event.
    if (onDrop_)
        onDrop_(*payload);
}

} // namespace qm::boards
