#pragma once

// What was shared in one chat, by kind (photos and videos, links,
// documents), paged from the server by a cursor. Each tab of each chat keeps
// its pages for the life of the state container.

#include "core/models/whatsapp_message.h"
#include "framework/state/providers.h"

#include <boost/json/object.hpp>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

enum class ChatCatalogTab { media, links, docs };

// "media", "links" or "docs": what the server receives as "tab".
QString catalogTabName(ChatCatalogTab tab);

struct ChatCatalogItem {
    WhatsappMessage message;
    QStringList links;          // the non-empty addresses found in the message

    bool operator==(const ChatCatalogItem&) const = default;
};

struct ChatCatalogPage {
    QList<ChatCatalogItem> items;  // in the server's order
    bool hasMore = false;
    std::optional<qint64> nextCursor = {};

    // "items" (missing or null: none; an element that is not an object, or
    // whose "message" is not an object, is skipped), "next_cursor" (a whole
    // number, or a text that reads as one), "has_more" (only JSON true).
    // A value of the wrong type fails with RecordParseError.
    static ChatCatalogPage fromJson(const boost::json::object& map);
    // These items, then the next page's items whose message id is new (also
    // within the next page); the paging fields come from `next`.
    ChatCatalogPage append(const ChatCatalogPage& next) const;

    bool operator==(const ChatCatalogPage&) const = default;
};

struct ChatCatalogKey {
    QString chatId;
    QString sessionId;
    ChatCatalogTab tab = ChatCatalogTab::media;

    bool operator==(const ChatCatalogKey&) const = default;
    // The member's name in the family: "session|jid|tab".
    operator QString() const { return sessionId + QLatin1Char('|') + chatId + QLatin1Char('|') + catalogTabName(tab); }
};

inline size_t qHash(const ChatCatalogKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.chatId, key.sessionId, int(key.tab));
}

inline constexpr const char* kCatalogNeedsUpdate = "Actualiza el servidor para ver la galería del chat.";
inline constexpr const char* kCatalogFailed = "No se pudo cargar la galería";

class ChatCatalogNotifier : public state::AsyncNotifier<ChatCatalogPage> {
public:
    explicit ChatCatalogNotifier(ChatCatalogKey key) : key_(std::move(key)) {}

    // The first page (cursor 0).
    QCoro::Task<ChatCatalogPage> build() override;
    // The next page, appended; one at a time. Does nothing without a loaded
    // page, when the page has no more or no cursor. A failure leaves the
    // pages as they were and goes back to the caller.
    QCoro::Task<void> loadMore();

    const ChatCatalogKey& key() const { return key_; }
    bool loadingMore() const { return loadingMore_; }

private:
    // A 404 fails with kCatalogNeedsUpdate, any other answer but 200 with an
    // object with kCatalogFailed; transport failures pass through.
    QCoro::Task<ChatCatalogPage> fetch(qint64 cursor);

    ChatCatalogKey key_;
    bool loadingMore_ = false;
    quint64 generation_ = 0;   // one per first load; a late page of an earlier one is dropped
};

extern const state::AsyncNotifierProviderFamily<ChatCatalogNotifier, ChatCatalogKey> chatCatalogProvider;

} // namespace qm
