#include "features/whatsapp/state/unified_inbox.h"

#include "core/action_cable_provider.h"
#include "core/api_providers.h"
#include "features/whatsapp/state/chat_live_refresh.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/state/whatsapp_answers.h"
#include "features/whatsapp/state/whatsapp_disk_cache.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qm {

const state::AsyncNotifierProvider<UnifiedChatsNotifier> unifiedChatsProvider{
    QStringLiteral("unifiedChatsProvider")};
const state::AsyncNotifierProvider<UnifiedArchivedChatsNotifier> unifiedArchivedChatsProvider{
    QStringLiteral("unifiedArchivedChatsProvider")};

namespace {

const QString kLoadFailed = QStringLiteral("No se pudieron cargar los chats");

} // namespace

std::optional<QList<WhatsappChat>> mergeUnifiedPage(const QList<WhatsappChat>& current,
                                                    const QList<WhatsappChat>& page)
{
    QSet<QString> keys;
    keys.reserve(current.size() + page.size());
    for (const WhatsappChat& c : current)
        keys.insert(c.rowKey());
    QList<WhatsappChat> taken;
    for (const WhatsappChat& c : page) {
        const QString key = c.rowKey();
        if (keys.contains(key))
            continue;
        keys.insert(key);
        taken << c;
    }
    if (taken.isEmpty())
        return std::nullopt;
    QList<WhatsappChat> out = current;
    out << taken;
    return out;
}

QList<WhatsappChat> mergeUnifiedHead(const QList<WhatsappChat>& current, const QList<WhatsappChat>& head)
{
    QList<WhatsappChat> out;
    out.reserve(current.size() + head.size());
    QHash<QString, qsizetype> at;
    at.reserve(current.size() + head.size());
    const auto add = [&](const QList<WhatsappChat>& list) {
        for (const WhatsappChat& c : list) {
            const QString key = c.rowKey();
            const auto it = at.constFind(key);
            if (it != at.cend()) {
                out[*it] = c;
            } else {
                at.insert(key, out.size());
                out << c;
            }
        }
    };
    add(current);
    add(head);
    std::stable_sort(out.begin(), out.end(), [](const WhatsappChat& a, const WhatsappChat& b) {
        return a.conversationTimestamp > b.conversationTimestamp;
    });
    return out;
}

QString unifiedCacheKey(const SessionPick& pick)
{
    return QStringLiteral("unified|") + pick.serialize();
}

UnifiedChatsNotifier::UnifiedChatsNotifier() = default;
UnifiedChatsNotifier::~UnifiedChatsNotifier() = default;

bool UnifiedChatsNotifier::refreshPending() const
{
    return live_ && live_->pending();
}

QCoro::Task<UnifiedInbox> UnifiedChatsNotifier::build()
{
    pick_ = ref().watch(sessionPickProvider);
    // A rebuild ends the previous build's listening and its timer.
    ref().onDispose([this] {
        if (live_)
            live_->stop();
        live_.reset();
    });
    if (!pick_ || !pick_->isUnified())
        co_return UnifiedInbox{};
    const SessionPick pick = *pick_;
    if (!archived())
        listen(pick);
    UnifiedPage page = co_await fetch(pick, std::nullopt);
    if (!archived())
        WhatsappDiskCache::writeChats(unifiedCacheKey(pick), std::move(page.raw));
    co_return UnifiedInbox{page.rows, !page.rows.isEmpty(), false};
}

void UnifiedChatsNotifier::listen(const SessionPick& pick)
{
    // The lines known now; lines that load later are not listened to until
    // the inbox is built again.
    QList<WhatsappSession> sessions;
    const auto lines = ref().read(sessionsProvider);
    if (const auto* loaded = lines.valueOrNull())
        sessions = *loaded;
    const QStringList spanned = spannedSessions(pick, sessions);
    live_ = std::make_unique<ChatListRefresh>(
        ref().read(actionCableProvider), QSet<QString>(spanned.begin(), spanned.end()),
        ChatListRefresh::Mode::Throttle, ref().read(chatListRefreshDelayProvider), [this] { refreshHead(); });
}

QCoro::Task<UnifiedPage> UnifiedChatsNotifier::fetch(SessionPick pick, std::optional<qint64> before)
{
    QUrlQuery query = pick.query();
    if (archived())
        query.addQueryItem(QStringLiteral("archived"), QStringLiteral("true"));
    if (before)
        query.addQueryItem(QStringLiteral("before"), QString::number(*before));
    ApiClient* api = ref().read(apiClientProvider);
    ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/chats.json"), query);
    auto* list = response.json.if_array();
    if (response.status != 200 || !list)
        throw AppException(kLoadFailed);
    UnifiedPage page;
    page.rows = parseChatRows(*list);
    page.raw = std::move(*list);
    co_return page;
}

QCoro::Task<void> UnifiedChatsNotifier::loadMore()
{
    const auto guard = this->guard();
    const auto* held = state().valueOrNull();
    if (!pick_ || !held || !held->hasMore || held->loadingMore)
        co_return;
    const SessionPick pick = *pick_;
    const UnifiedInbox start = *held;
    if (start.rows.isEmpty()) {
        setValue(UnifiedInbox{start.rows, false, false});
        co_return;
    }
    setValue(UnifiedInbox{start.rows, start.hasMore, true});
    std::optional<qint64> before;
    for (const WhatsappChat& c : start.rows)
        if (c.conversationTimestamp > 0 && (!before || c.conversationTimestamp < *before))
            before = c.conversationTimestamp;
    std::optional<UnifiedPage> page;
    try {
        page = co_await fetch(pick, before);
    } catch (...) {
        page.reset();
    }
    if (!guard || !pick_ || !(*pick_ == pick))
        co_return;
    if (!page) {
        setValue(UnifiedInbox{start.rows, start.hasMore, false});
        co_return;
    }
    const auto merged = mergeUnifiedPage(start.rows, page->rows);
    setValue(UnifiedInbox{merged ? *merged : start.rows, merged.has_value() && before.has_value(), false});
}

QCoro::Task<void> UnifiedChatsNotifier::refreshHead()
{
    const auto guard = this->guard();
    if (!pick_ || !pick_->isUnified())
        co_return;
    const std::optional<UnifiedInbox> before =
        state().valueOrNull() ? std::optional<UnifiedInbox>(*state().valueOrNull()) : std::nullopt;
    if (!before) {
        ref().invalidateSelf();
        co_return;
    }
    const SessionPick pick = *pick_;
    std::optional<UnifiedPage> page;
    try {
        page = co_await fetch(pick, std::nullopt);
    } catch (...) {
        co_return;
    }
    if (!guard || !pick_ || !(*pick_ == pick))
        co_return;
    const UnifiedInbox now = state().valueOrNull() ? *state().valueOrNull() : *before;
    UnifiedInbox next{mergeUnifiedHead(now.rows, page->rows), now.hasMore, now.loadingMore};
    if (next == now)
        co_return;
    setValue(std::move(next));
}

void UnifiedChatsNotifier::clearUnread(const QString& sessionId, const QString& jid)
{
    const auto* held = state().valueOrNull();
    if (!held)
        return;
    QList<WhatsappChat> rows = held->rows;
    bool changed = false;
    for (WhatsappChat& c : rows) {
        if (c.jid == jid && c.sessionId == sessionId && c.unreadCount > 0) {
            c.unreadCount = 0;
            changed = true;
        }
    }
    if (changed)
        setValue(UnifiedInbox{rows, held->hasMore, held->loadingMore});
}

} // namespace qm
