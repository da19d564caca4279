/*
 * Draws the chat list from a flat model with an optional "new chat" row first, then the chats,
 * then an optional spinner row. The owner feeds the model through its setters; each one returns
 * early when nothing changed and otherwise resets the model or repaints the rows. The delegate
 * paints straight from the model, and painting a chat is also what first asks for its picture. The
 * view turns mouse, keyboard and context menu input into rowActivated and rowLongPressed, and its
 * own painting into nearEnd.
 */
#include "features/whatsapp/widgets/chat_list_view.h"

#include "features/whatsapp/state/chat_identity.h"
#include "features/whatsapp/state/chat_info_rules.h"
#include "features/whatsapp/state/chat_list_rules.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace qm {

namespace {

// The chat list's own marks: WhatsApp's green for times and badges of unread chats.
QColor accent(bool dark) { return QColor::fromRgba(dark ? 0xFF21C063 : 0xFF1FA855); }
QColor badgeInk(bool dark) { return dark ? QColor::fromRgba(0xFF111B21) : QColor(Qt::white); }

} // namespace

// ---------------------------------------------------------------- model

void ChatListModel::setContent(std::optional<QString> newChatDigits, QList<WhatsappChat> rows, bool loadMore)
{
    // An unchanged list must not reset the model, because a reset makes the view drop its current
    // row.
    if (newChatDigits == digits_ && loadMore == loadMore_ && rows == rows_)
        return;
    beginResetModel();
    digits_ = std::move(newChatDigits);
    rows_ = std::move(rows);
    loadMore_ = loadMore;
    rowIndex_.clear();
    rowIndex_.reserve(rows_.size());
    // The index holds view rows, not positions in rows_. With a new chat row, the chats A and B
    // map to 1 and 2; without it, to 0 and 1.
    const int first = digits_ ? 1 : 0;
    for (int i = 0; i < rows_.size(); ++i)
        rowIndex_.insert(rows_[i].rowKey(), first + i);
    endResetModel();
}

void ChatListModel::setLineContext(std::optional<QString> fallbackSessionId, bool unified)
{
    if (fallbackSessionId == fallbackSession_ && unified == unified_)
        return;
    fallbackSession_ = std::move(fallbackSessionId);
    unified_ = unified;
    // Which session a chat belongs to and whether its session chip shows both depend on these
    // values, so every row is repainted.
    repaintAll();
}

void ChatListModel::setMuted(QSet<QString> rowKeys)
{
    if (rowKeys == muted_)
        return;
    muted_ = std::move(rowKeys);
    repaintAll();
}

void ChatListModel::setSelectedKey(std::optional<QString> rowKey)
{
    if (rowKey == selected_)
        return;
    selected_ = std::move(rowKey);
    repaintAll();
}

void ChatListModel::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    // Only the new chat row shows the busy state, and when present it is row 0.
    if (digits_)
        emit dataChanged(index(0), index(0));
}

void ChatListModel::repaintAll()
{
    // An empty model has no valid index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

ChatListModel::Kind ChatListModel::kindAt(int row) const
{
    if (digits_ && row == 0)
        return Kind::newChat;
    // Whatever is neither the new chat row nor a chat counts as loadMore, even a row out of range.
    // Callers pass rows below rowCount() or, as data() does, test chatAt() too.
    return chatAt(row) ? Kind::chat : Kind::loadMore;
}

const WhatsappChat* ChatListModel::chatAt(int row) const
{
    const int i = row - (digits_ ? 1 : 0);
    // The pointer leads into rows_ and is good only until the next setContent().
    return i >= 0 && i < rows_.size() ? &rows_[i] : nullptr;
}

int ChatListModel::rowOf(const QString& rowKey) const
{
    return rowIndex_.value(rowKey, -1);
}

std::optional<QString> ChatListModel::sessionOf(const WhatsappChat& chat) const
{
    if (chat.sessionId)
        return chat.sessionId;
    // In the unified list a chat without a session of its own gets none, since no single line can
    // stand in for it.
    return unified_ ? std::nullopt : fallbackSession_;
}

QString ChatListModel::timeText(const WhatsappChat& chat) const
{
    if (chat.conversationTimestamp <= 0)
        return {};
    // now_ replaces the system clock when it is set.
    return formatChatTimestamp(chat.conversationTimestamp, now_ ? now_() : QDateTime::currentDateTime());
}

QPixmap ChatListModel::pictureOf(const WhatsappChat& chat) const
{
    const QString key = chat.rowKey();
    // Each row key is asked for once in the model's life, and only if a callback is set; without
    // one the key stays unasked, so a later callback still gets its turn. The key is marked before
    // the call, so a repaint during it cannot ask again. A callback that answers at once through
    // setPicture() has its picture returned just below.
    if (!asked_.contains(key) && requestPicture_) {
        asked_.insert(key);
        requestPicture_(sessionOf(chat).value_or(QString()), chat.jid, key);
    }
    return pictures_.value(key);
}

void ChatListModel::setPicture(const QString& rowKey, const QPixmap& picture)
{
    // A null picture is dropped and the row keeps its initials.
    if (picture.isNull())
        return;
    // Stored even when the chat is not in the list now, so the picture is there if the row comes
    // back.
    pictures_.insert(rowKey, picture);
    const int row = rowOf(rowKey);
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

int ChatListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : int(rows_.size()) + (digits_ ? 1 : 0) + (loadMore_ ? 1 : 0);
}

QVariant ChatListModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (kindAt(row) == Kind::newChat) {
        if (role == Qt::DisplayRole || role == NameRole)
            return QStringLiteral("Escribir a +") + *digits_;
        if (role == PreviewRole)
            return QStringLiteral("Nueva conversación");
        return {};
    }
    const WhatsappChat* c = chatAt(row);
    // The spinner row carries no data for any role.
    if (!c)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return c->displayName;
    case Qt::AccessibleTextRole: return c->displayName;
    case RowKeyRole: return c->rowKey();
    case PreviewRole: return c->lastMessage && !c->lastMessage->isEmpty() ? *c->lastMessage : jidShownAsNumber(c->jid);
    // An empty QVariant, not "0", stands for no badge.
    case BadgeRole: return c->unreadCount > 0 ? QVariant(QString::number(c->unreadCount)) : QVariant();
    case SessionChipRole: return unified_ && c->sessionLabel ? QVariant(*c->sessionLabel) : QVariant();
    case TimeRole: return timeText(*c);
    default: return {};
    }
}

// ---------------------------------------------------------------- delegate

QSize ChatRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Every row (the spinner too) is as tall, so the view lays out 10,000 rows without asking each.
    return {1, rowHeight};
}

namespace {

// A small rounded chip at x on the title line; its width.
int paintChip(QPainter& p, const QString& text, int x, int centerY, int maxWidth, const QFont& font, const QColor& fill,
              const QColor& ink)
{
    const QFontMetrics fm(font);
    // The 12 pixels are the padding, 6 on each side. Room of 12 or less leaves no space for text,
    // so nothing is drawn and the width returned is 0.
    const int width = std::min(maxWidth, ui::textWidth(font, text) + 12);
    if (width <= 12)
        return 0;
    const QRectF box(x, centerY - 9, width, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 9, 9);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignCenter, fm.elidedText(text, Qt::ElideRight, width - 12));
    return width;
}

void paintAvatar(QPainter& p, const QRect& box, const QPixmap& picture, const QString& name, const QFont& base)
{
    QPainterPath clip;
    clip.addEllipse(QRectF(box));
    if (!picture.isNull()) {
        p.save();
        // The clip cuts the picture to a circle, and save() and restore() keep it from affecting
        // the rest of the row.
        p.setClipPath(clip);
        p.drawPixmap(box, picture);
        p.restore();
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(UserAvatar::paletteColor(name));
    p.drawEllipse(QRectF(box));
    QFont f = base;
    // Two fifths of the height: 16 pixels for the 40 pixel avatar.
    f.setPixelSize(box.height() * 2 / 5);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, UserAvatar::initials(name));
}

void paintSpinner(QPainter& p, const QRect& r, const QColor& color)
{
    const QRectF box(r.center().x() - 10, r.center().y() - 10, 20, 20);
    p.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The arc turns with the clock, so successive repaints show it moving.
    const int start = int((QTime::currentTime().msecsSinceStartOfDay() / 3) % 360) * 16;
    // drawArc() counts in sixteenths of a degree, and a negative start makes the turn clockwise.
    // One turn takes 360 * 3 = 1080 ms: at 540 ms the start is 180 degrees, passed as -2880.
    p.drawArc(box, -start, 270 * 16);
}

} // namespace

void ChatRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cast requires an index that comes straight from a ChatListModel. A proxy model between
    // the two would break it.
    const auto* model = static_cast<const ChatListModel*>(index.model());
    const theme::AppTheme& t = theme::currentTheme();
    const theme::ColorScheme& c = t.colors;
    const bool dark = t.dark();
    const QRect r = option.rect;
    // Each way out of this method has to call restore(), or the painter's state leaks into the
    // next row.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const ChatListModel::Kind kind = model->kindAt(index.row());
    const WhatsappChat* chat = model->chatAt(index.row());
    QColor fill = c.surface;
    if (chat && model->isSelected(*chat))
        fill = c.surfaceContainerHighest;
    p->fillRect(r, fill);
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(r, theme::withAlpha(c.onSurface, 0.04));
    if (option.state & QStyle::State_HasFocus)
        p->fillRect(QRect(r.left(), r.top(), 3, r.height()), c.primary);
    if (kind == ChatListModel::Kind::loadMore) {
        paintSpinner(*p, r, c.primary);
        p->restore();
        return;
    }

    const QRect avatar(r.left() + 16, r.top() + (r.height() - 40) / 2, 40, 40);
    // QRect::right() is the last pixel inside, hence the + 1. In a row starting at 0 the avatar
    // covers 16 to 55 and the text begins at 68.
    const int x = avatar.right() + 1 + 12;
    const int right = r.right() - 16;
    const int titleY = r.top() + 25;
    const int subtitleY = r.top() + 49;
    // The theme's sizes in the list's family (the chat typography).
    const auto inListFamily = [&option](QFont f) {
        f.setFamilies(option.font.families());
        return f;
    };
    QFont nameFont = inListFamily(t.font(theme::TextRole::bodyLarge));
    QFont previewFont = inListFamily(t.font(theme::TextRole::bodyMedium));
    QFont smallFont = inListFamily(t.font(theme::TextRole::labelSmall));

    if (kind == ChatListModel::Kind::newChat) {
        p->setPen(Qt::NoPen);
        p->setBrush(c.primaryContainer);
        p->drawEllipse(QRectF(avatar));
        ui::paintIcon(*p, ui::Icon::personAdd, QRectF(avatar).adjusted(9, 9, -9, -9), c.onPrimaryContainer);
        const QRect trailing(right - 18, r.center().y() - 9, 18, 18);
        if (model->busy())
            paintSpinner(*p, trailing, c.primary);
        else
            ui::paintIcon(*p, ui::Icon::chevronRight, QRectF(trailing), c.onSurfaceVariant);
        // In a row 400 pixels wide, right is 383 and the trailing icon starts at 365, which leaves
        // 365 - 8 - 68 = 289 for the text.
        const int width = trailing.left() - 8 - x;
        p->setFont(nameFont);
        p->setPen(c.onSurface);
        p->drawText(QRect(x, titleY - 11, width, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont).elidedText(index.data(ChatListModel::NameRole).toString(), Qt::ElideRight, width));
        p->setFont(previewFont);
        p->setPen(c.onSurfaceVariant);
        p->drawText(QRect(x, subtitleY - 10, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("Nueva conversación"));
        p->setPen(QPen(c.outlineVariant, 1));
        p->drawLine(QPoint(r.left(), r.bottom()), QPoint(r.right(), r.bottom()));
        p->restore();
        return;
    }

    // chat is not null from here on, because the two kinds without a chat have returned above.
    const bool unread = chat->unreadCount > 0;
    paintAvatar(*p, avatar, model->pictureOf(*chat), chat->displayName, option.font);

    // Title line: name, chips, mute mark, time at the end.
    const int lineWidth = right - x;
    const QString time = model->timeText(*chat);
    QFont timeFont = inListFamily(t.font(theme::TextRole::bodySmall));
    const int timeWidth = time.isEmpty() ? 0 : QFontMetrics(timeFont).horizontalAdvance(time);
    if (!time.isEmpty()) {
        p->setFont(timeFont);
        p->setPen(unread ? accent(dark) : c.onSurfaceVariant);
        p->drawText(QRect(right - timeWidth, titleY - 10, timeWidth, 20), Qt::AlignRight | Qt::AlignVCenter, time);
    }
    // The title may use the space up to here. With right at 383 and a time 32 pixels wide, end is
    // 383 - 40 = 343; with no time it is 383.
    int end = right - (timeWidth > 0 ? timeWidth + 8 : 0);
    const QColor chipFill = theme::withAlpha(c.onSurface, dark ? 0.14 : 0.08);
    // The chips take their room first; the name gets what is left (at least 40).
    const bool muted = model->isMuted(*chat);
    const QString label = index.data(ChatListModel::SessionChipRole).toString();
    const QFontMetrics sm(smallFont);
    // 12 is the chip's inner padding as in paintChip(), and 6 the gap beside it. These sums have
    // to match what is painted below, or the name gets the wrong room.
    const int groupWidth = chat->isGroup ? sm.horizontalAdvance(QStringLiteral("Grupo")) + 12 + 6 : 0;
    // The session chip may take at most 45 percent of the line: 141 pixels when lineWidth is 315.
    const int labelCap = int(lineWidth * 0.45);
    const int labelWidth = label.isEmpty() ? 0 : std::min(labelCap, ui::textWidth(smallFont, label) + 12) + 6;
    const int muteWidth = muted ? 16 + 6 : 0;
    // Set before the metrics are made, because bold text is wider and the name is measured and
    // drawn with the same font.
    nameFont.setBold(unread);
    const QFontMetrics nm(nameFont);
    // The minimum of 40 can claim more than is left in a narrow row. The chips then shrink or
    // vanish through their limits below, and the mute mark is left out if it would pass end.
    const int nameRoom = std::max(40, end - x - groupWidth - labelWidth - muteWidth);
    const QString name = nm.elidedText(chat->displayName, Qt::ElideRight, nameRoom);
    p->setFont(nameFont);
    p->setPen(c.onSurface);
    p->drawText(QRect(x, titleY - 11, nameRoom, 22), Qt::AlignLeft | Qt::AlignVCenter, name);
    // The chips follow the width the name really takes, so after a short name they sit right
    // beside it and not at the end of nameRoom.
    int cx = x + nm.horizontalAdvance(name) + 6;
    if (chat->isGroup)
        cx += paintChip(*p, QStringLiteral("Grupo"), cx, titleY, std::max(0, end - cx), smallFont, chipFill, c.onSurfaceVariant) + 6;
    if (!label.isEmpty())
        cx += paintChip(*p, label, cx, titleY, std::min(labelCap, std::max(0, end - cx)), smallFont,
                        theme::withAlpha(c.primary, 0.12), c.primary) + 6;
    if (muted && cx + 16 <= end)
        ui::paintIcon(*p, ui::Icon::notificationsOff, QRectF(cx, titleY - 8, 16, 16), c.onSurfaceVariant);

    // Subtitle line: the preview and the unread badge.
    int previewEnd = right;
    if (unread) {
        QFont badgeFont = smallFont;
        const QString count = QString::number(chat->unreadCount);
        // The minimum equals the badge's height, so a single digit gives a circle. A count 20
        // pixels wide gives 32.
        const int w = std::max(20, QFontMetrics(badgeFont).horizontalAdvance(count) + 12);
        const QRectF badge(right - w, subtitleY - 10, w, 20);
        p->setPen(Qt::NoPen);
        p->setBrush(accent(dark));
        p->drawRoundedRect(badge, 10, 10);
        p->setFont(badgeFont);
        p->setPen(badgeInk(dark));
        p->drawText(badge, Qt::AlignCenter, count);
        previewEnd = int(badge.left()) - 8;
    }
    p->setFont(previewFont);
    p->setPen(unread ? c.onSurface : c.onSurfaceVariant);
    // simplified() turns line breaks and runs of spaces into single spaces, so a message of
    // several lines fits on this one.
    const QString preview = index.data(ChatListModel::PreviewRole).toString().simplified();
    p->drawText(QRect(x, subtitleY - 10, previewEnd - x, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(previewFont).elidedText(preview, Qt::ElideRight, previewEnd - x));
    p->setPen(QPen(c.outlineVariant, 1));
    // Between chats the divider starts under the text, while the new chat row has one across its
    // full width.
    p->drawLine(QPoint(x, r.bottom()), QPoint(r.right(), r.bottom()));
    p->restore();
}

// ---------------------------------------------------------------- view

ChatListView::ChatListView(QWidget* parent) : QListView(parent), model_(new ChatListModel(this))
{
    setModel(model_);
    setItemDelegate(new ChatRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and reuse its size, which holds because sizeHint() is the same
    // for each row.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate's hover tint needs moves reported without a button held.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(QStringLiteral("Chats"));
    press_.setSingleShot(true);
    press_.setInterval(longPressMs);
    connect(&press_, &QTimer::timeout, this, [this] {
        // A second button pressed during the wait clears pressedRow_ without stopping the timer,
        // so the timeout has to check it.
        if (pressedRow_ < 0)
            return;
        // Tells the coming release that this press is used up, so the chat is not opened as well.
        longPressed_ = true;
        emit rowLongPressed(pressedRow_);
    });
}

void ChatListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void ChatListView::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so the current row and the selection are up to date before any
    // signal of this view.
    QListView::mousePressEvent(event);
    longPressed_ = false;
    pressedRow_ = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    pressedRow_ = index.row();
    press_.start();
}

void ChatListView::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    // Leaving the row ends both the long press and the click, and coming back does not revive
    // them. Movement within the row changes nothing. Off the rows, indexAt() gives row -1, which
    // counts as leaving.
    if (pressedRow_ >= 0 && indexAt(event->position().toPoint()).row() != pressedRow_) {
        press_.stop();
        pressedRow_ = -1;
    }
}

void ChatListView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    press_.stop();
    // Copied and cleared before the signal, so the press is already over when a slot runs.
    const int pressed = pressedRow_;
    pressedRow_ = -1;
    if (event->button() != Qt::LeftButton || longPressed_ || pressed < 0)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.row() == pressed)
        emit rowActivated(pressed);
}

void ChatListView::contextMenuEvent(QContextMenuEvent* event)
{
    // The keyboard's menu key has no meaningful position, so the current row is used. Both ways
    // share rowLongPressed with the long press.
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (index.isValid())
        emit rowLongPressed(index.row());
}

void ChatListView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!model_->loadMore())
        return;
    // Looks up the row at the bottom edge of the viewport. No row there means the list ends above
    // it, so its last row is showing.
    const QModelIndex last = indexAt(QPoint(1, viewport()->height() - 1));
    const int lastShown = last.isValid() ? last.row() : model_->rowCount() - 1;
    // Checked on every paint, so nearEnd repeats while the end stays near and a receiver has to
    // cope with repeats. With 50 chats and the spinner row, rowCount() is 51 and the signal starts
    // once row 50 - loadAheadRows shows.
    if (lastShown >= model_->rowCount() - 1 - loadAheadRows)
        emit nearEnd();
}

} // namespace qm
