/*
 * Swaps the icon of a button for a progress ring while it is busy. The ring is a child widget laid
 * over the button, outside any layout, so placeRing() computes its position on each busy change
 * and resize.
 */
#include "shared/widgets/busy_icon_button.h"

#include "shared/widgets/progress_circle.h"

#include <QPixmap>

#include <algorithm>

namespace qm::ui {

BusyIconButton::BusyIconButton(const QString& text, theme::ButtonKind kind, Icon icon, QColor iconColor, int ringSize,
                               QWidget* parent)
    : ui::PushButton(text, kind, parent), icon_(makeIcon(icon, iconColor))
{
    setIcon(icon_);
    ring_ = new ProgressCircle(ringSize, 2, iconColor, this);
    ring_->hide();
}

void BusyIconButton::setBusy(bool busy)
{
    busy_ = busy;
    setEnabled(!busy);
    // The ring stands where the icon was; the icon's room is kept.
    if (busy) {
        // A transparent icon of the same size keeps the text from shifting.
        QPixmap blank(iconSize());
        blank.fill(Qt::transparent);
        setIcon(QIcon(blank));
    } else {
        setIcon(icon_);
    }
    ring_->setVisible(busy);
    placeRing();
}

void BusyIconButton::resizeEvent(QResizeEvent* event)
{
    ui::PushButton::resizeEvent(event);
    placeRing();
}

void BusyIconButton::placeRing()
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int content = iconSize().width() + 6 + textWidth;
    // With a width of 120, an icon of 16 and a text of 50 the content is 72 and x is 24; a ring of
    // 14 then goes to 25.
    const int x = std::max(4, (width() - content) / 2);
    ring_->move(x + (iconSize().width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
}

} // namespace qm::ui
