/*
 * Paints a menu row by hand on top of QAbstractButton, which supplies the click handling, the
 * pressed state and the text that holds the title. sizeHint() and paintEvent() measure with the
 * same two theme fonts, so a change of font in one must be made in the other.
 */
#include "features/more/widgets/menu_row.h"

#include "shared/theme/theme.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace qm {

namespace {
constexpr int kPadX = 16;
constexpr int kIcon = 24;
} // namespace

MenuRow::MenuRow(ui::Icon icon, const QString& title, const QString& subtitle, bool chevron, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), subtitle_(subtitle), chevron_(chevron)
{
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse() tint
    // depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MenuRow::sizeHint() const
{
    const theme::AppTheme& t = theme::currentTheme();
    int h = QFontMetrics(t.font(theme::TextRole::bodyLarge)).height();
    if (!subtitle_.isEmpty())
        h += QFontMetrics(t.font(theme::TextRole::bodyMedium)).height();
    // Text heights of 24 and 20 give 44 + 16 = 60; a lone title of 24 gives 40 and is raised to
    // 56.
    return {320, std::max(56, h + 16)};
}

void MenuRow::paintEvent(QPaintEvent*)
{
    const theme::AppTheme& t = theme::currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.fillRect(rect(), theme::withAlpha(t.colors.onSurface, 0.10));
    else if (underMouse())
        p.fillRect(rect(), theme::withAlpha(t.colors.onSurface, 0.05));
    const int cy = height() / 2;
    ui::paintIcon(p, icon_, QRectF(kPadX, cy - kIcon / 2.0, kIcon, kIcon), t.colors.onSurfaceVariant);
    // At a width of 320 with a chevron, the text runs from 56 to 320 - 16 - 32 = 272; without one
    // it runs to 304.
    const int left = kPadX + kIcon + kPadX;
    const int right = width() - kPadX - (chevron_ ? kIcon + 8 : 0);
    const QFont titleFont = t.font(theme::TextRole::bodyLarge);
    const QFont subFont = t.font(theme::TextRole::bodyMedium);
    const int titleH = QFontMetrics(titleFont).height();
    const int subH = subtitle_.isEmpty() ? 0 : QFontMetrics(subFont).height();
    // Title and subtitle are centred as one block; without a subtitle, subH is 0 and the title is
    // centred alone.
    int y = cy - (titleH + subH) / 2;
    p.setFont(titleFont);
    p.setPen(t.colors.onSurface);
    p.drawText(QRect(left, y, right - left, titleH), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(text(), Qt::ElideRight, right - left));
    if (subH) {
        y += titleH;
        p.setFont(subFont);
        p.setPen(t.colors.onSurfaceVariant);
        p.drawText(QRect(left, y, right - left, subH), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(subFont).elidedText(subtitle_, Qt::ElideRight, right - left));
    }
    if (chevron_)
        ui::paintIcon(p, ui::Icon::chevronRight, QRectF(width() - kPadX - kIcon, cy - kIcon / 2.0, kIcon, kIcon),
                      t.colors.onSurfaceVariant);
    if (hasFocus()) {
        p.setPen(QPen(t.colors.primary, 2));
        p.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the outline, so the inset keeps the whole stroke inside
        // the widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -2, -2));
    }
}

void MenuRow::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton handles Space itself; Return and Enter are turned into a click here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace qm
