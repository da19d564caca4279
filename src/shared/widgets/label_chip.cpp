/*
 * Paints a rounded chip holding a name and turns a left click or a key press on it into a call of
 * the stored callback. The fill and text colours are worked out once, in the constructor, and
 * painting only reads them. The same metrics feed both the size hint and the painting, so a change
 * to the inset, the check mark or the gap has to be made in both.
 */
#include "shared/widgets/label_chip.h"

#include "core/models/basic_records.h"
#include "shared/colors/hex_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {
constexpr int kCheckGap = 2;
constexpr qreal kRadius = 4;
} // namespace

LabelChip::LabelChip(const Label& label, std::function<void()> onTap, bool selected, LabelChipSize size, QWidget* parent)
    : LabelChip(label.name, label.color, std::move(onTap), selected, size, parent)
{
}

// text_ is computed from background_, which works because the class declares background_ before
// it. Swapping the two members would read a colour that is not yet set.
LabelChip::LabelChip(const QString& name, const QString& colorText, std::function<void()> onTap, bool selected,
    LabelChipSize size, QWidget* parent)
    : QWidget(parent)
    , name_(name)
    , background_(backgroundFor(colorText))
    , text_(textColorOn(background_))
    , onTap_(std::move(onTap))
    , selected_(selected)
    , size_(size)
{
    setAccessibleName(name);
    // Tests the member, because the parameter was emptied by the move above.
    setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
    if (onTap_)
        setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor LabelChip::backgroundFor(const QString& colorText)
{
    // The label's colour as the fill under its name in white or black: the
    // colour itself when the name reads on it, else the same hue taken just
    // as much darker (or lighter) as it needs.
    const QColor colour = hexColorOr(colorText, QColor::fromRgba(theme::named::grey));
    return theme::readableOn(colour, foregroundOn(colour));
}

QColor LabelChip::textColorOn(const QColor& background)
{
    return foregroundOn(background);
}

LabelChip::Metrics LabelChip::metrics(LabelChipSize size)
{
    // The order is height, inset, fontSize, checkSize: a small chip is 20 high with a font size of
    // 11.
    return size == LabelChipSize::small ? Metrics{20, 6, 11, 12} : Metrics{28, 10, 13, 16};
}

QFont LabelChip::nameFont() const
{
    return theme::AppTheme::font(metrics(size_).fontSize, 500);
}

QSize LabelChip::sizeHint() const
{
    const Metrics m = metrics(size_);
    qreal w = 2 * m.inset + QFontMetricsF(nameFont()).horizontalAdvance(name_);
    if (selected_)
        w += m.checkSize + kCheckGap;
    // Rounded up so that the name is not cut. A medium chip with a name 50.3 wide needs 20 + 50.3
    // = 70.3, so 71; selected, it adds 16 + 2 and becomes 89.
    return {int(std::ceil(w)), m.height};
}

void LabelChip::paintEvent(QPaintEvent*)
{
    const Metrics m = metrics(size_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(shape, background_);
    if (hasFocus()) {
        p.setPen(QPen(text_, 1.5));
        // The outline is pulled in by 1 because the pen reaches 0.75 to either side of its path,
        // which keeps the stroke inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
    qreal x = m.inset;
    if (selected_) {
        ui::paintIcon(p, ui::Icon::check, QRectF(x, (height() - m.checkSize) / 2.0, m.checkSize, m.checkSize), text_);
        x += m.checkSize + kCheckGap;
    }
    p.setPen(text_);
    p.setFont(nameFont());
    p.drawText(QRectF(x, 0, width() - x - m.inset + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, name_);
}

void LabelChip::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must still be over the chip, so dragging off it before letting go cancels the
    // tap.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        onTap_();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void LabelChip::keyPressEvent(QKeyEvent* event)
{
    const int k = event->key();
    // Repeats from a held key go to the base class, so holding the key down runs the callback
    // once.
    if (onTap_ && (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) && !event->isAutoRepeat()) {
        onTap_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace qm
