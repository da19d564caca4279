#pragma once

// One open WhatsApp conversation: its newest page folded (edits, revocations,
// reactions, messages deleted for the user), older pages on request, the
// history import asked once per process for short conversations, the refetch
// when the chats channel announces a change to it, and every change the
// thread makes (delete, react, send, edit, mark read).

#include "core/api_error.h"
#include "core/models/whatsapp_message.h"
#include "features/whatsapp/state/thread_key.h"
#include "framework/state/providers.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <chrono>
#include <optional>

namespace qm {

struct MessagesState {
    QList<WhatsappMessage> messages;   // newest page folded, older pages in front as loaded
    QHash<QString, QString> contacts;  // jid -> display name, from the newest page
    qint64 loadedOlder = 0;            // messages older pages added since the last build
    bool hasMore = true;               // the last page held 200 raw messages or more
    bool loadingHistory = false;       // this state's build started the history import

    bool operator==(const MessagesState&) const = default;
};

// The wait between asking the server to import a conversation's history and
// fetching it again. A provider so that tests can shorten it.
extern const state::Provider<std::chrono::milliseconds> historyImportWaitProvider;

// Failures: AppException with the server's "error" or the operation's text.
class MessagesNotifier : public state::AsyncNotifier<MessagesState> {
public:
    explicit MessagesNotifier(ThreadKey key);
    ~MessagesNotifier() override;

    QCoro::Task<MessagesState> build() override;

    QCoro::Task<void> loadOlder();
    QCoro::Task<void> deleteMessage(QString messageId);
    QCoro::Task<void> deleteForMe(WhatsappMessage message);
    // An empty emoji (or the current one again) takes the reaction back.
    QCoro::Task<void> sendReaction(WhatsappMessage message, QString emoji);
    QCoro::Task<void> fetchHistory();
    QCoro::Task<void> sendMessage(QString text, std::optional<QString> quotedMessageId);
    QCoro::Task<void> sendMedia(QString filePath, std::optional<QString> caption, std::optional<QString> quotedMessageId);
    QCoro::Task<void> editMessage(QString messageId, QString newText);
    // Never fails; the thread's state is left alone.
    QCoro::Task<void> markRead();

    const ThreadKey& key() const { return key_; }
    // Raw items received since the last build: the offset of the next older page.
    qint64 rawReceived() const { return rawReceived_; }

    // Process-wide: conversations whose history import was asked ("session|jid"),
    // and the ids of messages deleted for the user only.
    static QSet<QString>& historyRequested();
    static QSet<QString>& hiddenIds();

private:
    QCoro::Task<void> requestHistory();
    void listen();
    void resolveSenders(const QList<WhatsappMessage>& messages);
    QCoro::Task<ApiResponse> post(QString path, boost::json::object body, QString failure);

    ThreadKey key_;
    qint64 rawReceived_ = 0;
    quint64 builds_ = 0;       // bumped by each build and by its disposal: a late answer sees it changed
    bool sticky_ = false;      // set the first time any build is disposed
    QMetaObject::Connection live_;
};

extern const state::AsyncNotifierProviderFamily<MessagesNotifier, ThreadKey> messagesProvider;

// The messages of a raw page: every item must be an object.
QList<WhatsappMessage> parseMessagePage(const boost::json::array& page);

// The disk copy of a conversation, folded without the deleted-for-me filter;
// read once per container; none without a copy.
QCoro::Task<std::optional<MessagesState>> readCachedThread(state::Ref ref, ThreadKey key);
extern const state::FutureProviderFamily<std::optional<MessagesState>, ThreadKey> cachedThreadProvider;

} // namespace qm
