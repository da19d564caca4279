#pragma once

// Follows the chats channel of WhatsApp lines and calls back when a chat list
// should be fetched again: after a quiet time (a line's own list) or at most
// once per period (a merged inbox).

#include "framework/state/providers.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <boost/json/value.hpp>

#include <chrono>
#include <functional>
#include <optional>

namespace qm {

class ActionCableClient;
struct ActionCableMessage;

inline constexpr const char* kWhatsappChatsChannel = "WhatsappChatsChannel";

// The quiet time of a line's chat list and the period of a merged inbox's
// refresh. A provider so that tests can shorten it.
extern const state::Provider<std::chrono::milliseconds> chatListRefreshDelayProvider;

// The "session_id" of a chats-channel identifier; none for text that is not
// JSON of an object whose "channel" is the chats channel, or whose
// "session_id" is neither a text nor null (null gives the empty text).
std::optional<QString> chatsChannelSession(const QString& identifier);
// "chat_update" and "chat_state" change chat lists; other actions concern an open thread.
bool refreshesChatList(const boost::json::value* action);

class ChatListRefresh : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Debounce,  // each notice restarts the timer: one call after the last
        Throttle,  // a notice starts the timer only when none is pending
    };

    // Subscribes the chats channel of every line in `sessionIds` and listens.
    ChatListRefresh(ActionCableClient* cable, QSet<QString> sessionIds, Mode mode, std::chrono::milliseconds delay,
                    std::function<void()> onRefresh);
    ~ChatListRefresh() override;

    // Cancels the timer and stops listening for good.
    void stop();
    bool pending() const { return timer_.isActive(); }

private:
    void onMessage(const ActionCableMessage& message);

    QSet<QString> sessionIds_;
    Mode mode_;
    QTimer timer_;
    QMetaObject::Connection messages_;
    std::function<void()> onRefresh_;
};

} // namespace qm
