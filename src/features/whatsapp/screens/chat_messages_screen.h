#pragma once

// The thread of one chat of one WhatsApp line: a header (avatar, name and
// number; a tap asks for the chat's info page), the timeline of its messages,
// and at the bottom either the composer a caller places there or, for a
// read-only chat, the closed-window notice. It refetches the thread every 5
// seconds and when the application comes back to the foreground, and marks
// the chat read when it opens.
//
// Used as a page of its own ("/chats/:jid?session="), as the right pane of
// the chat list (`inPane`), and inside the card page (`embedded`, `height`).

#include "core/models/whatsapp_message.h"
#include "features/whatsapp/state/pending_sends.h"
#include "features/whatsapp/state/thread_key.h"
#include "framework/state/consumer_widget.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QToolButton;
class QStackedWidget;
class QVBoxLayout;

namespace qm {
class ChatAvatar;
class ErrorRetry;
class LoadingIndicator;
namespace chat {
class ChatTimelineModel;
class ChatTimelineView;
} // namespace chat

struct ChatMessagesArgs {
    QString jid;                            // the chat's jid
    std::optional<QString> sessionId;       // none: the line selected in the chat list
    bool embedded = false;                  // inside another page: no header, a box `height` tall
    int height = 480;
    bool readOnly = false;                  // the closed-window notice in place of the composer; no swipe to reply
    std::optional<QString> readOnlyNotice;  // none: the default notice
    bool inPane = false;                    // the chat list's right pane: no back button, title spacing 16
};

class ChatMessagesScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit ChatMessagesScreen(ChatMessagesArgs args, QWidget* parent = nullptr);
    ~ChatMessagesScreen() override;

    static constexpr const char* kDefaultClosedNotice = "Ventana de 24 h cerrada · envía una plantilla aprobada";
    static constexpr const char* kNoSession = "No session selected";
    static constexpr const char* kQuoteNotLoaded
        = "Ese mensaje no está entre los cargados. Toca \"Ver mensajes anteriores\".";

    const ChatMessagesArgs& args() const { return args_; }
    // The thread shown (none while no line is known).
    const std::optional<ThreadKey>& threadKey() const { return key_; }
    // The chat's name as the header shows it.
    const QString& displayName() const { return displayName_; }

    chat::ChatTimelineView* timeline() const { return timeline_; }
    chat::ChatTimelineModel* timelineModel() const { return model_; }
    // The bar above the thread (null when embedded).
    QWidget* header() const { return header_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    // The notice of a read-only chat (null otherwise).
    QWidget* closedWindowNotice() const { return notice_; }
    // What the thread area shows now: the timeline, the empty thread, an
    // error, the loading view or "No session selected".
    QWidget* currentThreadView() const;
    QWidget* emptyView() const { return empty_; }
    ErrorRetry* errorView() const;

    // The widget at the bottom, under the thread: the composer of a chat
    // that is not read-only. The screen takes ownership; null removes it.
    void setComposer(QWidget* composer);
    QWidget* composer() const { return composer_; }
    // The slot above the composer (the reply and edit banners).
    QVBoxLayout* bottomLayout() const { return bottom_; }

    // Scrolls to the loaded message with that id and flashes it for 1.5 s;
    // a snack bar says so when it is not loaded.
    void jumpToQuoted(const QString& messageId);
    // Loads the next older page (once at a time); a failure shows a snack bar.
    void loadOlder();
    bool loadingOlder() const { return loadingOlder_; }
    // Sends a text (with a quote): a pending bubble until the server shows
    // it; a failure shows "No se envió: " and the reason.
    QCoro::Task<void> sendText(QString text, std::optional<QString> quotedId);
    // Fetches the thread again.
    void refresh();
    // The 5-second refresh: skipped while older pages are loaded and the
    // user reads them away from the newest end, since every fetch starts
    // from the newest page again and would take them away.
    void periodicRefresh();

    QTimer* refreshTimer() { return &refreshTimer_; }
    QTimer* flashTimer() { return &flashTimer_; }

signals:
    // The header's title was tapped: open the chat's info page.
    void chatInfoRequested(const QString& sessionId, const QString& jid, const QString& displayName);
    // A bubble was swiped to reply.
    void replyRequested(const qm::WhatsappMessage& message);
    // A bubble asked for its actions (right click or long press).
    void messageMenuRequested(const qm::WhatsappMessage& message, const QPoint& globalPos);
    // Each time the screen shows a thread: its key and the chat's name.
    void threadResolved(const qm::ThreadKey& key, const QString& displayName);

protected:
    void rebuild() override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void styleHeader();
    void updateHeader();
    // The chat's name: its row in a loaded chat list, else the one the
    // thread's answer gives it (a linked identity), else its number.
    QString resolveDisplayName(const QHash<QString, QString>& contacts);
    void showThreadView(QWidget* view);
    void markRead();
    void flash(const QString& id);
    void openImage(const QUrl& url, const QString& caption, const QString& id, const QString& mimetype);
    void openMedia(const WhatsappMessage& message);
    void showFailureDetail(const QString& error);
    static QCoro::Task<void> runLoadOlder(QPointer<ChatMessagesScreen> self, ThreadKey key);
    static QCoro::Task<void> runMarkRead(QPointer<ChatMessagesScreen> self, ThreadKey key);
    void showEmptyThread(bool importing);
    static QCoro::Task<void> runFetchHistory(QPointer<ChatMessagesScreen> self, ThreadKey key);

    ChatMessagesArgs args_;
    std::optional<ThreadKey> key_;
    QString displayName_;
    bool markedRead_ = false;
    bool loadingOlder_ = false;
    bool fetchingHistory_ = false;  // "Cargar historial" pressed, its request not yet answered

    QVBoxLayout* layout_ = nullptr;
    QWidget* header_ = nullptr;
    QPointer<ChatAvatar> avatar_;
    QToolButton* back_ = nullptr;
    QWidget* avatarSlot_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QStackedWidget* area_ = nullptr;
    chat::ChatTimelineModel* model_ = nullptr;
    chat::ChatTimelineView* timeline_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QWidget* emptyButton_ = nullptr;
    QWidget* emptySpinner_ = nullptr;
    LoadingIndicator* loading_ = nullptr;
    QPointer<QWidget> error_;  // the ErrorRetry of the last failure
    QWidget* noSession_ = nullptr;
    QWidget* notice_ = nullptr;
    QVBoxLayout* bottom_ = nullptr;
    QPointer<QWidget> composer_;

    QTimer refreshTimer_;
    QTimer flashTimer_;

    // What the timeline shows now, to replace its rows only when it changes.
    QList<WhatsappMessage> shownMessages_;
    QList<PendingSend> shownPending_;
    bool hasShown_ = false;
    qint64 loadedOlder_ = 0;
    bool styling_ = false;
};

} // namespace qm
