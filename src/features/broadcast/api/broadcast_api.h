#pragma once

// The broadcast feature's server calls: one list's detail and one run (two
// keyed providers), and the operations on lists, members, a line's chats and
// bulk sends. Each operation reads the HTTP client from the container it is
// given, and after success invalidates what it changed there.

#include "core/models/broadcast_records.h"
#include "framework/state/providers.h"

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace qm::broadcast {

// The key of one run's entry; two keys with the same ids are one entry.
struct BulkSendRunKey {
    QString listId;
    QString runId;

    bool operator==(const BulkSendRunKey&) const = default;
    operator QString() const { return listId + QStringLiteral("/") + runId; }
};

inline size_t qHash(const BulkSendRunKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.listId, key.runId);
}

// The answer of addChatsToList.
struct AddChatsResult {
    qint64 added = 0;
    qint64 total = 0;
};

// One chat to add: sent as {"session_id", "jid", "name"} in that order.
struct AddChatsItem {
    QString sessionId;
    QString jid;
    QString name;  // "" when the chat has none
};

// Status 200: the list's detail; any other status fails with "Failed to load list".
QCoro::Task<ChatListDetail> fetchChatListDetail(state::Ref ref, QString listId);
// Status 200: the run with its recipients; otherwise "Failed to load run".
QCoro::Task<BulkSendRunDetail> fetchBulkSendRun(state::Ref ref, BulkSendRunKey key);

extern const state::FutureProviderFamily<ChatListDetail, QString> chatListDetailProvider;
extern const state::FutureProviderFamily<BulkSendRunDetail, BulkSendRunKey> bulkSendRunProvider;

// The operations. A refusal (a status below 500 that is not a success)
// fails with the server's message or the operation's fallback text; failures
// of the HTTP client pass through. Nothing is invalidated on failure, and
// nothing once the container is gone.
//
// Creates a static list; the new list's id. 201 is the expected answer, and
// any other 2xx counts too: the list may well exist already, and calling it
// failed would have the user create it twice.
QCoro::Task<QString> createChatList(state::Container* container, QString name, std::optional<QString> description);
// Status 200 only.
QCoro::Task<void> updateChatList(state::Container* container, QString listId, QString name,
                                 std::optional<QString> description);
// Status 200 or 204.
QCoro::Task<void> deleteChatList(state::Container* container, QString listId);
QCoro::Task<void> removeChatListMember(state::Container* container, QString listId, QString memberId);
// A line's chats for a query ("q" is sent also when empty); status 200
// only, any other fails with "No se pudieron cargar los chats".
QCoro::Task<QList<BroadcastTarget>> fetchListChats(state::Container* container, QString query, QString sessionId);
// Any 2xx. `added` is the answer's "added", or the number of items sent when
// it has none; `total` the answer's "total", or 0.
QCoro::Task<AddChatsResult> addChatsToList(state::Container* container, QString listId, QList<AddChatsItem> items);
// Starts a bulk send; the new run. 201 is expected and any other 2xx
// counts too: the run may already be queued, and calling it failed would
// have the user send the same broadcast twice.
QCoro::Task<BulkSendRun> startBulkSend(state::Container* container, QString listId, QString body, qint64 intervalSeconds);
// Any 2xx.
QCoro::Task<void> cancelBulkSendRun(state::Container* container, QString listId, QString runId);

// How the broadcast screens word a failure: its text form with the first
// "Exception: " removed.
QString cleanError(std::exception_ptr failure);
QString cleanError(const QString& textForm);

} // namespace qm::broadcast
