/*
 * Paints a row of equal-width tabs with icon, label and optional count badge, and reports the
 * chosen one by signal. Selection and keyboard focus are separate: selected_ comes only from
 * setDestinations, while focused_ follows arrow keys and clicks. A choice therefore just emits
 * tabChosen, and the highlight moves when the owner sets the destinations again. Painting and hit
 * testing share tabRect, so what is drawn and what is clicked agree.
 */
#include "app/shell/navigation_bar.h"

#include "shared/theme/theme.h"
#include "shared/widgets/focus_ring.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qm {

namespace {
constexpr int kIconSize = 24;
constexpr QSize kPill{64, 32};
constexpr int kPillTop = 12;
// The 32 is the pill's height, so the label starts at 12 + 32 + 4 = 48.
constexpr int kLabelTop = kPillTop + 32 + 4;
} // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Navegación"));
    ui::drawsOwnFocus(this);  // the focused tab's pill gets the ring
}

void NavigationBar::setDestinations(const QList<Destination>& destinations, int selected)
{
    destinations_ = destinations;
    // For an empty list the upper bound would be -1, below the lower one, which std::clamp does
    // not allow; max keeps it at 0.
    selected_ = std::clamp(selected, 0, std::max(0, int(destinations.size()) - 1));
    // When a tab disappears the focus stays in range: position 4 of five tabs becomes 3 of four.
    focused_ = std::clamp(focused_, 0, std::max(0, int(destinations.size()) - 1));
    update();
}

QStringList NavigationBar::labels() const
{
    QStringList out;
    for (const Destination& d : destinations_)
        out << d.label;
    return out;
}

QString NavigationBar::badgeText(int tab) const
{
    // Counts below 1 give an empty text, matching paintEvent, which draws no badge for them.
    if (tab < 0 || tab >= destinations_.size() || destinations_[tab].badge < 1)
        return {};
    return QString::number(destinations_[tab].badge);
}

QRect NavigationBar::tabRect(int tab) const
{
    // At least one tab is assumed, so an empty bar does not divide by zero.
    const int n = std::max<int>(1, int(destinations_.size()));
    // Both edges are rounded the same way, so neighbours meet without gap or overlap: 402 pixels
    // over 4 tabs give edges 0, 100, 201, 301 and 402.
    const int left = width() * tab / n;
    const int right = width() * (tab + 1) / n;
    return {left, 0, right - left, height()};
}

int NavigationBar::tabAt(const QPoint& pos) const
{
    for (int i = 0; i < destinations_.size(); ++i)
        if (tabRect(i).contains(pos))
            return i;
    return -1;
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    const theme::AppTheme& t = theme::currentTheme();
    const theme::ColorScheme& c = t.colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), c.surfaceContainer);
    const QFont labelFont = t.font(theme::TextRole::labelMedium);
    for (int i = 0; i < destinations_.size(); ++i) {
        const Destination& d = destinations_[i];
        const bool on = i == selected_;
        const QRect r = tabRect(i);
        const QRectF pill(r.center().x() - kPill.width() / 2.0, kPillTop, kPill.width(), kPill.height());
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.secondaryContainer);
            p.drawRoundedRect(pill, 16, 16);
        }
        // The ring lies 2 pixels outside the pill, hence radius 18 around 16, and shows only while
        // the bar has keyboard focus.
        if (hasFocus() && i == focused_) {
            p.setPen(QPen(c.primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(pill.adjusted(-2, -2, 2, 2), 18, 18);
        }
        const QRectF icon(pill.center().x() - kIconSize / 2.0, pill.center().y() - kIconSize / 2.0, kIconSize, kIconSize);
        ui::paintIcon(p, on ? d.selectedIcon : d.icon, icon, on ? c.onSecondaryContainer : c.onSurfaceVariant);
        if (d.badge >= 1) {
            const QString text = QString::number(d.badge);
            QFont f = theme::AppTheme::font(11, 500);
            // A text 5 pixels wide still gets 16, which makes a circle; one of 14 gets 22.
            const qreal w = std::max<qreal>(16, QFontMetricsF(f).horizontalAdvance(text) + 8);
            const QRectF badge(icon.center().x() + 4, icon.top() - 4, w, 16);
            p.setPen(Qt::NoPen);
            p.setBrush(c.error);
            p.drawRoundedRect(badge, 8, 8);
            p.setPen(c.onError);
            p.setFont(f);
            p.drawText(badge, Qt::AlignCenter, text);
        }
        p.setFont(labelFont);
        p.setPen(on ? c.onSurface : c.onSurfaceVariant);
        p.drawText(QRectF(r.left(), kLabelTop, r.width(), 16), Qt::AlignHCenter | Qt::AlignTop, d.label);
    }
}

void NavigationBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Other buttons and positions outside the tabs give -1 and go on to the base class.
    const int tab = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    if (tab >= 0) {
        focused_ = tab;
        emit tabChosen(tab);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void NavigationBar::keyPressEvent(QKeyEvent* event)
{
    const int n = int(destinations_.size());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (n > 0) {
            // Adding n - 1 steps left without going negative: with 4 tabs, 0 becomes 3. Arrows
            // move only the ring and choose nothing.
            focused_ = (focused_ + (event->key() == Qt::Key_Right ? 1 : n - 1)) % n;
            update();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key chooses once, and combinations with Ctrl, Alt or Meta are left to the base
        // class.
        if (n > 0 && !event->isAutoRepeat() && !(event->modifiers() & (Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier))) {
            emit tabChosen(focused_);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void NavigationBar::focusInEvent(QFocusEvent* event)
{
    // Keyboard travel starts from the selected tab each time, not from where the ring was last.
    focused_ = selected_;
    update();
    QWidget::focusInEvent(event);
}

void NavigationBar::focusOutEvent(QFocusEvent* event)
{
    // paintEvent asks hasFocus, so a repaint is what removes the ring.
    update();
    QWidget::focusOutEvent(event);
}

} // namespace qm
