/*
 * Two lists are drawn row by row inside single widgets, from data handed over at construction. The
 * contact list has a fixed row height, so plain arithmetic turns a row into pixels and a mouse
 * position back into a row; painting, hover, clicks and tool tips share the same rectangles. It
 * never removes an entry itself: it emits a signal with the row's index and leaves the rest to the
 * receiver. The recipient list has rows of varying height, so a layout pass for the current width
 * must store each row's top and height before anything is drawn.
 */
#include "features/broadcast/widgets/painted_lists.h"

#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace qm::broadcast {

namespace {

constexpr int kPad = 16;
constexpr int kIcon = 20;
// Side of the square that reacts to the pointer. The glyph is drawn 8 px inside it on each side,
// which leaves 36 - 16 = 20 px, the same as kIcon.
constexpr int kRemove = 36;

struct StatusLook {
    ui::Icon icon;
    QColor color;
};

// The colours are read from the current theme at each call, so a repaint after a theme change
// picks up the new ones. Pending leaves the switch and gets the clock below.
StatusLook statusLook(RecipientStatus status)
{
    const theme::AppTheme& t = theme::currentTheme();
    switch (status) {
    case RecipientStatus::sent:
        return {ui::Icon::checkCircle, QColor::fromRgba(theme::named::green)};
    case RecipientStatus::failed:
        return {ui::Icon::errorOutline, t.colors.error};
    case RecipientStatus::skipped:
        return {ui::Icon::removeCircleOutline, t.colors.onSurfaceVariant};
    case RecipientStatus::pending:
        break;
    }
    return {ui::Icon::clock, t.colors.onSurfaceVariant};
}

QFont titleFont()
{
    return theme::currentTheme().font(theme::TextRole::bodyMedium);
}

QFont smallFont()
{
    return theme::currentTheme().font(theme::TextRole::bodySmall);
}

// Used both to measure the status column in textWidth() and to draw the labels, so the two must
// keep the same weight.
QFont statusFont()
{
    QFont f = smallFont();
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

// ---------------------------------------------------------------- contacts

ContactList::ContactList(QList<Entry> entries, QWidget* parent) : QWidget(parent), entries_(std::move(entries))
{
    setObjectName(QStringLiteral("contactList"));
    // Without tracking, Qt sends move events only while a button is held, and the delete glyph
    // would get no hover.
    setMouseTracking(true);
    // An empty list stays out of the Tab order. The entries do not change afterwards, so setting
    // this once is enough.
    setFocusPolicy(entries_.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    setFixedHeight(count() * rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ContactList::sizeHint() const
{
    return {360, count() * rowHeight};
}

QRect ContactList::rowRect(int row) const
{
    return {0, row * rowHeight, width(), rowHeight};
}

QRect ContactList::removeRect(int row) const
{
    const QRect r = rowRect(row);
    // For row 1 at a width of 360, the row spans x 0 to 359 and y 48 to 95. The box then starts at
    // x = 359 - 8 - 36 = 315 and y = 71 - 18 = 53.
    return {r.right() - kPad / 2 - kRemove, r.center().y() - kRemove / 2, kRemove, kRemove};
}

int ContactList::rowAt(const QPoint& pos) const
{
    const int row = pos.y() / rowHeight;
    // Integer division rounds towards zero, so y = -10 would give row 0; the sign test turns it
    // into -1. A position below the last row gives -1 too.
    return pos.y() >= 0 && row < count() ? row : -1;
}

void ContactList::paintEvent(QPaintEvent* event)
{
    const theme::AppTheme& t = theme::currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont title = titleFont();
    const QFont sub = smallFont();
    const QFontMetrics tm(title), sm(sub);
    // Only rows touching the exposed area are drawn: an area from y 100 to 250 gives rows 2 to 5.
    // With no entries, last is -1 and the loop does not run.
    const int first = std::max(0, event->rect().top() / rowHeight);
    const int last = std::min(count() - 1, event->rect().bottom() / rowHeight);
    for (int row = first; row <= last; ++row) {
        const Entry& e = entries_[row];
        const QRect r = rowRect(row);
        if (row == current_ && hasFocus())
            p.fillRect(r, theme::withAlpha(t.colors.primary, 0.10));
        ui::paintIcon(p, ui::Icon::person, QRectF(kPad, r.center().y() - kIcon / 2.0, kIcon, kIcon), t.colors.onSurfaceVariant);
        const int left = kPad + kIcon + 12;
        // The text ends 4 px before the delete box. At a width of 360 it runs from 48 to 311 on a
        // removable row, and from 48 to 343 on others.
        const int right = e.removable ? removeRect(row).left() - 4 : r.right() - kPad;
        const int textW = std::max(0, right - left);
        const bool two = !e.texts.subtitle.isEmpty();
        // Title and subtitle are centred as one block, so a row without a subtitle has its title
        // in the middle.
        const int block = tm.height() + (two ? sm.height() : 0);
        int y = r.center().y() - block / 2;
        p.setFont(title);
        p.setPen(t.colors.onSurface);
        p.drawText(QRect(left, y, textW, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tm.elidedText(e.texts.title, Qt::ElideRight, textW));
        if (two) {
            y += tm.height();
            p.setFont(sub);
            p.setPen(t.colors.onSurfaceVariant);
            p.drawText(QRect(left, y, textW, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       sm.elidedText(e.texts.subtitle, Qt::ElideRight, textW));
        }
        if (e.removable) {
            const QRect box = removeRect(row);
            if (row == hoverRemove_)
                p.fillRect(box, theme::withAlpha(t.colors.onSurface, 0.06));
            ui::paintIcon(p, ui::Icon::deleteOutline, QRectF(box).adjusted(8, 8, -8, -8), t.colors.onSurfaceVariant);
        }
    }
}

void ContactList::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    // Holds a row only while the pointer is over that row's delete box; elsewhere it is -1.
    // Repainting happens only when this value changes, not on each move.
    const int hover = row >= 0 && entries_[row].removable && removeRect(row).contains(event->position().toPoint()) ? row : -1;
    if (hover != hoverRemove_) {
        hoverRemove_ = hover;
        setCursor(hover >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void ContactList::leaveEvent(QEvent*)
{
    if (hoverRemove_ >= 0) {
        hoverRemove_ = -1;
        unsetCursor();
        update();
    }
}

void ContactList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    if (row < 0)
        return;
    // A click anywhere on a row makes it current, so a following Delete key acts on that row.
    current_ = row;
    update();
    if (entries_[row].removable && removeRect(row).contains(pos))
        emit removeRequested(row);
}

void ContactList::keyPressEvent(QKeyEvent* event)
{
    // The base class ignores the key, which lets it reach the parent. This also keeps Down from
    // clamping to count() - 1 = -1.
    if (count() == 0)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Down:
        // With no current row (-1), Down and Up both land on row 0. At either end the row stays
        // put instead of wrapping round.
        current_ = std::min(count() - 1, current_ + 1);
        break;
    case Qt::Key_Up:
        current_ = std::max(0, current_ - 1);
        break;
    case Qt::Key_Delete:
        // On a row that can't be removed the key is swallowed without a signal. Nothing drawn has
        // changed, so this returns before update().
        if (current_ >= 0 && entries_[current_].removable)
            emit removeRequested(current_);
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
    update();
}

bool ContactList::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        // Passing the box to showText makes the tip disappear once the pointer leaves the glyph.
        if (row >= 0 && entries_[row].removable && removeRect(row).contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Eliminar"), this, removeRect(row));
        else
            QToolTip::hideText();
        return true;
    }
    // The first focus picks row 0, so the highlight and the Delete key have a row to work on.
    // Later focus changes keep the current row.
    if (event->type() == QEvent::FocusIn && current_ < 0 && count() > 0)
        current_ = 0;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::event(event);
}

// ---------------------------------------------------------------- recipients

RecipientList::RecipientList(QList<Recipient> recipients, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("recipientList"));
    for (Recipient& r : recipients) {
        Row row;
        // An error wins over a send time when a recipient has both. With neither, the detail stays
        // empty and the row takes no height for it.
        if (!r.error.isEmpty()) {
            row.detail = r.error;
            row.error = true;
        } else if (!r.sentAt.isEmpty()) {
            row.detail = recipientSentText(r.sentAt);
        }
        // Moved only after the error and the send time have been read, since the move may empty r.
        row.recipient = std::move(r);
        rows_.append(std::move(row));
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth() only when the policy carries this flag. The height depends
    // on the width because errors wrap.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int RecipientList::textWidth(int width) const
{
    // One status column serves all rows: the width of this word plus 12 px. If the word measures
    // 60 px, a width of 360 leaves 360 - 18 - 12 - 72 = 258 px of text; the floor of 40 holds in
    // very narrow widgets.
    const int statusW = QFontMetrics(statusFont()).horizontalAdvance(QStringLiteral("Pendiente")) + 12;
    return std::max(40, width - 18 - 12 - statusW);
}

// Each row gets 8 px of padding plus its lines. With line heights of 20 and 16, a row with name,
// number and send time is 8 + 20 + 16 + 16 = 60 px high. paintEvent() must step through the same
// lines in the same order.
int RecipientList::layoutRows(int width, QList<Row>* rows) const
{
    const QFontMetrics tm(titleFont()), sm(smallFont());
    const int textW = textWidth(width);
    int y = 0;
    for (Row& row : *rows) {
        int h = 8 + tm.height();
        if (!row.recipient.numberLine().isEmpty())
            h += sm.height();
        if (!row.detail.isEmpty()) {
            if (row.error) {
                // The 10000 px height lets the text wrap freely while it is measured. Three lines
                // of 16 px give 48, which is then cut to 32.
                const int wrapped = sm.boundingRect(QRect(0, 0, textW, 10000), Qt::TextWordWrap, row.detail).height();
                h += std::min(wrapped, 2 * sm.lineSpacing());
            } else {
                h += sm.height();
            }
        }
        row.top = y;
        row.height = h;
        y += h;
    }
    return y;
}

int RecipientList::heightForWidth(int width) const
{
    // A layout may ask about widths the widget never takes. Measuring a copy keeps the tops and
    // heights in rows_ valid for the width on screen.
    QList<Row> copy = rows_;
    return layoutRows(width, &copy);
}

QSize RecipientList::sizeHint() const
{
    return {360, heightForWidth(360)};
}

void RecipientList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() != laidOutWidth_) {
        laidOutWidth_ = width();
        layoutRows(width(), &rows_);
    }
}

void RecipientList::paintEvent(QPaintEvent* event)
{
    // Drawing needs positions for exactly this width, so it lays the rows out itself if no resize
    // has done so yet.
    if (laidOutWidth_ != width()) {
        laidOutWidth_ = width();
        layoutRows(width(), &rows_);
    }
    const theme::AppTheme& t = theme::currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont title = titleFont(), sub = smallFont(), status = statusFont();
    const QFontMetrics tm(title), sm(sub), stm(status);
    const int textW = textWidth(width());
    // Room for the 18 px icon and a 12 px gap, the same amounts textWidth() subtracts.
    const int left = 18 + 12;
    for (const Row& row : rows_) {
        if (row.top + row.height < event->rect().top() || row.top > event->rect().bottom())
            continue;
        const StatusLook look = statusLook(row.recipient.kind());
        int y = row.top + 4;
        ui::paintIcon(p, look.icon, QRectF(0, y + (tm.height() - 18) / 2.0, 18, 18), look.color);
        p.setFont(title);
        p.setPen(t.colors.onSurface);
        p.drawText(QRect(left, y, textW, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tm.elidedText(row.recipient.shownName(), Qt::ElideRight, textW));
        const QString label = recipientStatusLabel(row.recipient.kind());
        p.setFont(status);
        p.setPen(look.color);
        p.drawText(QRect(width() - stm.horizontalAdvance(label) - 2, y, stm.horizontalAdvance(label) + 2, tm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, label);
        y += tm.height();
        p.setFont(sub);
        const QString number = row.recipient.numberLine();
        if (!number.isEmpty()) {
            p.setPen(t.colors.onSurfaceVariant);
            p.drawText(QRect(left, y, textW, sm.height()), Qt::AlignLeft | Qt::AlignVCenter, number);
            y += sm.height();
        }
        if (!row.detail.isEmpty()) {
            // What is left of the row after the 4 px at its foot. For the 60 px row at top 0, y is
            // 4 + 20 + 16 = 40 here, which leaves 16 px.
            const int h = row.top + row.height - 4 - y;
            p.setPen(row.error ? t.colors.error : t.colors.onSurfaceVariant);
            p.save();
            // Cuts off the lines of a long error beyond the two that layoutRows() reserved. The
            // save and restore keep the clip from reaching the next row.
            p.setClipRect(QRect(left, y, textW, h));
            p.drawText(QRect(left, y, textW, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.detail);
            p.restore();
        }
    }
}

} // namespace qm::broadcast
