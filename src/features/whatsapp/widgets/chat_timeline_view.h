#pragma once

// The scrolling thread of a chat: rows of the timeline model painted by the
// bubble delegate, laid out from the bottom (the newest end) up and measured
// only as they come into view, so a thread of thousands of messages opens at
// once. The position is kept as a row and its distance from the bottom edge:
// new messages keep the view at the newest end when it was there, and older
// pages loaded above keep what is on screen in place.
//
// Mouse and keys: a click opens links, pictures, media, the quoted message
// and the failure detail; a drag to the right replies; a right click or a
// long press asks for the message's actions; wheel, arrows, Page Up/Down,
// Home and End scroll.

#include "core/models/whatsapp_message.h"
#include "features/whatsapp/state/pending_sends.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

class QVariantAnimation;

namespace qm {
class ApiClient;
}

namespace qm::chat {

class ChatTimelineModel;
class MessageBubbleDelegate;
class VoiceNotePlayer;

class ChatTimelineView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ChatTimelineView(ChatTimelineModel* model, QWidget* parent = nullptr);
    ~ChatTimelineView() override;

    ChatTimelineModel* model() const { return model_; }
    MessageBubbleDelegate& delegate() const { return *delegate_; }
    // The client the voice notes download with; its address resolves relative media addresses.
    void setApiClient(ApiClient* client);
    ApiClient* apiClient() const;
    // Bubbles of a read-only chat cannot be swiped to reply.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // The flashed message (amber tint), or none.
    void setHighlightedId(const QString& id);
    const QString& highlightedId() const { return highlightedId_; }

    // Scrolls the first row of `id` into view, centred (animated over 250 ms
    // when it is on screen already); false when no loaded row has that id.
    bool revealMessage(const QString& id);
    bool isRowVisible(int row) const;
    // The row's rectangle in the viewport (empty when off screen).
    QRect visualRect(int row) const;
    int rowAt(const QPoint& viewportPos) const;
    // Whether the view rests at the newest end.
    bool atNewestEnd() const;
    void scrollToNewest();
    // Moves the thread by `dy` pixels (positive: towards older messages).
    void scrollBy(int dy);
    // Distance of the viewport's bottom from the thread's bottom, in pixels.
    int distanceFromNewest() const;

    // Swipe to reply, for each row: the drag offset shown (0 … 72).
    qreal swipeOffset() const { return swipeOffset_; }
    int swipeRow() const { return swipeRow_; }
    static constexpr qreal kSwipeTrigger = 56;
    static constexpr qreal kSwipeMax = 72;

    // The voice-note players made so far (one per message, made on the first
    // press), by message id (or "url:" and the address for a message without id).
    VoiceNotePlayer* player(const QString& key) const { return players_.value(key); }
    // Presses the player of a message row (making it when needed).
    void pressPlayer(int row);

signals:
    void replyRequested(const qm::WhatsappMessage& message);
    void messageMenuRequested(const qm::WhatsappMessage& message, const QPoint& globalPos);
    void quoteTapped(const QString& quotedId);
    void loadOlderRequested();
    void retryRequested(const qm::PendingSend& pending);
    void discardRequested(const qm::PendingSend& pending);
    void imageOpenRequested(const QUrl& url, const QString& caption, const QString& messageId, const QString& mimetype);
    void mediaOpenRequested(const qm::WhatsappMessage& message);
    void failureDetailRequested(const QString& error);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Visible {
        int row;
        QRect rect;
    };
    int heightOf(int row);
    int estimateHeight() const;
    std::vector<Visible> visibleRows() const;
    void normalize();
    void updateScrollBar();
    void onScrollBarMoved(int value);
    void onThreadAboutToChange();
    void onThreadReplaced();
    void onDataChanged();
    void invalidateHeights();
    void placePlayers();
    void refreshAnimation();
    bool swipeAllowed(int row) const;
    bool menuAllowed(int row) const;
    void click(int row, const QPoint& pos);
    void endSwipe(bool reply);
    void openLink(const QString& href);
    void syncTheme();

    ChatTimelineModel* model_;
    std::unique_ptr<MessageBubbleDelegate> delegate_;
    QPointer<ApiClient> client_;
    bool readOnly_ = false;
    QString highlightedId_;

    // Heights for the current width (-1: not measured yet).
    mutable std::vector<int> heights_;
    int heightsWidth_ = -1;
    qint64 knownSum_ = 0;
    int knownCount_ = 0;

    int anchorRow_ = 0;
    int anchorBottom_ = 8;   // the anchor row's bottom, this far above the viewport's bottom
    bool updatingBar_ = false;
    QString keptKey_;
    int keptBottom_ = 0;
    bool keptAtNewest_ = true;

    // Pointer state.
    QPoint pressPos_;
    int pressRow_ = -1;
    bool pressed_ = false;
    bool moved_ = false;
    bool swiping_ = false;
    int swipeRow_ = -1;
    qreal swipeOffset_ = 0;
    bool armed_ = false;
    QTimer longPress_;

    QTimer animation_;
    QElapsedTimer clock_;
    QVariantAnimation* reveal_ = nullptr;

    QHash<QString, VoiceNotePlayer*> players_;
};

} // namespace qm::chat
