#include "features/whatsapp/state/chat_list_providers.h"

#include "core/action_cable_provider.h"
#include "core/api_providers.h"
#include "features/whatsapp/state/chat_live_refresh.h"
#include "features/whatsapp/state/session_pick.h"
#include "features/whatsapp/state/whatsapp_answers.h"
#include "features/whatsapp/state/whatsapp_disk_cache.h"

#include <boost/json/array.hpp>

namespace qm {

const state::NotifierProvider<SelectedSessionIdNotifier> selectedSessionIdProvider{
    QStringLiteral("selectedSessionIdProvider")};
const state::FutureProvider<QList<WhatsappChat>> chatsProvider{QStringLiteral("chatsProvider"), &fetchChats};
const state::FutureProvider<QList<WhatsappChat>> archivedChatsProvider{QStringLiteral("archivedChatsProvider"),
                                                                      &fetchArchivedChats};
const state::FutureProvider<std::optional<qint64>> archivedCountProvider{
    QStringLiteral("archivedCountProvider"), &fetchArchivedCount};
const state::FutureProviderFamily<QList<WhatsappChat>, QString> chatSearchProvider{
    QStringLiteral("chatSearchProvider"), &searchChats, state::autoDispose};
const state::FutureProviderFamily<QList<WhatsappChat>, QString> unifiedChatSearchProvider{
    QStringLiteral("unifiedChatSearchProvider"), &searchUnifiedChats, state::autoDispose};

namespace {

QUrlQuery lineQuery(const QString& sessionId)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("session_id"), sessionId);
    return q;
}

// Refetches the line's chat list once its notices have been quiet for the
// delay; ends when the list is computed again or disposed.
void refetchOnChatUpdate(state::Ref& ref, const QString& sessionId)
{
    ActionCableClient* cable = ref.read(actionCableProvider);
    const auto delay = ref.read(chatListRefreshDelayProvider);
    state::Ref self = ref;
    auto* listener = new ChatListRefresh(cable, {sessionId}, ChatListRefresh::Mode::Debounce, delay,
                                         [self] { self.invalidateSelf(); });
    ref.onDispose([listener] {
        listener->stop();
        listener->deleteLater();
    });
}

} // namespace

QCoro::Task<QList<WhatsappChat>> fetchChats(state::Ref ref)
{
    const std::optional<QString> id = ref.watch(selectedSessionIdProvider);
    if (!id)
        co_return {};
    refetchOnChatUpdate(ref, *id);
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/chats.json"), lineQuery(*id));
    QList<WhatsappChat> rows = chatRowsOf(response);
    if (response.status == 200 && response.json.is_array())
        WhatsappDiskCache::writeChats(*id, response.json.get_array());
    co_return rows;
}

QCoro::Task<QList<WhatsappChat>> fetchArchivedChats(state::Ref ref)
{
    const std::optional<QString> id = ref.watch(selectedSessionIdProvider);
    if (!id)
        co_return {};
    QUrlQuery query = lineQuery(*id);
    query.addQueryItem(QStringLiteral("archived"), QStringLiteral("true"));
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/chats.json"), query);
    co_return chatRowsOf(response);
}

QCoro::Task<std::optional<qint64>> fetchArchivedCount(state::Ref ref)
{
    const std::optional<SessionPick> pick = ref.watch(sessionPickProvider);
    const std::optional<QString> id = ref.watch(selectedSessionIdProvider);
    const bool unified = pick && pick->isUnified();
    if (!unified && !id)
        co_return qint64(0);
    // Built before the await: GCC 12 mishandles a conditional inside co_await.
    const QUrlQuery query = unified ? pick->query() : lineQuery(*id);
    try {
        ApiClient* api = ref.read(apiClientProvider);
        const ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/chats/archived-count.json"), query);
        const auto* body = response.json.if_object();
        const auto* count = body ? body->if_contains("count") : nullptr;
        if (response.status == 200 && count && count->is_int64())
            co_return count->get_int64();
        if (response.status == 200 && count && count->is_uint64())
            co_return qint64(count->get_uint64());
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<QList<WhatsappChat>> searchChats(state::Ref ref, QString query)
{
    const std::optional<QString> id = ref.watch(selectedSessionIdProvider);
    if (!id || query.isEmpty())
        co_return {};
    QUrlQuery params = lineQuery(*id);
    params.addQueryItem(QStringLiteral("q"), query);
    ApiClient* api = ref.read(apiClientProvider);
    ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/chats/search-rows.json"), params);
    // Servers without the row search answer 404.
    if (response.status == 404)
        response = co_await api->get(QStringLiteral("/whatsapp/chats/search.json"), params);
    co_return chatRowsOf(response);
}

QCoro::Task<QList<WhatsappChat>> searchUnifiedChats(state::Ref ref, QString query)
{
    const std::optional<SessionPick> pick = ref.watch(sessionPickProvider);
    if (!pick || !pick->isUnified() || query.isEmpty())
        co_return {};
    QUrlQuery params = pick->query();
    params.addQueryItem(QStringLiteral("q"), query);
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/chats/search.json"), params);
    co_return chatRowsOf(response);
}

} // namespace qm
