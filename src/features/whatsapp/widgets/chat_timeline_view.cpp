/*
 * Draws a chat thread from the bottom up in a scroll area that does its own layout, scrolling and
 * hit testing. The position is a row, anchorRow_, and the distance anchorBottom_ of its bottom
 * edge above the viewport's bottom; the scroll bar is only derived from it. Rows are measured by
 * the delegate when needed and estimated otherwise. Code that moves the position calls normalize()
 * to make it valid, then placePlayers() to move the voice note widgets along. The position is
 * saved by row key before a model reset and restored after it. Mouse input ends as a scroll, a
 * reply swipe, a menu or a click, mostly reported by signals.
 */
#include "features/whatsapp/widgets/chat_timeline_view.h"

#include "core/api_client.h"
#include "features/whatsapp/state/voice_speed.h"
#include "features/whatsapp/widgets/chat_images.h"
#include "features/whatsapp/widgets/chat_timeline_model.h"
#include "features/whatsapp/widgets/message_bubble_delegate.h"
#include "features/whatsapp/widgets/voice_note_player.h"
#include "features/whatsapp/widgets/whatsapp_text_format.h"
#include "shared/media/html_links.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qm::chat {

namespace {
constexpr int kPad = 8;          // above the oldest row and below the newest
constexpr int kEstimate = 64;    // a row not measured yet
// Pixels a press may move on either axis and still count as a click; the seventh makes it a drag.
constexpr int kDragSlop = 6;
} // namespace

ChatTimelineView::ChatTimelineView(ChatTimelineModel* model, QWidget* parent)
    : QAbstractScrollArea(parent)
    , model_(model)
    , delegate_(std::make_unique<MessageBubbleDelegate>(model))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ChatTimelineView::onScrollBarMoved);
    // Has to run before the rows change, since it reads the key of the anchor row from the old
    // ones; threadReplaced then comes once the new rows are complete.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &ChatTimelineView::onThreadAboutToChange);
    connect(model_, &ChatTimelineModel::threadReplaced, this, &ChatTimelineView::onThreadReplaced);
    connect(model_, &QAbstractItemModel::dataChanged, this, &ChatTimelineView::onDataChanged);
    // A changed image is handled like changed data: the heights are dropped and the rows laid out
    // again.
    connect(&ChatImages::instance(), &ChatImages::imageChanged, this, [this] { onDataChanged(); });
    longPress_.setSingleShot(true);
    longPress_.setInterval(500);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        if (!pressed_ || moved_ || swiping_ || !menuAllowed(pressRow_))
            return;
        // Cleared before the signal so that the button release that follows is not taken for a
        // click.
        pressed_ = false;
        emit messageMenuRequested(model_->message(pressRow_), viewport()->mapToGlobal(pressPos_));
    });
    // About 30 repaints a second; refreshAnimation() starts and stops the timer, so it runs only
    // for rows that move.
    animation_.setInterval(33);
    connect(&animation_, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    clock_.start();
    delegate_->setVoiceSpeed(loadVoiceSpeed());
    // Lets the delegate draw a voice note in the state of its live player; nullopt means that the
    // message has none yet.
    delegate_->setPlayerLook([this](const WhatsappMessage& m) -> std::optional<VoiceNoteLook> {
        if (VoiceNotePlayer* p = players_.value(voicePlayerKey(m)))
            return p->look();
        return std::nullopt;
    });
    syncTheme();
}

ChatTimelineView::~ChatTimelineView() = default;

// A null client leaves the delegate's base URL as it was.
void ChatTimelineView::setApiClient(ApiClient* client)
{
    client_ = client;
    if (client)
        delegate_->setBaseUrl(client->baseUrl());
}

ApiClient* ChatTimelineView::apiClient() const
{
    return client_;
}

void ChatTimelineView::syncTheme()
{
    delegate_->setDark(theme::currentTheme().dark());
    invalidateHeights();
}

void ChatTimelineView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        const bool dark = theme::currentTheme().dark();
        // Palette and style events also come without a switch between light and dark; the measured
        // heights are then kept.
        if (dark != delegate_->dark())
            syncTheme();
    }
    QAbstractScrollArea::changeEvent(event);
}

void ChatTimelineView::setHighlightedId(const QString& id)
{
    if (highlightedId_ == id)
        return;
    highlightedId_ = id;
    viewport()->update();
}

// The mean of the heights measured so far: three rows adding up to 300 px give 100 for each
// unmeasured one.
int ChatTimelineView::estimateHeight() const
{
    return knownCount_ > 0 ? int(knownSum_ / knownCount_) : kEstimate;
}

// Measures a row once and remembers it; -1 marks a row not measured yet. A new viewport width or
// row count drops all heights, as text wraps differently or row numbers shift.
int ChatTimelineView::heightOf(int row)
{
    const int width = viewport()->width();
    if (width != heightsWidth_ || int(heights_.size()) != model_->rowCount()) {
        heights_.assign(size_t(model_->rowCount()), -1);
        heightsWidth_ = width;
        knownSum_ = 0;
        knownCount_ = 0;
    }
    int& h = heights_[size_t(row)];
    if (h < 0) {
        h = delegate_->rowHeight(row, width);
        knownSum_ += h;
        ++knownCount_;
    }
    return h;
}

void ChatTimelineView::invalidateHeights()
{
    // No viewport is -1 wide, so the next heightOf() starts afresh. Until then the scroll bar sums
    // see a width mismatch and use estimates.
    heightsWidth_ = -1;
    viewport()->update();
}

// Returns the rows that touch the viewport, from the anchor upwards, measuring them on the way.
// The cast is there because measuring fills the height cache. With a viewport 600 high,
// anchorBottom_ 8 and a first row of 50, row 0 covers y 542 to 592.
std::vector<ChatTimelineView::Visible> ChatTimelineView::visibleRows() const
{
    auto* self = const_cast<ChatTimelineView*>(this);
    std::vector<Visible> out;
    const int rows = model_->rowCount();
    if (rows == 0)
        return out;
    const int H = viewport()->height();
    const int W = viewport()->width();
    int y = H - anchorBottom_;
    for (int r = anchorRow_; r < rows && y > 0; ++r) {
        const int h = self->heightOf(r);
        const int top = y - h;
        // Rows wholly below the viewport and rows of height 0 are left out but still move y.
        if (top < H && h > 0)
            out.push_back({r, QRect(0, top, W, h)});
        y = top;
    }
    y = H - anchorBottom_;
    // Covers newer rows below the anchor. After normalize() it adds nothing, as the anchor is then
    // row 0 or its bottom lies at or beyond the viewport's bottom edge.
    for (int r = anchorRow_ - 1; r >= 0 && y < H; --r) {
        const int h = self->heightOf(r);
        if (h > 0)
            out.push_back({r, QRect(0, y, W, h)});
        y += h;
    }
    return out;
}

// Brings any anchor into one valid form without moving the content, then limits it at both ends.
// Callers may therefore set a rough position, even one far out of range, and leave the correction
// to this method.
void ChatTimelineView::normalize()
{
    const int rows = model_->rowCount();
    if (rows == 0) {
        anchorRow_ = 0;
        anchorBottom_ = kPad;
        return;
    }
    anchorRow_ = std::clamp(anchorRow_, 0, rows - 1);
    // The anchor is the row that holds the viewport's bottom edge.
    while (anchorRow_ < rows - 1 && anchorBottom_ <= -heightOf(anchorRow_)) {
        // The anchor lies wholly below the edge, so the next older row takes over: -130 with a row
        // of 100 becomes -30 on the next row.
        anchorBottom_ += heightOf(anchorRow_);
        ++anchorRow_;
    }
    // The opposite case, a gap under the anchor: 20 with a newer row of 50 becomes -30 on that
    // row.
    while (anchorRow_ > 0 && anchorBottom_ > 0) {
        --anchorRow_;
        anchorBottom_ -= heightOf(anchorRow_);
    }
    // Not past the oldest end: the top row's top stays at or above the padding.
    const int H = viewport()->height();
    // Climbs from the anchor only until a row's top passes the padding, so rows far above are not
    // measured.
    int y = H - anchorBottom_;
    int r = anchorRow_;
    for (; r < rows && y >= kPad; ++r)
        y -= heightOf(r);
    // Reached when the oldest row ends below the padding: the content moves up by the gap. In a
    // thread shorter than the viewport this overshoots, and the newest-end limit that follows puts
    // it back at the bottom, so that limit must come last.
    if (r == rows && y > kPad) {
        anchorBottom_ += y - kPad;
        while (anchorRow_ > 0 && anchorBottom_ > 0) {
            --anchorRow_;
            anchorBottom_ -= heightOf(anchorRow_);
        }
    }
    // Not past the newest end.
    if (anchorRow_ == 0 && anchorBottom_ > kPad)
        anchorBottom_ = kPad;
    updateScrollBar();
}

// Pixels of content below the viewport's bottom edge, 0 at rest. With two newer rows of 50 and
// anchorBottom_ -30 it is 8 + 100 + 30 = 138. Unmeasured rows count with the estimate, so no row
// is measured here.
int ChatTimelineView::distanceFromNewest() const
{
    auto* self = const_cast<ChatTimelineView*>(this);
    qint64 below = 0;
    const int est = estimateHeight();
    for (int r = 0; r < anchorRow_; ++r) {
        const int h = (heightsWidth_ == viewport()->width() && size_t(r) < heights_.size()) ? heights_[size_t(r)] : -1;
        below += h >= 0 ? h : est;
    }
    Q_UNUSED(self);
    return int(kPad + below - anchorBottom_);
}

void ChatTimelineView::updateScrollBar()
{
    const int rows = model_->rowCount();
    const int est = estimateHeight();
    // Starts with the padding at both ends. The sum mixes measured and estimated heights, so the
    // range shifts a little as more rows are measured.
    qint64 total = 2 * kPad;
    for (int r = 0; r < rows; ++r) {
        const int h = (heightsWidth_ == viewport()->width() && size_t(r) < heights_.size()) ? heights_[size_t(r)] : -1;
        total += h >= 0 ? h : est;
    }
    const int max = int(std::max<qint64>(0, total - viewport()->height()));
    // Setting the range or the value can emit valueChanged. Without the flag onScrollBarMoved()
    // would replace the exact anchor with an estimated one and call back into normalize().
    updatingBar_ = true;
    verticalScrollBar()->setRange(0, max);
    verticalScrollBar()->setPageStep(viewport()->height());
    // The bar's maximum is the newest end, so the distance is subtracted from it.
    verticalScrollBar()->setValue(std::clamp(max - distanceFromNewest(), 0, max));
    updatingBar_ = false;
}

void ChatTimelineView::onScrollBarMoved(int value)
{
    if (updatingBar_)
        return;
    // The bar is an estimate: find the row at that distance from the newest end.
    const int target = verticalScrollBar()->maximum() - value;
    const int rows = model_->rowCount();
    const int est = estimateHeight();
    // acc is the distance from the newest end to the bottom of row r. For a target of 138 and
    // heights 50, 50 and 100 it stops at row 2 with acc 108, giving anchorBottom_ -30, the reverse
    // of distanceFromNewest().
    qint64 acc = kPad;
    int r = 0;
    for (; r < rows - 1; ++r) {
        const int h = (heightsWidth_ == viewport()->width() && size_t(r) < heights_.size() && heights_[size_t(r)] >= 0)
                          ? heights_[size_t(r)]
                          : est;
        if (acc + h > target)
            break;
        acc += h;
    }
    anchorRow_ = r;
    anchorBottom_ = int(acc - target);
    normalize();
    placePlayers();
    viewport()->update();
}

// A positive dy moves the content down and brings older rows into view; normalize() stops it at
// either end.
void ChatTimelineView::scrollBy(int dy)
{
    if (dy == 0)
        return;
    anchorBottom_ -= dy;
    normalize();
    placePlayers();
    viewport()->update();
}

// normalize() holds row 0 at kPad at most, so this is true exactly at rest, and for a thread
// shorter than the viewport.
bool ChatTimelineView::atNewestEnd() const
{
    return anchorRow_ == 0 && anchorBottom_ >= kPad;
}

void ChatTimelineView::scrollToNewest()
{
    anchorRow_ = 0;
    anchorBottom_ = kPad;
    normalize();
    placePlayers();
    viewport()->update();
}

bool ChatTimelineView::isRowVisible(int row) const
{
    for (const Visible& v : visibleRows())
        if (v.row == row)
            return v.rect.intersects(viewport()->rect());
    return false;
}

QRect ChatTimelineView::visualRect(int row) const
{
    for (const Visible& v : visibleRows())
        if (v.row == row)
            return v.rect;
    return {};
}

int ChatTimelineView::rowAt(const QPoint& pos) const
{
    for (const Visible& v : visibleRows())
        if (v.rect.contains(pos))
            return v.row;
    return -1;
}

// Glides to a message already on screen and jumps to one that is not. False means that the id has
// no row in the thread.
bool ChatTimelineView::revealMessage(const QString& id)
{
    const int row = model_->rowOfMessage(id);
    if (row < 0)
        return false;
    const int H = viewport()->height();
    const QRect rect = visualRect(row);
    if (!rect.isEmpty() && rect.intersects(viewport()->rect())) {
        // On screen: glide it to the middle.
        const int delta = (H / 2) - rect.center().y();
        if (reveal_)
            reveal_->stop();
        else
            reveal_ = new QVariantAnimation(this);
        // Drops the connection of an earlier glide, whose lambda would otherwise scroll as well
        // with its own count.
        reveal_->disconnect(this);
        reveal_->setDuration(250);
        reveal_->setStartValue(0);
        reveal_->setEndValue(delta);
        reveal_->setEasingCurve(QEasingCurve::InOutCubic);
        // The animation reports the total distance while scrollBy() takes steps, so the part
        // already done is kept: values 40 and then 100 scroll by 40 and 60.
        auto done = std::make_shared<int>(0);
        connect(reveal_, &QVariantAnimation::valueChanged, this, [this, done](const QVariant& v) {
            const int to = v.toInt();
            scrollBy(to - *done);
            *done = to;
        });
        reveal_->start();
        return true;
    }
    anchorRow_ = row;
    // The same space above and below: a row of 100 in a viewport of 600 gets 250 under it. Near
    // either end normalize() moves it off the middle.
    anchorBottom_ = (H - heightOf(row)) / 2;
    normalize();
    placePlayers();
    viewport()->update();
    return true;
}

// Remembers the position by key, as row numbers mean nothing once the rows are replaced.
void ChatTimelineView::onThreadAboutToChange()
{
    keptAtNewest_ = atNewestEnd();
    keptKey_ = model_->rowCount() > anchorRow_ ? model_->itemKey(anchorRow_) : QString();
    keptBottom_ = anchorBottom_;
}

void ChatTimelineView::onThreadReplaced()
{
    // The row count may be the same as before, so the old heights have to be dropped explicitly.
    heightsWidth_ = -1;
    heights_.clear();
    // A view resting at the newest end stays there, so an arriving message shows at once;
    // otherwise the row being read keeps its place.
    if (keptAtNewest_ || keptKey_.isEmpty()) {
        anchorRow_ = 0;
        anchorBottom_ = kPad;
    } else {
        const int row = model_->rowOfKey(keptKey_);
        if (row >= 0) {
            anchorRow_ = row;
            anchorBottom_ = keptBottom_;
        } else {
            // The row went with the older pages a refetch dropped: the oldest end left.
            anchorRow_ = model_->rowCount() - 1;
            // Far below on purpose: normalize() finds the whole gap above the top row and pulls
            // that row up to the padding.
            anchorBottom_ = -1000000;
        }
    }
    // Players of messages that went are let go.
    QSet<QString> ids;
    for (int r = 0; r < model_->itemCount(); ++r)
        if (model_->item(r).kind == TimelineItem::Kind::message)
            ids.insert(voicePlayerKey(model_->message(r)));
    for (auto it = players_.begin(); it != players_.end();) {
        if (!ids.contains(it.key())) {
            // Deferred deletion keeps the player alive until control is back in the event loop, in
            // case one of its own signals led here.
            it.value()->deleteLater();
            it = players_.erase(it);
        } else {
            ++it;
        }
    }
    // Press and swipe refer to row numbers of the old thread, so a gesture in progress is dropped,
    // not applied to another message.
    swipeRow_ = -1;
    swipeOffset_ = 0;
    swiping_ = false;
    pressed_ = false;
    normalize();
    placePlayers();
    refreshAnimation();
    viewport()->update();
}

// Any change drops all heights, as the changed rows are not passed on. The anchor's bottom edge
// holds its place while rows above it grow or shrink.
void ChatTimelineView::onDataChanged()
{
    heightsWidth_ = -1;
    normalize();
    placePlayers();
    refreshAnimation();
    viewport()->update();
}

// Lays each player widget over the audio part of its row. It must run after each change of
// position or height, because the widgets do not scroll with the painted rows.
void ChatTimelineView::placePlayers()
{
    if (players_.isEmpty())
        return;
    QSet<QString> shown;
    for (const Visible& v : visibleRows()) {
        if (v.row >= model_->itemCount() || model_->item(v.row).kind != TimelineItem::Kind::message)
            continue;
        const WhatsappMessage& m = model_->message(v.row);
        const QString id = voicePlayerKey(m);
        VoiceNotePlayer* p = players_.value(id);
        // Of two rows with one id, the player sits in the first.
        if (!p || (!model_->item(v.row).keyed && !m.id.isEmpty()) || shown.contains(id))
            continue;
        QRect r = delegate_->audioRect(v.row, v.rect);
        // Follows the bubble while it is dragged for a reply; paintEvent() shifts the painted row
        // by the same amount.
        if (v.row == swipeRow_)
            r.translate(int(swipeOffset_), 0);
        p->setGeometry(r);
        p->show();
        shown.insert(id);
    }
    // Players whose row is out of view are hidden, not deleted, and are shown again when the row
    // returns.
    for (auto it = players_.cbegin(); it != players_.cend(); ++it)
        if (!shown.contains(it.key()))
            it.value()->hide();
}

// Runs the repaint timer only while a visible row animates, so a still thread causes no repaints.
void ChatTimelineView::refreshAnimation()
{
    bool spin = false;
    for (const Visible& v : visibleRows())
        if (delegate_->animates(v.row, v.rect.width())) {
            spin = true;
            break;
        }
    if (spin && !animation_.isActive())
        animation_.start();
    else if (!spin && animation_.isActive())
        animation_.stop();
}

// Creates the player on the first press, and only for audio with a URL; later presses reach the
// same player through its key.
void ChatTimelineView::pressPlayer(int row)
{
    if (row < 0 || row >= model_->itemCount() || model_->item(row).kind != TimelineItem::Kind::message)
        return;
    const WhatsappMessage& m = model_->message(row);
    if (m.mediaType != MessageMediaType::Audio || !m.mediaUrl || m.mediaUrl->isEmpty())
        return;
    const QString key = voicePlayerKey(m);
    VoiceNotePlayer* p = players_.value(key);
    if (!p) {
        p = new VoiceNotePlayer(client_, m, delegate_->mediaUrl(m.mediaUrl), delegate_->dark(), viewport());
        players_.insert(key, p);
        // A player that changes size changes its row's height, so the rows are measured again.
        connect(p, &VoiceNotePlayer::sizeChanged, this, [this] { onDataChanged(); });
        placePlayers();
    }
    p->press();
}

void ChatTimelineView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    // The fraction of the current second as a share of a full turn: 1250 ms gives 0.25.
    const qreal turn = std::fmod(double(clock_.elapsed()) / 1000.0, 1.0);
    const theme::AppTheme& t = theme::currentTheme();
    for (const Visible& v : visibleRows()) {
        RowPaintState st;
        st.spinnerTurn = turn;
        const bool isMessage = v.row < model_->itemCount() && model_->item(v.row).kind == TimelineItem::Kind::message;
        if (isMessage) {
            const WhatsappMessage& m = model_->message(v.row);
            // The check for an empty id matters: without it, messages that have no id would all be
            // highlighted when nothing is.
            st.highlighted = !highlightedId_.isEmpty() && m.id == highlightedId_;
            // The same rule as in placePlayers(), so a second row with the same id is not painted
            // as if the player sat on it.
            st.playerShown = players_.contains(voicePlayerKey(m)) && (model_->item(v.row).keyed || m.id.isEmpty());
        }
        QRect rect = v.rect;
        if (v.row == swipeRow_ && swipeOffset_ > 0) {
            // The reply icon fades in behind the bubble as it moves right.
            const qreal opacity = std::clamp(swipeOffset_ / kSwipeTrigger, 0.0, 1.0);
            p.save();
            p.setOpacity(opacity);
            p.setRenderHint(QPainter::Antialiasing);
            const QPointF c(12 + 14, rect.center().y());
            QColor bg = t.colors.surfaceContainerHighest.isValid() ? t.colors.surfaceContainerHighest : t.colors.surface;
            p.setPen(Qt::NoPen);
            p.setBrush(bg);
            p.drawEllipse(c, 14, 14);
            ui::paintIcon(p, ui::Icon::reply, QRectF(c.x() - 8, c.y() - 8, 16, 16), t.colors.primary);
            p.restore();
            // Shifted only after the icon is drawn, so the icon stays in place while the bubble
            // moves away from it.
            rect.translate(int(swipeOffset_), 0);
        }
        delegate_->paint(p, v.row, rect, st);
    }
}

void ChatTimelineView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width makes heightOf() measure again; the anchor keeps the content fixed to the bottom
    // edge.
    normalize();
    placePlayers();
}

void ChatTimelineView::wheelEvent(QWheelEvent* event)
{
    // Touchpads may report exact pixels; a plain wheel reports none there, and its angle is used.
    int dy = event->pixelDelta().y();
    if (dy == 0)
        dy = event->angleDelta().y() * 40 / 40;  // 120 per notch: three steps of 40
    scrollBy(dy);
    refreshAnimation();
    event->accept();
}

// Like menuAllowed(), but a read-only chat refuses it as well. A reply needs a message that has an
// id and is not deleted.
bool ChatTimelineView::swipeAllowed(int row) const
{
    if (readOnly_ || row < 0 || row >= model_->itemCount() || model_->item(row).kind != TimelineItem::Kind::message)
        return false;
    const WhatsappMessage& m = model_->message(row);
    return !m.deleted && !m.id.isEmpty();
}

bool ChatTimelineView::menuAllowed(int row) const
{
    if (row < 0 || row >= model_->itemCount() || model_->item(row).kind != TimelineItem::Kind::message)
        return false;
    const WhatsappMessage& m = model_->message(row);
    return !m.deleted && !m.id.isEmpty();
}

void ChatTimelineView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    pressPos_ = event->position().toPoint();
    pressRow_ = rowAt(pressPos_);
    pressed_ = true;
    moved_ = false;
    swiping_ = false;
    // The timer starts only on a row that can open a menu; its handler checks again, since the
    // press may have changed by then.
    if (menuAllowed(pressRow_))
        longPress_.start();
    event->accept();
}

void ChatTimelineView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint d = pos - pressPos_;
        // Decided once per press, when the slop is passed: a mainly horizontal drag on an allowed
        // row is a swipe, all else scrolls. It does not switch later, even if the direction
        // changes.
        if (!moved_ && (std::abs(d.x()) > kDragSlop || std::abs(d.y()) > kDragSlop)) {
            moved_ = true;
            longPress_.stop();
            swiping_ = std::abs(d.x()) > std::abs(d.y()) && swipeAllowed(pressRow_);
            if (swiping_)
                swipeRow_ = pressRow_;
        }
        if (swiping_) {
            // Only a drag to the right shows; the haptic tick on arming is a no-op here.
            swipeOffset_ = std::clamp(qreal(d.x()), 0.0, kSwipeMax);
            // Recomputed on each move, so dragging back below the trigger disarms the reply.
            armed_ = swipeOffset_ >= kSwipeTrigger;
            placePlayers();
            viewport()->update();
        } else if (moved_) {
            // A vertical drag scrolls, as on a touch screen.
            scrollBy(pos.y() - pressPos_.y());
            // The next move then scrolls only by its own step. A swipe leaves pressPos_ alone, as
            // its offset is measured from the press.
            pressPos_ = pos;
        }
        event->accept();
        return;
    }
    const int row = rowAt(pos);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (row >= 0) {
        const BubbleHit hit = delegate_->hitTest(row, visualRect(row), pos);
        // The hand appears over parts that react to a click, except audio; empty space and the
        // plain bubble keep the arrow.
        if (hit.kind != BubbleHit::Kind::none && hit.kind != BubbleHit::Kind::bubble && hit.kind != BubbleHit::Kind::audio)
            shape = Qt::PointingHandCursor;
    }
    viewport()->setCursor(shape);
}

void ChatTimelineView::endSwipe(bool reply)
{
    // The row and the armed flag are copied and the state is cleared before the signal, so a slot
    // that replaces the thread or repaints meets no half-finished swipe.
    const int row = swipeRow_;
    swiping_ = false;
    swipeRow_ = -1;
    swipeOffset_ = 0;
    const bool wasArmed = armed_;
    armed_ = false;
    placePlayers();
    viewport()->update();
    if (reply && wasArmed && swipeAllowed(row))
        emit replyRequested(model_->message(row));
}

void ChatTimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    longPress_.stop();
    // A long press has already cleared pressed_, so the release after its menu ends here and does
    // not click.
    if (event->button() != Qt::LeftButton || !pressed_) {
        pressed_ = false;
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    if (swiping_) {
        endSwipe(true);
    } else if (!moved_) {
        const int row = rowAt(event->position().toPoint());
        // Press and release must hit the same row, as the rows may have moved under a still
        // pointer.
        if (row >= 0 && row == pressRow_)
            click(row, event->position().toPoint());
    }
    event->accept();
}

// Maps the part of the row that was hit to an action or a signal. The row kind is checked before
// message() or pending() is called, because each reads its own list through the item's index.
void ChatTimelineView::click(int row, const QPoint& pos)
{
    const BubbleHit hit = delegate_->hitTest(row, visualRect(row), pos);
    const bool isMessage = row < model_->itemCount() && model_->item(row).kind == TimelineItem::Kind::message;
    const bool isPending = row < model_->itemCount() && model_->item(row).kind == TimelineItem::Kind::pending;
    switch (hit.kind) {
    case BubbleHit::Kind::none:
    case BubbleHit::Kind::bubble:
        break;
    case BubbleHit::Kind::link:
        openLink(hit.link);
        break;
    case BubbleHit::Kind::quote:
        if (isMessage && model_->message(row).stanzaId)
            emit quoteTapped(*model_->message(row).stanzaId);
        break;
    case BubbleHit::Kind::image:
    case BubbleHit::Kind::sticker:
        if (isMessage) {
            const WhatsappMessage& m = model_->message(row);
            const QUrl url = delegate_->mediaUrl(m.mediaUrl);
            if (!url.isValid() || url.isEmpty())
                break;
            // The old failure is forgotten first and then the picture is requested anew; the
            // viewer does not open on this click.
            if (ChatImages::instance().state(url) == ChatImages::State::failed) {
                // A picture that failed is asked again by a click on its card.
                ChatImages::instance().forget(url);
                ChatImages::instance().request(url);
                break;
            }
            // A sticker opens with its URL alone, without caption, id or type.
            if (hit.kind == BubbleHit::Kind::sticker)
                emit imageOpenRequested(url, {}, {}, {});
            else
                emit imageOpenRequested(url, m.caption.value_or(QString()), m.id, m.mimetype.value_or(QString()));
        }
        break;
    case BubbleHit::Kind::video:
    case BubbleHit::Kind::document:
        if (isMessage)
            emit mediaOpenRequested(model_->message(row));
        break;
    case BubbleHit::Kind::failure:
        if (isMessage)
            emit failureDetailRequested(model_->message(row).error.value_or(QString()).trimmed());
        break;
    case BubbleHit::Kind::retry:
        if (isPending)
            emit retryRequested(model_->pending(row));
        break;
    case BubbleHit::Kind::discard:
        if (isPending)
            emit discardRequested(model_->pending(row));
        break;
    case BubbleHit::Kind::loadOlder:
        emit loadOlderRequested();
        break;
    case BubbleHit::Kind::audio: {
        if (!isMessage)
            break;
        // Repeats the geometry of a voice note without a player, to tell whether the click met the
        // play button or the speed chip.
        const VoiceNoteLook look = delegate_->idleLook(model_->message(row));
        const VoiceNoteGeometry g = voiceNoteGeometry(hit.rect, look);
        if (g.button.contains(pos)) {
            // The chip's target is 4 px larger on each side, and it reacts only if the note has a
            // URL.
            pressPlayer(row);
        } else if (look.hasUrl && g.chip.adjusted(-4, -4, 4, 4).contains(pos)) {
            // Before any player exists the chip still cycles the one speed of all voice notes.
            delegate_->setVoiceSpeed(nextVoiceSpeed(look.speed));
            storeVoiceSpeed(delegate_->voiceSpeed());
            onDataChanged();
        }
        break;
    }
    }
}

void ChatTimelineView::openLink(const QString& href)
{
    // Only web addresses are launched; anything else written in a message is just shown.
    const std::optional<QUrl> target = whatsappLinkTarget(href);
    if (target)
        openHtmlUrl(target->toString());
}

void ChatTimelineView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key asks for the message in the middle of the view.
    const QPoint pos = event->reason() == QContextMenuEvent::Mouse ? event->pos() : viewport()->rect().center();
    const int row = rowAt(pos);
    if (menuAllowed(row)) {
        const QPoint global = event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : viewport()->mapToGlobal(pos);
        emit messageMenuRequested(model_->message(row), global);
        event->accept();
    }
}

void ChatTimelineView::keyPressEvent(QKeyEvent* event)
{
    // A page keeps 40 px of the previous view: a viewport of 600 moves by 560. Very low viewports
    // still move by 40.
    const int page = std::max(40, viewport()->height() - 40);
    switch (event->key()) {
    case Qt::Key_Up: scrollBy(40); break;
    case Qt::Key_Down: scrollBy(-40); break;
    case Qt::Key_PageUp: scrollBy(page); break;
    case Qt::Key_PageDown: scrollBy(-page); break;
    case Qt::Key_End: scrollToNewest(); break;
    case Qt::Key_Home:
        anchorRow_ = model_->rowCount() - 1;
        // Out of range on purpose, as after a lost anchor: normalize() turns it into the top row
        // resting at the upper padding.
        anchorBottom_ = -1000000;
        normalize();
        placePlayers();
        viewport()->update();
        break;
    default:
        // Keys not handled here go to the base class, and the early return leaves the event's
        // acceptance to it.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    refreshAnimation();
    event->accept();
}

void ChatTimelineView::leaveEvent(QEvent* event)
{
    // Clears the hand cursor that hovering may have left on the viewport.
    viewport()->unsetCursor();
    QAbstractScrollArea::leaveEvent(event);
}

} // namespace qm::chat
