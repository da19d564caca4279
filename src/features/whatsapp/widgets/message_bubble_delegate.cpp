/*
 * Lays out and paints the rows of a chat thread: messages, sends in progress, date labels and the
 * top row. A row is first built into a Layout, a list of simple blocks with rectangles counted
 * from the row's corner, and then cached under a hash of what it depends on. Measuring, painting,
 * hit testing and the text description all read that one layout, so they agree with each other.
 * Block order matters: blocks paint first to last, and clicks are matched last to first. Anything
 * that changes a row's size must also change its key, or the old layout stays in use.
 */
#include "features/whatsapp/widgets/message_bubble_delegate.h"

#include "features/whatsapp/widgets/chat_images.h"
#include "features/whatsapp/widgets/chat_style.h"
#include "features/whatsapp/widgets/whatsapp_text_format.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qm::chat {

// The time is the local one and in English form whatever the system's language: 15:05 gives "3:05
// PM". A timestamp of 0 counts as none and leaves the text empty.
QString bubbleTimeText(qint64 timestampSecs)
{
    if (timestampSecs == 0)
        return {};
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(QDateTime::fromSecsSinceEpoch(timestampSecs).time(), QStringLiteral("h:mm AP"));
}

// The match is exact and in capitals; another type, or none, gives no tag.
std::optional<QString> kindTagLabel(const std::optional<QString>& messageType)
{
    if (!messageType)
        return std::nullopt;
    if (*messageType == QLatin1String("TEMPLATE"))
        return QStringLiteral("Plantilla");
    if (*messageType == QLatin1String("INTERACTIVE"))
        return QStringLiteral("Interactivo");
    if (*messageType == QLatin1String("BUTTON"))
        return QStringLiteral("Botón");
    if (*messageType == QLatin1String("LIST"))
        return QStringLiteral("Lista");
    return std::nullopt;
}

// A single reaction shows the emoji alone; three show the emoji, a space and "3".
QString reactionChipText(const QString& emoji, qint64 count)
{
    return count > 1 ? emoji + QLatin1Char(' ') + QString::number(count) : emoji;
}

// Messages without an id fall back on the address, so two of them with the same address share one
// key.
QString voicePlayerKey(const WhatsappMessage& m)
{
    return m.id.isEmpty() ? QStringLiteral("url:") + m.mediaUrl.value_or(QString()) : m.id;
}

// Values outside 1 to 4 show no mark. A status of -1 doesn't get here from buildMessage, which
// shows the failure notice for it instead.
DeliveryMark deliveryMark(qint64 status)
{
    switch (status) {
    case 1: return DeliveryMark::clock;
    case 2: return DeliveryMark::sent;
    case 3: return DeliveryMark::delivered;
    case 4: return DeliveryMark::read;
    default: return DeliveryMark::none;
    }
}

// One painted part of a row; rectangles are in row coordinates.
struct MessageBubbleDelegate::Block {
    enum class Type { text, doc, fill, icon, image, spinner, audio };
    Type type = Type::text;
    QRect rect;
    QString text;
    QFont font;
    QColor color;
    // Left invalid when there is no outline; paint asks isValid() before it draws one.
    QColor border;
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    qreal radius = 0;
    ui::Icon icon = ui::Icon::check;
    QImage image;
    // The document keeps its laid-out width, so paint and the link lookup in hitTest work on the
    // same lines that were measured.
    std::shared_ptr<QTextDocument> doc;
    std::optional<VoiceNoteLook> look;
    qreal stroke = 2;
    // With none, hitTest looks past this block to the ones beneath it. That lets a label lie on a
    // button without taking its clicks.
    BubbleHit::Kind hit = BubbleHit::Kind::none;
};

struct MessageBubbleDelegate::Layout {
    int height = 0;
    // Stays empty for the top row and the separators, and paint then draws no bubble.
    QRect bubble;
    QColor bubbleColor;
    QColor bubbleBorder;
    bool own = false;
    bool message = false;   // a message bubble (highlight and shadow)
    std::vector<Block> blocks;
    // Set by the builders that add a spinner, to tell that the row needs repainting as time
    // passes.
    bool animates = false;
    QString audioId;        // the message whose player sits in `audioRect`
    QRect audioRect;
};

namespace {

using Block = MessageBubbleDelegate::Block;
using Type = MessageBubbleDelegate::Block::Type;

// A message's content may be as wide as the bubble's largest width less twice this.
constexpr int kBubblePadX = 10;
constexpr int kBubblePadY = 6;

// A text laid out in at most `maxLines` lines of `width`, the last one ending
// in "…" when cut; its size.
QString elideLines(const QString& text, const QFont& font, int width, int maxLines, QSize* size)
{
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QString out;
    int lines = 0;
    int widest = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
        const QString part = text.mid(line.textStart(), line.textLength());
        // On the last line allowed, with text still left over, the whole remainder from this
        // line's start is elided, not just the line itself. simplified() turns line breaks into
        // spaces, so the cut text stays on one line.
        if (lines == maxLines && line.textStart() + line.textLength() < text.size()) {
            const QString rest = text.mid(line.textStart()).simplified();
            const QString cut = fm.elidedText(rest, Qt::ElideRight, width);
            out += cut;
            widest = std::max(widest, fm.horizontalAdvance(cut));
            break;
        }
        // The pieces are joined with nothing in between. The result holds no marks of where lines
        // ended, so the callers paint it with word wrap in the measured rectangle.
        out += part;
        widest = std::max(widest, int(std::ceil(line.naturalTextWidth())));
        if (lines == maxLines)
            break;
    }
    layout.endLayout();
    // The size is the widest line, capped at the width given, by the number of lines: three lines
    // spaced 15 pixels apart give a height of 45. Text with no line still counts as one.
    if (size)
        *size = QSize(std::min(width, widest), std::max(1, lines) * fm.lineSpacing());
    return out;
}

// The text as it is when it fits the width, else cut with "…".
QString fitText(const QFontMetrics& fm, const QString& text, int width)
{
    return fm.horizontalAdvance(text) <= width ? text : fm.elidedText(text, Qt::ElideRight, width);
}

Block textBlock(const QRect& rect, const QString& text, const QFont& font, const QColor& color,
                int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    Block b;
    b.type = Type::text;
    b.rect = rect.adjusted(0, 0, 2, 0);  // rounding room: a text is never clipped by its own width
    b.text = text;
    b.font = font;
    b.color = color;
    b.flags = flags;
    return b;
}

// A transparent fill with a hit kind is an invisible click area: paint skips it, while hitTest
// still finds it.
Block fillBlock(const QRect& rect, const QColor& color, qreal radius, BubbleHit::Kind hit = BubbleHit::Kind::none)
{
    Block b;
    b.type = Type::fill;
    b.rect = rect;
    b.color = color;
    b.radius = radius;
    b.hit = hit;
    return b;
}

Block iconBlock(const QRect& rect, ui::Icon icon, const QColor& color)
{
    Block b;
    b.type = Type::icon;
    b.rect = rect;
    b.icon = icon;
    b.color = color;
    return b;
}

Block imageBlock(const QRect& rect, const QImage& image, qreal radius, BubbleHit::Kind hit)
{
    Block b;
    b.type = Type::image;
    b.rect = rect;
    b.image = image;
    b.radius = radius;
    b.hit = hit;
    return b;
}

Block spinnerBlock(const QRect& rect, const QColor& color, qreal stroke)
{
    Block b;
    b.type = Type::spinner;
    b.rect = rect;
    b.color = color;
    b.stroke = stroke;
    return b;
}

// A formatted chat text in the body and link styles, at most `width` wide.
std::shared_ptr<QTextDocument> formattedText(const QString& text, bool dark, int width)
{
    auto doc = std::make_shared<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(chatFont(kBodyPixelSize));
    // The text is never edited, so no undo history needs to be kept.
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc.get());
    QTextBlockFormat block;
    block.setLineHeight(kBodyLineHeight, QTextBlockFormat::FixedHeight);
    // The block format is set before the spans go in, so that the text is inserted into a block
    // with the fixed line height.
    cursor.setBlockFormat(block);
    insertWhatsappSpans(cursor, buildWhatsappSpans(text), waBodyStyle(dark), waLinkStyle(dark));
    // Two passes: the first wraps at the full width and finds how much of it is used, the second
    // narrows the document to that. A text needing 120 of 300 pixels ends 120 wide, which lets the
    // bubble hug it. The lower limit of 1 covers an empty text, since Qt takes a negative width as
    // no limit.
    doc->setTextWidth(width);
    const int ideal = int(std::ceil(doc->idealWidth()));
    doc->setTextWidth(std::max(1, std::min(width, ideal)));
    return doc;
}

// Three corners have a radius of 18 and the one at the sender's side has 4: bottom right for own
// and pending bubbles, bottom left for the others. A pending bubble gets this shape whatever `own`
// says.
QPainterPath bubblePath(const QRectF& r, bool own, bool pending)
{
    const qreal big = 18, small = 4;
    const qreal bl = pending ? big : (own ? big : small);
    const qreal br = pending ? small : (own ? small : big);
    QPainterPath p;
    p.moveTo(r.left() + big, r.top());
    p.lineTo(r.right() - big, r.top());
    p.quadTo(r.topRight(), QPointF(r.right(), r.top() + big));
    p.lineTo(r.right(), r.bottom() - br);
    p.quadTo(r.bottomRight(), QPointF(r.right() - br, r.bottom()));
    p.lineTo(r.left() + bl, r.bottom());
    p.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bl));
    p.lineTo(r.left(), r.top() + big);
    p.quadTo(r.topLeft(), QPointF(r.left() + big, r.top()));
    p.closeSubpath();
    return p;
}

// The generic media card: an icon and a label in the accent colour.
int addGenericCard(std::vector<Block>& blocks, int x, int y, ui::Icon icon, const QString& label, const QColor& accent,
                   int maxWidth, BubbleHit::Kind hit = BubbleHit::Kind::none)
{
    const QFont font = chatFont(14, 500);
    const QFontMetrics fm(font);
    // The 40 is the padding of 20 on both sides, and the 38 is the icon of 28 with its gap of 10.
    // A label of 50 pixels in a width of 300 gives a card 128 wide and 60 high; a longer label is
    // cut to what is left, though never below 20.
    const int labelW = std::min(fm.horizontalAdvance(label), std::max(20, maxWidth - 40 - 38));
    const int w = std::min(maxWidth, 20 + 28 + 10 + labelW + 20);
    const int h = 16 + 28 + 16;
    // The order box, icon, label is relied on: buildMessage finds the card's box as the third
    // block from the end.
    blocks.push_back(fillBlock(QRect(x, y, w, h), QColor(0, 0, 0, 15), 12, hit));
    blocks.push_back(iconBlock(QRect(x + 20, y + 16, 28, 28), icon, accent));
    blocks.push_back(textBlock(QRect(x + 58, y + 16, labelW, 28), fitText(fm, label, labelW), font,
                               accent));
    return h;
}

} // namespace

MessageBubbleDelegate::MessageBubbleDelegate(const ChatTimelineModel* model)
    : model_(model)
{
}

MessageBubbleDelegate::~MessageBubbleDelegate() = default;

// Blocks store final colours, so a change of theme makes all cached layouts stale.
void MessageBubbleDelegate::setDark(bool dark)
{
    if (dark == dark_)
        return;
    dark_ = dark;
    clear();
}

// Both caches use the same keys and go together; a height left behind would answer for a layout
// that is gone.
void MessageBubbleDelegate::clear()
{
    layouts_.clear();
    heights_.clear();
}

// An absolute address is returned unchanged, and so is a relative one while no valid base is set.
// A missing or empty address gives an empty QUrl, which the callers test for before they ask for a
// download.
QUrl MessageBubbleDelegate::mediaUrl(const std::optional<QString>& address) const
{
    if (!address || address->isEmpty())
        return {};
    const QUrl url(*address);
    if (url.isRelative() && base_.isValid())
        return base_.resolved(url);
    return url;
}

// How a voice note looks when there is no player for it. Seconds become milliseconds, 12 giving
// 12000; a missing, zero or negative length becomes 0.
VoiceNoteLook MessageBubbleDelegate::idleLook(const WhatsappMessage& m) const
{
    VoiceNoteLook look;
    look.hasUrl = m.mediaUrl && !m.mediaUrl->isEmpty();
    look.dark = dark_;
    look.voiceNote = m.ptt;
    look.durationMs = m.seconds && *m.seconds > 0 ? *m.seconds * 1000 : 0;
    look.speed = voiceSpeed_;
    return look;
}

// Mixes everything a layout depends on into one number, so a changed row simply misses the cache
// and is built again. It has a side effect: computing the key of a picture row also requests the
// picture, which starts loading as soon as the row is measured.
size_t MessageBubbleDelegate::layoutKey(int row, int width) const
{
    size_t h = qHashMulti(model_->contentHash(row), width, dark_);
    // The order of the tests matters: the top row has no timeline item of its own, so item(row)
    // mustn't be asked for it.
    if (model_->isTopRow(row) || model_->item(row).kind != TimelineItem::Kind::message)
        return h;
    const WhatsappMessage& m = model_->message(row);
    switch (m.mediaType) {
    case MessageMediaType::Image:
    case MessageMediaType::Sticker: {
        const QUrl url = mediaUrl(m.mediaUrl);
        if (url.isValid() && !url.isEmpty()) {
            ChatImages::instance().request(url);
            // The download state is part of the key. When a picture arrives the key changes, and
            // the row is built again at the picture's real size in place of the placeholder.
            h = qHashMulti(h, int(ChatImages::instance().state(url)));
        }
        break;
    }
    case MessageMediaType::Audio:
        // Just the size of the player's look counts here. A look that changes without changing
        // size keeps the cached layout, which spares a rebuild while a note plays.
        if (playerLook_)
            if (const auto look = playerLook_(m))
                h = qHashMulti(h, voiceNoteSize(*look).height(), voiceNoteSize(*look).width());
        break;
    default:
        break;
    }
    return h;
}

// Returns shared ownership, so a layout in use by paint or hitTest stays alive even if the cache
// drops it meanwhile.
std::shared_ptr<MessageBubbleDelegate::Layout> MessageBubbleDelegate::layoutFor(int row, int width)
{
    const size_t key = layoutKey(row, width);
    if (auto* cached = layouts_.object(key))
        return *cached;
    auto layout = build(row, width);
    // The cache takes over the pointer it is given and may delete it at once when full; the local
    // copy keeps the layout for the lines below.
    layouts_.insert(key, new std::shared_ptr<Layout>(layout));
    heights_.insert(key, layout->height);
    return layout;
}

// Heights are kept apart from the layouts, so a row whose layout has left the cache can still be
// measured without building it again.
int MessageBubbleDelegate::rowHeight(int row, int width)
{
    const size_t key = layoutKey(row, width);
    if (auto it = heights_.constFind(key); it != heights_.constEnd())
        return *it;
    return layoutFor(row, width)->height;
}

bool MessageBubbleDelegate::animates(int row, int width)
{
    return layoutFor(row, width)->animates;
}

// The top row goes first because it has no timeline item; the other kinds are told apart by their
// item.
std::shared_ptr<MessageBubbleDelegate::Layout> MessageBubbleDelegate::build(int row, int width)
{
    auto l = std::make_shared<Layout>();
    if (model_->isTopRow(row)) {
        buildTopRow(*l, width);
        return l;
    }
    const TimelineItem& it = model_->item(row);
    switch (it.kind) {
    case TimelineItem::Kind::pending:
        buildPending(*l, model_->pending(row), width);
        break;
    case TimelineItem::Kind::separator:
        buildSeparator(*l, it.label, width);
        break;
    case TimelineItem::Kind::message:
        buildMessage(*l, model_->message(row), width);
        break;
    }
    return l;
}

// The first state that applies wins: history loading (38 high), nothing older (height 0, no
// blocks), older page loading (42), and last the button (48). History loading is shown even when
// hasMore is false.
void MessageBubbleDelegate::buildTopRow(Layout& l, int width)
{
    const TopRowState& top = model_->topRow();
    const theme::AppTheme& t = dark_ ? theme::appDarkTheme() : theme::appTheme();
    if (top.loadingHistory) {
        const QFont font = chatFont(12);
        const QString text = QStringLiteral("Cargando historial…");
        const int tw = QFontMetrics(font).horizontalAdvance(text);
        // Centres spinner, gap and text as one group: with a text of 110 pixels in a row of 400
        // the group is 131 wide and starts at 134. The text then begins 21 further on, after 13 of
        // spinner and 8 of gap.
        const int x = (width - (13 + 8 + tw)) / 2;
        l.height = 10 + 18 + 10;
        l.blocks.push_back(spinnerBlock(QRect(x, 10 + 2, 13, 13), QColor(theme::named::seed), 2));
        l.blocks.push_back(textBlock(QRect(x + 21, 10, tw, 18), text, font, t.colors.onSurfaceVariant));
        l.animates = true;
        return;
    }
    if (!top.hasMore) {
        l.height = 0;
        return;
    }
    if (top.loadingOlder) {
        l.height = 12 + 18 + 12;
        l.blocks.push_back(spinnerBlock(QRect((width - 18) / 2, 12, 18, 18), QColor(theme::named::seed), 2.5));
        l.animates = true;
        return;
    }
    const QFont font = t.font(theme::TextRole::labelLarge);
    const QString text = QStringLiteral("Ver mensajes anteriores");
    const int tw = QFontMetrics(font).horizontalAdvance(text) + 24;
    l.height = 48;
    // The button is just a click area with its label on top. The label has no hit kind, so a click
    // on the text reaches the button as well.
    Block button = fillBlock(QRect((width - tw) / 2, 4, tw, 40), Qt::transparent, 20, BubbleHit::Kind::loadOlder);
    l.blocks.push_back(button);
    l.blocks.push_back(textBlock(button.rect, text, font, t.colors.primary, Qt::AlignCenter));
}

void MessageBubbleDelegate::buildSeparator(Layout& l, const QString& label, int width)
{
    const theme::AppTheme& t = dark_ ? theme::appDarkTheme() : theme::appTheme();
    QFont font = t.font(theme::TextRole::labelSmall);
    font.setWeight(QFont::DemiBold);
    const QFontMetrics fm(font);
    // The label gets 12 pixels at each side and 6 above and below. A font height of 14 makes a
    // pill of 26 and a row of 50.
    const int w = fm.horizontalAdvance(label) + 24;
    const int h = fm.height() + 12;
    l.height = 12 + h + 12;
    l.blocks.push_back(fillBlock(QRect((width - w) / 2, 12, w, h), theme::withAlpha(t.colors.surfaceContainerHighest, 0.7), 8));
    l.blocks.push_back(textBlock(QRect((width - w) / 2, 12, w, h), label, font, t.colors.onSurfaceVariant, Qt::AlignCenter));
}

// Lays out a message that is still being sent or has failed. Its parts are placed from the
// content's right edge leftwards, so the total width has to be known first. That is why text,
// error and buttons are measured before a block is made.
void MessageBubbleDelegate::buildPending(Layout& l, const PendingSend& p, int width)
{
    const theme::AppTheme& t = dark_ ? theme::appDarkTheme() : theme::appTheme();
    const ChatColors& c = chatColors(dark_);
    const bool failed = p.state == PendingState::failed;
    const int maxW = std::max(80, int(width * 0.78));
    // The 22 is 12 pixels of padding on the left and 10 on the right: a row of 400 gives a bubble
    // of at most 312 and 290 for the content.
    const int inner = maxW - 22;
    auto doc = formattedText(p.text, dark_, inner);
    const QSize docSize(int(std::ceil(doc->size().width())), int(std::ceil(doc->size().height())));
    int contentW = docSize.width();
    int height = docSize.height() + 4;
    const QFont small = chatFont(11);
    const QFont bf = t.font(theme::TextRole::labelLarge);
    const QFontMetrics bfm(bf);
    QSize errSize;
    QString err;
    const int discardW = bfm.horizontalAdvance(QStringLiteral("Descartar")) + 24;
    const int retryW = std::max(64, bfm.horizontalAdvance(QStringLiteral("Reintentar")) + 32);
    const int buttonsW = discardW + 8 + retryW;
    if (failed) {
        // A failure without a reason gets a general text. The error may take three lines, and the
        // bubble is widened to hold both buttons when text and error are narrower.
        err = elideLines(p.error.value_or(QStringLiteral("No se envió")), small, inner, 3, &errSize);
        contentW = std::max({contentW, errSize.width(), buttonsW});
        // The error, a gap of 4 and buttons 40 high; a send in progress adds a clock of 14
        // instead.
        height += errSize.height() + 4 + 40;
    } else {
        contentW = std::max(contentW, 14);
        height += 14;
    }
    contentW = std::min(contentW, inner);
    const int bubbleW = contentW + 22;
    // The bubble stands 8 pixels from the row's right edge. Its height is padding of 8 above and 6
    // below around the content: a text 40 high with the clock makes 40 + 4 + 14 = 58, so 72 in
    // all.
    const QRect bubble(width - 8 - bubbleW, 2, bubbleW, 8 + height + 6);
    const int right = bubble.left() + 12 + contentW;  // the content's right edge
    int y = bubble.top() + 8;
    Block text;
    text.type = Type::doc;
    text.doc = doc;
    text.rect = QRect(right - docSize.width(), y, docSize.width(), docSize.height());
    l.blocks.push_back(text);
    y += docSize.height() + 4;
    if (failed) {
        l.blocks.push_back(textBlock(QRect(right - errSize.width(), y, errSize.width(), errSize.height()), err, small,
                                     t.colors.error, Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap));
        y += errSize.height() + 4;
        // Both buttons are measured from the right edge: retry ends there, and discard ends 8
        // pixels before retry begins.
        const QRect discard(right - buttonsW, y, discardW, 40);
        const QRect retry(right - retryW, y, retryW, 40);
        l.blocks.push_back(fillBlock(discard, Qt::transparent, 20, BubbleHit::Kind::discard));
        l.blocks.push_back(textBlock(discard, QStringLiteral("Descartar"), bf, t.colors.primary, Qt::AlignCenter));
        l.blocks.push_back(fillBlock(retry, t.colors.secondaryContainer, 20, BubbleHit::Kind::retry));
        l.blocks.push_back(textBlock(retry, QStringLiteral("Reintentar"), bf, t.colors.onSecondaryContainer, Qt::AlignCenter));
    } else {
        l.blocks.push_back(iconBlock(QRect(right - 14, y, 14, 14), ui::Icon::clock, c.pendingClock));
    }
    l.bubble = bubble;
    QColor fillColor = c.ownBubble;
    // The bubble is see-through to set it apart from a sent message, more so after a failure.
    fillColor.setAlphaF(failed ? 0.55f : 0.80f);
    l.bubbleColor = fillColor;
    if (failed)
        l.bubbleBorder = t.colors.error;
    // `message` stays false, so paint leaves out shadow and highlight and uses the pending
    // corners.
    l.own = true;
    // QRect::bottom() is the last pixel inside, hence the 1; the 2 is the margin below. The bubble
    // of 72 that starts at 2 gives a row of 76.
    l.height = bubble.bottom() + 1 + 2;
}

// Stacks the parts from the top down, starting at (0, 0). `y` is where the next part goes and
// `contentW` is the widest part so far. The bubble's place depends on that width, so it is worked
// out last and the parts are then moved into it. A new part has to call grow and advance y, or the
// bubble won't cover it.
void MessageBubbleDelegate::buildMessage(Layout& l, const WhatsappMessage& m, int width)
{
    const ChatColors& c = chatColors(dark_);
    // Three quarters of the row, with at least 70 pixels left free, but no less than 120. A row of
    // 400 gives 300, one of 240 gives 170 because of the free space, and one of 100 gives 120.
    const int maxBubble = std::max(120, std::min(int(width * 0.75), width - 70));
    const int inner = maxBubble - 2 * kBubblePadX;
    std::vector<Block>& b = l.blocks;
    int y = 0;
    int contentW = 0;
    auto grow = [&](int w) { contentW = std::max(contentW, w); };

    // Sender line, or the staff member who sent an own message.
    if (!m.fromMe) {
        const QString name = model_->senderName(m);
        if (!name.isEmpty()) {
            const QFont font = chatFont(12.5, 600);
            const QFontMetrics fm(font);
            const QString shown = fitText(fm, name, inner);
            b.push_back(textBlock(QRect(0, y, fm.horizontalAdvance(shown), fm.height()), shown, font, senderColor(name)));
            // Takes the block's own width, which includes the two spare pixels textBlock adds.
            grow(b.back().rect.width());
            y += fm.height() + 2;
        }
    } else if (auto s = model_->context().senders.find(m.id); s != model_->context().senders.end() && s->has_value()) {
        // The names are looked up by message id. An entry without a value adds no line.
        const QFont font = chatFont(11, 600);
        const QFontMetrics fm(font);
        const QString shown = fitText(fm, **s, inner);
        b.push_back(textBlock(QRect(0, y, fm.horizontalAdvance(shown), fm.height()), shown, font, c.onBubbleFaint));
        grow(b.back().rect.width());
        y += fm.height() + 2;
    }

    // Kind tag.
    if (const auto tag = kindTagLabel(m.envelopeType)) {
        QFont font = chatFont(10, 600);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
        const QFontMetrics fm(font);
        // Padding of 6 at each side of the label; the same rectangle serves as the tag's box and
        // as the area its text is centred in.
        const QRect r(0, y, fm.horizontalAdvance(*tag) + 12, fm.height() + 2);
        b.push_back(fillBlock(r, c.tagFill, 4));
        b.push_back(textBlock(r, *tag, font, c.tagText, Qt::AlignCenter));
        grow(r.width());
        y += r.height() + 3;
    }

    // Quote block.
    if (m.quotedText && !m.deleted) {
        // The quote is measured completely before the first block is added, because its box lies
        // beneath the other parts and must be pushed first.
        const QString name = model_->quotedSenderName(m);
        const QColor nameColor = senderColor(name);
        const QFont nameFont = chatFont(12, 600);
        const QFont quoteFont = chatFont(13);
        std::optional<QImage> thumb;
        if (m.quotedThumbnail && !m.quotedThumbnail->isEmpty())
            thumb = ChatImages::instance().decodeBase64(*m.quotedThumbnail);
        const int thumbW = thumb ? 44 + 8 : 0;
        // What is left beside the coloured bar (4), the gap (8), the right padding (10) and the
        // thumbnail with its gap (52). An inner width of 280 leaves 206 with a thumbnail and 258
        // without; in a very narrow bubble the floor is 40.
        const int textMax = std::max(40, inner - 4 - 8 - 10 - thumbW);
        const QFontMetrics nfm(nameFont);
        const QString shownName = fitText(nfm, name, textMax);
        QSize qsize;
        const QString quote = elideLines(*m.quotedText, quoteFont, textMax, 2, &qsize);
        const int textW = std::max(nfm.horizontalAdvance(shownName), qsize.width());
        // The 52 leaves the thumbnail of 44 a margin of 4 above and below when the texts are lower
        // than that.
        const int h = std::max(5 + nfm.height() + qsize.height() + 6, thumb ? 52 : 0);
        const QRect r(0, y, 4 + 8 + textW + 10 + thumbW, h);
        // A quote can be clicked when the id of the quoted message is known. The hit sits on the
        // box, and the texts on it let clicks through.
        const bool tappable = m.stanzaId && !m.stanzaId->isEmpty();
        b.push_back(fillBlock(r, c.quoteFill, 8, tappable ? BubbleHit::Kind::quote : BubbleHit::Kind::none));
        b.push_back(fillBlock(QRect(0, y, 4, h), nameColor, 0));
        b.push_back(textBlock(QRect(12, y + 5, textW, nfm.height()), shownName, nameFont, nameColor));
        b.push_back(textBlock(QRect(12, y + 5 + nfm.height(), textW, qsize.height()), quote, quoteFont, c.quoteText,
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap));
        if (thumb)
            b.push_back(imageBlock(QRect(r.right() - 3 - 44, y + 4, 44, 44), *thumb, 4, BubbleHit::Kind::none));
        grow(r.width());
        y += h + 4;
    }

    // Body.
    const QColor accent = c.muted;
    // Adds the caption below the media, 6 pixels apart, and does nothing when it is missing or
    // empty. Mentions are resolved before the formatting, so the names are measured as part of the
    // text.
    auto addCaption = [&]() {
        if (!m.caption || m.caption->isEmpty())
            return;
        const QString text = WhatsappMessage::resolveMentions(*m.caption, m.mentionedJids, model_->context().contacts);
        auto doc = formattedText(text, dark_, inner);
        Block t;
        t.type = Type::doc;
        t.doc = doc;
        y += 6;
        t.rect = QRect(0, y, int(std::ceil(doc->size().width())), int(std::ceil(doc->size().height())));
        b.push_back(t);
        grow(t.rect.width());
        y += t.rect.height();
    };
    // Tested before the media type, so a deleted picture or voice note shows this line and none of
    // its content. Quote, failure notice, "editado" and reactions are left out by their own tests.
    if (m.deleted) {
        const QFont font = chatFont(14.5, 400, true);
        const QFontMetrics fm(font);
        const QString text = QStringLiteral("Mensaje eliminado");
        const int h = std::max(fm.height(), 15);
        b.push_back(iconBlock(QRect(0, y + (h - 15) / 2, 15, 15), ui::Icon::block, c.muted));
        b.push_back(textBlock(QRect(20, y, fm.horizontalAdvance(text), h), text, font, c.muted));
        grow(20 + fm.horizontalAdvance(text));
        y += h;
    } else if (m.mediaType != MessageMediaType::None) {
        const QUrl url = mediaUrl(m.mediaUrl);
        const bool hasUrl = url.isValid() && !url.isEmpty();
        switch (m.mediaType) {
        case MessageMediaType::Image:
        case MessageMediaType::Sticker: {
            const bool sticker = m.mediaType == MessageMediaType::Sticker;
            const QString label = sticker ? QStringLiteral("Sticker") : QStringLiteral("Photo");
            const ui::Icon icon = sticker ? ui::Icon::emojiEmotions : ui::Icon::photo;
            ChatImages& images = ChatImages::instance();
            if (hasUrl)
                images.request(url);
            // A picture without a usable address is treated like a failed download and gets the
            // card.
            const ChatImages::State st = hasUrl ? images.state(url) : ChatImages::State::failed;
            const BubbleHit::Kind hit = sticker ? BubbleHit::Kind::sticker : BubbleHit::Kind::image;
            if (st == ChatImages::State::loaded) {
                const QImage image = images.image(url);
                // A photo of 1200×800 becomes 260×173, while a sticker of 96×96 keeps its size.
                const int side = sticker ? 140 : 260;
                QSize size = image.size();
                // A photo fills its box along its longer side, small ones too (a
                // thumbnail-sized picture would be a dot); a sticker is only ever
                // made smaller.
                if (!sticker || size.width() > side || size.height() > side)
                    size = size.scaled(side, side, Qt::KeepAspectRatio);
                // This limits the width; 10000 leaves the height practically free. The shape may
                // change here: 260×173 in an inner width of 200 becomes 200×173, and paint crops
                // the sides rather than squeezing the picture.
                size = size.boundedTo(QSize(inner, 10000));
                b.push_back(imageBlock(QRect(QPoint(0, y), size), image, sticker ? 0 : 8, hit));
                grow(size.width());
                y += size.height();
            } else if (st == ChatImages::State::failed) {
                // The card gets no hit kind, so a click on a picture that failed counts as one on
                // the plain bubble.
                y += addGenericCard(b, 0, y, icon, label, accent, inner);
                grow(std::min(inner, b[b.size() - 3].rect.width()));
            } else {
                const QSize box = sticker ? QSize(110, 110) : QSize(200, 160);
                b.push_back(fillBlock(QRect(QPoint(0, y), box), sticker ? Qt::transparent : c.mediaFill, 8, hit));
                const int sp = sticker ? 18 : 24;
                b.push_back(spinnerBlock(QRect((box.width() - sp) / 2, y + (box.height() - sp) / 2, sp, sp), accent, 2));
                l.animates = true;
                grow(box.width());
                y += box.height();
            }
            if (!sticker)
                addCaption();
            break;
        }
        case MessageMediaType::Video: {
            std::optional<QImage> thumb;
            if (m.jpegThumbnail && !m.jpegThumbnail->isEmpty())
                thumb = ChatImages::instance().decodeBase64(*m.jpegThumbnail);
            const int w = std::min(240, inner);
            const BubbleHit::Kind hit = hasUrl ? BubbleHit::Kind::video : BubbleHit::Kind::none;
            QRect r;
            if (thumb && !thumb->isNull()) {
                // The frame follows the thumbnail's shape: 64×36 at a width of 240 gives 135. The
                // lower limits keep the division from meeting a zero width and the frame from
                // having no height.
                r = QRect(0, y, w, std::max(1, w * thumb->height() / std::max(1, thumb->width())));
                b.push_back(imageBlock(r, *thumb, 8, hit));
            } else {
                const bool invalid = m.jpegThumbnail && !m.jpegThumbnail->isEmpty();
                r = QRect(0, y, w, 160);
                // The box is darker when there is a video to open and no broken thumbnail: 0.15 of
                // 255 gives an alpha of 38, and 0.10 gives 25.
                const qreal a = invalid ? 0.10 : (hasUrl ? 0.15 : 0.10);
                b.push_back(fillBlock(r, QColor(0, 0, 0, int(a * 255)), 8, hit));
                b.push_back(iconBlock(QRect(r.center().x() - 24, r.center().y() - 24, 48, 48), ui::Icon::videocam,
                                      QColor(0, 0, 0, 97)));
            }
            // The play disc and its triangle come after the frame and carry no hit kind, so clicks
            // on them go to the frame, which has one when there is an address.
            b.push_back(fillBlock(QRect(r.center().x() - 28, r.center().y() - 28, 56, 56), QColor(0, 0, 0, 128), 28));
            b.push_back(iconBlock(QRect(r.center().x() - 18, r.center().y() - 18, 36, 36), ui::Icon::play, Qt::white));
            grow(r.width());
            y += r.height();
            addCaption();
            break;
        }
        case MessageMediaType::Document: {
            const QString title = m.caption && !m.caption->isEmpty() ? *m.caption : QStringLiteral("Document");
            const QFont tf = chatFont(14, 500);
            const QFont mf = chatFont(11);
            // Left for the text beside the side padding (14 twice), the file icon (32), its gap
            // (10) and, with an address, the download icon (28 with its gap). An inner width of
            // 280 leaves 182, or 210 without the download icon.
            const int textMax = std::max(40, inner - 14 - 32 - 10 - (hasUrl ? 28 : 0) - 14);
            QSize tsize;
            const QString shown = elideLines(title, tf, textMax, 2, &tsize);
            const QFontMetrics mfm(mf);
            const QString mime = m.mimetype.value_or(QString());
            const int mimeW = mime.isEmpty() ? 0 : std::min(textMax, mfm.horizontalAdvance(mime));
            const int textW = std::max(tsize.width(), mimeW);
            const int textH = tsize.height() + (mime.isEmpty() ? 0 : mfm.height());
            // The file icon sets the least height, 32 plus padding, and texts higher than that
            // enlarge the card.
            const int h = 12 + std::max(32, textH) + 12;
            const int w = std::min(inner, 14 + 32 + 10 + textW + (hasUrl ? 28 : 0) + 14);
            b.push_back(fillBlock(QRect(0, y, w, h), c.mediaFill, 12, hasUrl ? BubbleHit::Kind::document : BubbleHit::Kind::none));
            b.push_back(iconBlock(QRect(14, y + (h - 32) / 2, 32, 32), ui::Icon::insertDriveFile, accent));
            const int ty = y + (h - textH) / 2;
            b.push_back(textBlock(QRect(56, ty, textW, tsize.height()), shown, tf, c.strongText,
                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap));
            if (!mime.isEmpty())
                b.push_back(textBlock(QRect(56, ty + tsize.height(), mimeW + 1, mfm.height()),
                                      fitText(mfm, mime, textMax),
                                      mf, accent));
            if (hasUrl)
                b.push_back(iconBlock(QRect(w - 14 - 20, y + (h - 20) / 2, 20, 20), ui::Icon::download, accent));
            grow(w);
            y += h;
            addCaption();
            break;
        }
        case MessageMediaType::Audio: {
            // Starts from the idle look; when the callback knows a player for this message, the
            // player's look replaces it and decides the size.
            VoiceNoteLook look = idleLook(m);
            if (playerLook_)
                if (const auto shown = playerLook_(m))
                    look = *shown;
            const QSize size = voiceNoteSize(look);
            Block a;
            a.type = Type::audio;
            a.rect = QRect(QPoint(0, y), size);
            a.look = look;
            a.hit = BubbleHit::Kind::audio;
            b.push_back(a);
            l.audioId = m.id;
            grow(size.width());
            y += size.height();
            addCaption();
            break;
        }
        case MessageMediaType::None:
            break;
        }
    } else {
        const QString text = model_->bodyText(m);
        // An empty body shows dots, so the bubble isn't left with nothing but its footer.
        if (text.isEmpty()) {
            const QFont font = chatFont(15);
            const QFontMetrics fm(font);
            b.push_back(textBlock(QRect(0, y, fm.horizontalAdvance(QStringLiteral("...")), fm.height()),
                                  QStringLiteral("..."), font, c.strongText));
            grow(b.back().rect.width());
            y += fm.height();
        } else {
            auto doc = formattedText(text, dark_, inner);
            Block t;
            t.type = Type::doc;
            t.doc = doc;
            t.rect = QRect(0, y, int(std::ceil(doc->size().width())), int(std::ceil(doc->size().height())));
            b.push_back(t);
            grow(t.rect.width());
            y += t.rect.height();
        }
    }

    // Failure notice.
    if (m.fromMe && m.status == -1 && !m.deleted) {
        y += 4;
        const QFont font = chatFont(12, 600);
        const QFontMetrics fm(font);
        const QString title = QStringLiteral("No entregado");
        const QString detail = m.error.value_or(QString()).trimmed();
        // Remembers where the notice begins, so that the click area added below can cover title
        // and detail together.
        const int top = y;
        b.push_back(iconBlock(QRect(0, y + (fm.height() - 14) / 2, 14, 14), ui::Icon::errorOutline, c.failedRed));
        b.push_back(textBlock(QRect(18, y, fm.horizontalAdvance(title), fm.height()), title, font, c.failedRed));
        int w = 18 + fm.horizontalAdvance(title);
        y += fm.height();
        if (!detail.isEmpty()) {
            const QFont small = chatFont(11);
            QSize size;
            const QString shown = elideLines(detail, small, inner, 2, &size);
            QColor faded = c.failedRed;
            faded.setAlphaF(0.85f);
            y += 1;
            b.push_back(textBlock(QRect(0, y, size.width(), size.height()), shown, small, faded,
                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap));
            w = std::max(w, size.width());
            y += size.height();
            // Added after the texts and as wide as the wider of them. It exists just when there is
            // a detail, so a notice with the title alone can't be clicked.
            b.push_back(fillBlock(QRect(0, top, w, y - top), Qt::transparent, 0, BubbleHit::Kind::failure));
        }
        grow(w);
    }

    // Footer: "editado", the time and the delivery mark.
    {
        y += 3;
        const QFont small = chatFont(11);
        const QFont italic = chatFont(11, 400, true);
        const QFontMetrics fm(small);
        // At least 14, the height of the delivery mark, so the icon fits beside a smaller font.
        const int h = std::max(fm.height(), 14);
        int x = 0;
        if (m.edited && !m.deleted) {
            const QString e = QStringLiteral("editado");
            const int ew = QFontMetrics(italic).horizontalAdvance(e);
            b.push_back(textBlock(QRect(x, y, ew, h), e, italic, c.muted));
            x += ew + 4;
        }
        const QString time = bubbleTimeText(m.timestamp);
        const int tw = fm.horizontalAdvance(time);
        b.push_back(textBlock(QRect(x, y, tw, h), time, small, c.muted));
        x += tw;
        // A failed message has its own notice above and gets no mark here.
        if (m.fromMe && m.status != -1) {
            const DeliveryMark mark = deliveryMark(m.status);
            if (mark != DeliveryMark::none) {
                x += 3;
                // Delivered and read share the double tick; the colour chosen below tells them
                // apart.
                const ui::Icon icon = mark == DeliveryMark::clock ? ui::Icon::clock
                                      : mark == DeliveryMark::sent ? ui::Icon::check
                                                                   : ui::Icon::doneAll;
                const QColor color = mark == DeliveryMark::read ? c.readTick : c.muted;
                b.push_back(iconBlock(QRect(x, y + (h - 14) / 2, 14, 14), icon, color));
                x += 14;
            }
        }
        grow(x);
        y += h;
    }

    // Reaction chips.
    if (!m.reactions.isEmpty() && !m.deleted) {
        y += 4;
        const QFont font = chatFont(12);
        const QFontMetrics fm(font);
        int x = 0;
        // The 4 is padding above and below the text, and the 2 allows for the outline.
        const int chipH = fm.height() + 4 + 2;
        for (const auto& [emoji, count] : m.reactions) {
            const QString text = reactionChipText(emoji, count);
            const int w = fm.horizontalAdvance(text) + 2 * (count > 1 ? 6 : 5) + 2;
            // Starts a new line when the chip doesn't fit. With an inner width of 200 and chips of
            // 60, three fit, at 0, 64 and 128, and the fourth wraps. The test for x > 0 keeps a
            // chip wider than the whole line from leaving an empty line above it.
            if (x > 0 && x + w > inner) {
                x = 0;
                y += chipH + 4;
            }
            Block chip = fillBlock(QRect(x, y, w, chipH), c.chipFill, 11);
            chip.border = c.chipBorder;
            b.push_back(chip);
            b.push_back(textBlock(chip.rect, text, font, c.chipText, Qt::AlignCenter));
            grow(x + w);
            x += w + 4;
        }
        // Wrapping added the earlier lines; this adds the last one.
        y += chipH;
    }

    // Place the bubble and move the parts into it.
    const int bubbleW = std::min(maxBubble, contentW + 2 * kBubblePadX);
    const int bubbleH = y + 2 * kBubblePadY;
    // Both sides keep 10 pixels from the edge. With a row of 400 and content of 180 an own bubble
    // is 200 wide and starts at 190, so its parts begin at x 200 and y 8.
    const int left = m.fromMe ? width - 10 - bubbleW : 10;
    l.bubble = QRect(left, 2, bubbleW, bubbleH);
    for (Block& part : b)
        part.rect.translate(left + kBubblePadX, 2 + kBubblePadY);
    // Read after the move, so that the rectangle is in row coordinates like the rest of the
    // layout.
    for (const Block& part : b)
        if (part.type == Type::audio)
            l.audioRect = part.rect;
    l.bubbleColor = m.fromMe ? c.ownBubble : c.otherBubble;
    l.own = m.fromMe;
    l.message = true;
    // Two pixels free above the bubble and two below.
    l.height = bubbleH + 4;
}

// Draws shadow, bubble, highlight and outline first, then the blocks in the order they were built.
// The highlight flag, the spinner's turn and whether a player is shown come in with `state`, so
// changing them needs no new layout.
void MessageBubbleDelegate::paint(QPainter& p, int row, const QRect& rowRect, const RowPaintState& state)
{
    const auto l = layoutFor(row, rowRect.width());
    p.save();
    p.translate(rowRect.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!l->bubble.isEmpty()) {
        const QPainterPath path = bubblePath(QRectF(l->bubble), l->own, !l->message);
        // The same shape, one pixel lower; the bubble drawn next hides all but a thin edge.
        if (l->message)
            p.fillPath(path.translated(0, 1), QColor(0, 0, 0, 15));
        p.fillPath(path, l->bubbleColor);
        if (l->message && state.highlighted)
            p.fillPath(path, chatColors(dark_).highlight);
        if (l->bubbleBorder.isValid()) {
            p.setPen(QPen(l->bubbleBorder, 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
    }
    for (const Block& b : l->blocks) {
        switch (b.type) {
        case Type::text:
            p.setFont(b.font);
            p.setPen(b.color);
            p.drawText(b.rect, b.flags, b.text);
            break;
        case Type::doc: {
            p.save();
            p.translate(b.rect.topLeft());
            QAbstractTextDocumentLayout::PaintContext ctx;
            // The colour for text in the document that has none of its own.
            ctx.palette.setColor(QPalette::Text, chatColors(dark_).body);
            b.doc->documentLayout()->draw(&p, ctx);
            p.restore();
            break;
        }
        case Type::fill:
            if (b.color.alpha() > 0 || b.border.isValid()) {
                p.setPen(b.border.isValid() ? QPen(b.border, 1) : Qt::NoPen);
                p.setBrush(b.color);
                // The inset of half a pixel puts an outline of one pixel on whole pixels instead
                // of smearing it over two.
                if (b.radius > 0)
                    p.drawRoundedRect(QRectF(b.rect).adjusted(0.5, 0.5, -0.5, -0.5), b.radius, b.radius);
                else
                    p.drawRect(b.rect);
            }
            break;
        case Type::icon:
            ui::paintIcon(p, b.icon, QRectF(b.rect), b.color);
            break;
        case Type::image: {
            // The clip has to end with this block, or the blocks that follow would be cut to the
            // picture's corners.
            p.save();
            if (b.radius > 0) {
                QPainterPath clip;
                clip.addRoundedRect(QRectF(b.rect), b.radius, b.radius);
                p.setClipPath(clip);
            }
            // Cropped to fill the rectangle.
            const QSize src = b.image.size().scaled(b.rect.size(), Qt::KeepAspectRatioByExpanding);
            const QRect target(b.rect.center().x() - src.width() / 2, b.rect.center().y() - src.height() / 2,
                               src.width(), src.height());
            p.drawImage(target, b.image);
            p.restore();
            break;
        }
        case Type::spinner:
            paintChatSpinner(p, QRectF(b.rect), b.color, b.stroke, std::nullopt, state.spinnerTurn);
            break;
        // When a real player stands in this place it draws itself, and painting the note here too
        // would show it twice.
        case Type::audio:
            if (!state.playerShown && b.look)
                paintVoiceNote(p, b.rect, *b.look);
            break;
        }
    }
    p.restore();
}

// Goes through the blocks from the last to the first, so the topmost one wins. What lies on no
// block with a hit counts as the bubble, and what lies outside the bubble as nothing. The
// rectangle returned is in the coordinates of `rowRect`, not of the row.
BubbleHit MessageBubbleDelegate::hitTest(int row, const QRect& rowRect, const QPoint& pos)
{
    const auto l = layoutFor(row, rowRect.width());
    const QPoint local = pos - rowRect.topLeft();
    for (auto it = l->blocks.rbegin(); it != l->blocks.rend(); ++it) {
        if (it->type == Type::doc && it->rect.contains(local)) {
            // anchorAt expects a point counted from the document's own corner. Text that isn't a
            // link falls through, so a click on it ends as one on the bubble.
            const QString anchor = it->doc->documentLayout()->anchorAt(QPointF(local - it->rect.topLeft()));
            if (!anchor.isEmpty())
                return {BubbleHit::Kind::link, anchor, it->rect.translated(rowRect.topLeft())};
        }
        if (it->hit != BubbleHit::Kind::none && it->rect.contains(local))
            return {it->hit, {}, it->rect.translated(rowRect.topLeft())};
    }
    if (l->bubble.contains(local))
        return {BubbleHit::Kind::bubble, {}, l->bubble.translated(rowRect.topLeft())};
    return {};
}

namespace {

// Names icons for describeRow; one not listed here comes out as "other".
QString iconName(ui::Icon icon)
{
    switch (icon) {
    case ui::Icon::clock: return QStringLiteral("clock");
    case ui::Icon::check: return QStringLiteral("check");
    case ui::Icon::doneAll: return QStringLiteral("doneAll");
    case ui::Icon::block: return QStringLiteral("block");
    case ui::Icon::errorOutline: return QStringLiteral("errorOutline");
    case ui::Icon::photo: return QStringLiteral("photo");
    case ui::Icon::videocam: return QStringLiteral("videocam");
    case ui::Icon::play: return QStringLiteral("play");
    case ui::Icon::insertDriveFile: return QStringLiteral("file");
    case ui::Icon::download: return QStringLiteral("download");
    case ui::Icon::emojiEmotions: return QStringLiteral("emoji");
    case ui::Icon::headphones: return QStringLiteral("headphones");
    case ui::Icon::attachment: return QStringLiteral("attachment");
    default: return QStringLiteral("other");
    }
}

// Links and the plain bubble have no name here: hitTest finds those by itself, and no block is
// built with them.
QString hitName(BubbleHit::Kind kind)
{
    switch (kind) {
    case BubbleHit::Kind::quote: return QStringLiteral("quote");
    case BubbleHit::Kind::image: return QStringLiteral("image");
    case BubbleHit::Kind::video: return QStringLiteral("video");
    case BubbleHit::Kind::sticker: return QStringLiteral("sticker");
    case BubbleHit::Kind::document: return QStringLiteral("document");
    case BubbleHit::Kind::failure: return QStringLiteral("failure");
    case BubbleHit::Kind::retry: return QStringLiteral("retry");
    case BubbleHit::Kind::discard: return QStringLiteral("discard");
    case BubbleHit::Kind::loadOlder: return QStringLiteral("loadOlder");
    case BubbleHit::Kind::audio: return QStringLiteral("audio");
    default: return {};
    }
}

} // namespace

// Writes the row as a list of words in painting order, with a block's hit kind in brackets right
// after it. A send in progress with the text "Hola" gives "Hola" and "icon:clock"; the retry
// button of a failed one gives "box", "[retry]" and "Reintentar".
QStringList MessageBubbleDelegate::describeRow(int row, int width)
{
    const auto l = layoutFor(row, width);
    QStringList out;
    for (const Block& b : l->blocks) {
        switch (b.type) {
        case Type::text: out << b.text; break;
        case Type::doc: out << b.doc->toPlainText(); break;
        case Type::fill: out << QStringLiteral("box"); break;
        case Type::icon: out << QStringLiteral("icon:") + iconName(b.icon); break;
        case Type::image: out << QStringLiteral("image"); break;
        case Type::spinner: out << QStringLiteral("spinner"); break;
        // The look can be read without a test because buildMessage, the one place that makes audio
        // blocks, fills it in.
        case Type::audio: out << QStringLiteral("audio:") + voiceNoteStatusText(*b.look); break;
        }
        if (b.hit != BubbleHit::Kind::none)
            out << QLatin1Char('[') + hitName(b.hit) + QLatin1Char(']');
    }
    return out;
}

// Empty for the top row and separators. The test comes before the move, so that those rows give a
// plain empty rectangle and not one shifted to the row's position.
QRect MessageBubbleDelegate::bubbleRect(int row, const QRect& rowRect)
{
    const auto l = layoutFor(row, rowRect.width());
    return l->bubble.isEmpty() ? QRect() : l->bubble.translated(rowRect.topLeft());
}

// Where a player belongs, in the coordinates of `rowRect`; empty for a row without audio. It comes
// from the same layout that paint uses, so a player placed here covers exactly the space kept for
// it.
QRect MessageBubbleDelegate::audioRect(int row, const QRect& rowRect)
{
    const auto l = layoutFor(row, rowRect.width());
    return l->audioRect.isEmpty() ? QRect() : l->audioRect.translated(rowRect.topLeft());
}

} // namespace qm::chat
