#include "features/whatsapp/state/chat_catalog.h"

#include "core/api_client.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"

#include <QSet>
#include <QUrlQuery>

#include <limits>

namespace qm {

const state::AsyncNotifierProviderFamily<ChatCatalogNotifier, ChatCatalogKey> chatCatalogProvider{
    QStringLiteral("chatCatalogProvider")};

QString catalogTabName(ChatCatalogTab tab)
{
    switch (tab) {
    case ChatCatalogTab::media: return QStringLiteral("media");
    case ChatCatalogTab::links: return QStringLiteral("links");
    case ChatCatalogTab::docs: return QStringLiteral("docs");
    }
    return {};
}

ChatCatalogPage ChatCatalogPage::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ChatCatalogPage");
    ChatCatalogPage page;
    if (const boost::json::value* items = r.value("items")) {
        if (!items->is_array())
            r.fail("items", "expected a list");
        for (const boost::json::value& element : items->get_array()) {
            if (!element.is_object())
                continue;
            const boost::json::object& item = element.get_object();
            const auto* message = item.if_contains("message");
            if (!message || !message->is_object())
                continue;
            ChatCatalogItem entry;
            entry.message = WhatsappMessage::fromJson(message->get_object());
            if (const auto* links = item.if_contains("links"); links && !links->is_null()) {
                if (!links->is_array())
                    r.fail("items", "expected a list of links");
                for (const boost::json::value& link : links->get_array())
                    if (link.is_string() && !link.get_string().empty())
                        entry.links << toQString(link.get_string());
            }
            page.items.push_back(std::move(entry));
        }
    }
    if (const boost::json::value* cursor = r.value("next_cursor")) {
        if (cursor->is_int64())
            page.nextCursor = cursor->get_int64();
        else if (cursor->is_uint64() && cursor->get_uint64() <= quint64(std::numeric_limits<qint64>::max()))
            page.nextCursor = qint64(cursor->get_uint64());
        else
            page.nextCursor = decimalInteger(jsonTextForm(*cursor).toStdString());
    }
    const auto* more = map.if_contains("has_more");
    page.hasMore = more && more->is_bool() && more->get_bool();
    return page;
}

ChatCatalogPage ChatCatalogPage::append(const ChatCatalogPage& next) const
{
    ChatCatalogPage out = *this;
    QSet<QString> seen;
    for (const ChatCatalogItem& item : items)
        seen.insert(item.message.id);
    for (const ChatCatalogItem& item : next.items) {
        if (seen.contains(item.message.id))
            continue;
        seen.insert(item.message.id);
        out.items.push_back(item);
    }
    out.hasMore = next.hasMore;
    out.nextCursor = next.nextCursor;
    return out;
}

QCoro::Task<ChatCatalogPage> ChatCatalogNotifier::build()
{
    loadingMore_ = false;
    ++generation_;
    return fetch(0);
}

QCoro::Task<ChatCatalogPage> ChatCatalogNotifier::fetch(qint64 cursor)
{
    ApiClient* api = ref().read(apiClientProvider);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("session_id"), key_.sessionId);
    query.addQueryItem(QStringLiteral("chat_id"), key_.chatId);
    query.addQueryItem(QStringLiteral("tab"), catalogTabName(key_.tab));
    query.addQueryItem(QStringLiteral("cursor"), QString::number(cursor));
    const ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/chats/catalog.json"), query);
    if (response.status == 404)
        throw AppException(QString::fromUtf8(kCatalogNeedsUpdate));
    if (response.status != 200 || !response.json.is_object())
        throw AppException(QString::fromUtf8(kCatalogFailed));
    co_return ChatCatalogPage::fromJson(response.json.get_object());
}

QCoro::Task<void> ChatCatalogNotifier::loadMore()
{
    const ChatCatalogPage* current = state().valueOrNull();
    if (loadingMore_ || !current || state().isLoading() || !current->hasMore || !current->nextCursor)
        co_return;
    const ChatCatalogPage before = *current;
    const qint64 cursor = *before.nextCursor;
    const quint64 generation = generation_;
    auto guard = this->guard();
    loadingMore_ = true;
    ChatCatalogPage next;
    try {
        next = co_await fetch(cursor);
    } catch (...) {
        if (guard && generation == generation_)
            loadingMore_ = false;
        throw;
    }
    // A refresh that started meanwhile owns the state now.
    if (!guard || generation != generation_)
        co_return;
    loadingMore_ = false;
    setValue(before.append(next));
}

} // namespace qm
