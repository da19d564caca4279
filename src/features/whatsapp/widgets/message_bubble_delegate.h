#pragma once

// Lays out and paints one row of a chat thread: a message bubble (sender,
// kind tag, quote, text or media body, failure notice, footer with time and
// delivery mark, reactions), a pending send's bubble, a day separator, or the
// row at the top. Layouts are cached per row content and width; heights are
// remembered for every row measured, so a long thread measures only what it
// shows.

#include "features/whatsapp/widgets/chat_timeline_model.h"
#include "features/whatsapp/widgets/voice_note_look.h"

#include <QCache>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextDocument;

namespace qm::chat {

// What a click at a point of a row reaches.
struct BubbleHit {
    enum class Kind {
        none, bubble, link, quote, image, video, sticker, document, failure, retry, discard, loadOlder, audio,
    };
    Kind kind = Kind::none;
    QString link;   // the anchor of a link
    QRect rect;     // the part's rectangle in the row
};

// Per-row state the view adds when it paints.
struct RowPaintState {
    bool highlighted = false;
    qreal swipeOffset = 0;
    qreal spinnerTurn = 0;
    bool playerShown = false;   // the voice-note widget covers the player
};

class MessageBubbleDelegate {
public:
    explicit MessageBubbleDelegate(const ChatTimelineModel* model);
    ~MessageBubbleDelegate();

    void setDark(bool dark);
    bool dark() const { return dark_; }
    // Relative media addresses are resolved against the server's address.
    void setBaseUrl(const QUrl& base) { base_ = base; }
    QUrl mediaUrl(const std::optional<QString>& address) const;
    // The look of a voice note whose player widget exists (its size counts).
    void setPlayerLook(std::function<std::optional<VoiceNoteLook>(const WhatsappMessage& message)> look)
    {
        playerLook_ = std::move(look);
    }

    // The speed the idle players show (the one of every chat voice note).
    void setVoiceSpeed(double speed)
    {
        if (speed != voiceSpeed_) {
            voiceSpeed_ = speed;
            clear();
        }
    }
    double voiceSpeed() const { return voiceSpeed_; }
    // A voice note's look before its player exists.
    VoiceNoteLook idleLook(const WhatsappMessage& m) const;

    int rowHeight(int row, int width);
    void paint(QPainter& painter, int row, const QRect& rowRect, const RowPaintState& state);
    BubbleHit hitTest(int row, const QRect& rowRect, const QPoint& pos);
    // The bubble's rectangle in the row (empty for rows without one).
    QRect bubbleRect(int row, const QRect& rowRect);
    // Where the voice-note player of a message row sits (empty without one).
    QRect audioRect(int row, const QRect& rowRect);
    // Whether the row shows a spinner (the view animates those).
    bool animates(int row, int width);

    // What a row shows, part by part, top to bottom: texts as they are drawn,
    // "icon:<name>" for icons, "image", "spinner", "box", "audio:<status>"
    // and, for a clickable part, "[<kind>]" after it. For tests and logs.
    QStringList describeRow(int row, int width);

    // Forgets every layout (a theme change).
    void clear();

    struct Block;
    struct Layout;

private:
    std::shared_ptr<Layout> layoutFor(int row, int width);
    std::shared_ptr<Layout> build(int row, int width);
    void buildMessage(Layout& l, const WhatsappMessage& m, int width);
    void buildPending(Layout& l, const PendingSend& p, int width);
    void buildSeparator(Layout& l, const QString& label, int width);
    void buildTopRow(Layout& l, int width);
    size_t layoutKey(int row, int width) const;

    const ChatTimelineModel* model_;
    bool dark_ = false;
    double voiceSpeed_ = 1.0;
    QUrl base_;
    std::function<std::optional<VoiceNoteLook>(const WhatsappMessage&)> playerLook_;
    QCache<size_t, std::shared_ptr<Layout>> layouts_{400};
    QHash<size_t, int> heights_;
};

// The time under a bubble: "" for 0, else the local hour and minute in the
// English short form ("3:07 PM").
QString bubbleTimeText(qint64 timestampSecs);
// The label of a message's kind tag ("Plantilla", "Interactivo", "Botón",
// "Lista"), or none.
std::optional<QString> kindTagLabel(const std::optional<QString>& messageType);
// The text of a reaction chip: the emoji, plus a blank and the count above 1.
QString reactionChipText(const QString& emoji, qint64 count);

// The name a message's voice-note player goes by: its id, or its address
// when it has no id.
QString voicePlayerKey(const WhatsappMessage& m);

enum class DeliveryMark { none, clock, sent, delivered, read };
// The mark of an own message's status (-1, 5 and others: none).
DeliveryMark deliveryMark(qint64 status);

} // namespace qm::chat
