/*
 * Paints a bold Q on a rounded tile in the palette's highlight colours, with the corners and the
 * letter scaled from the widget's fixed square side.
 */
#include "features/auth/app_icon_view.h"

#include <QPainter>
#include <QPainterPath>

namespace qm {

AppIconView::AppIconView(int size, QWidget* parent) : QWidget(parent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath tile;
    tile.addRoundedRect(r, r.width() * 0.22, r.height() * 0.22);
    p.fillPath(tile, palette().color(QPalette::Highlight));
    QFont f = font();
    f.setBold(true);
    // Cut to whole pixels: a side of 72 gives 40.32, so 40.
    f.setPixelSize(int(r.height() * 0.56));
    p.setFont(f);
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("Q"));
}

} // namespace qm
