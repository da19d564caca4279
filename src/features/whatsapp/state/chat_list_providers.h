#pragma once

// The chat rows of one WhatsApp line: its chats, archived chats, the count of
// archived chats, and searches. Reads give an empty list for any answer but
// status 200 with a JSON list; only a failed request (a transport failure or
// a server error) or a row that does not parse makes them fail.

#include "core/models/whatsapp_records.h"
#include "framework/state/providers.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// The line of the single-line chat list; none at start.
class SelectedSessionIdNotifier : public state::Notifier<std::optional<QString>> {
public:
    std::optional<QString> build() override { return std::nullopt; }
    void set(std::optional<QString> sessionId) { setState(std::move(sessionId)); }
};
extern const state::NotifierProvider<SelectedSessionIdNotifier> selectedSessionIdProvider;

// The selected line's chats; refetched after a quiet time following the
// line's chat notices; each answer goes to the disk cache.
QCoro::Task<QList<WhatsappChat>> fetchChats(state::Ref ref);
extern const state::FutureProvider<QList<WhatsappChat>> chatsProvider;

QCoro::Task<QList<WhatsappChat>> fetchArchivedChats(state::Ref ref);
extern const state::FutureProvider<QList<WhatsappChat>> archivedChatsProvider;

// The number of archived chats of the pick (unified) or the selected line;
// 0 without a line; none when the server does not tell. Never fails.
QCoro::Task<std::optional<qint64>> fetchArchivedCount(state::Ref ref);
extern const state::FutureProvider<std::optional<qint64>> archivedCountProvider;

// Searches by the query as typed; released when no one watches them.
QCoro::Task<QList<WhatsappChat>> searchChats(state::Ref ref, QString query);
extern const state::FutureProviderFamily<QList<WhatsappChat>, QString> chatSearchProvider;

QCoro::Task<QList<WhatsappChat>> searchUnifiedChats(state::Ref ref, QString query);
extern const state::FutureProviderFamily<QList<WhatsappChat>, QString> unifiedChatSearchProvider;

} // namespace qm
