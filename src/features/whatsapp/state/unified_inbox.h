#pragma once

// The merged inbox of several WhatsApp lines: its newest page, older pages by
// the "before" timestamp, the head refresh that merges newer rows in, and the
// live refresh from the chats channel of the lines it spans (at most once per
// period while notices keep coming).

#include "core/models/whatsapp_records.h"
#include "features/whatsapp/state/session_pick.h"
#include "framework/state/providers.h"

#include <boost/json/array.hpp>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qm {

class ChatListRefresh;

struct UnifiedInbox {
    QList<WhatsappChat> rows;   // newest first after a head merge; older pages appended
    bool hasMore = false;       // an older page may exist
    bool loadingMore = false;   // an older page is being fetched

    bool operator==(const UnifiedInbox&) const = default;
};

// One page as received and as parsed.
struct UnifiedPage {
    boost::json::array raw;
    QList<WhatsappChat> rows;
};

// The current rows followed by the page's rows whose row key is new (a key
// repeated inside the page taken once); none when nothing is new.
std::optional<QList<WhatsappChat>> mergeUnifiedPage(const QList<WhatsappChat>& current,
                                                    const QList<WhatsappChat>& page);
// Head rows replace the current rows of the same key, new keys are added;
// sorted by conversation time, newest first.
QList<WhatsappChat> mergeUnifiedHead(const QList<WhatsappChat>& current, const QList<WhatsappChat>& head);
// "unified|" + the pick's serialized text: the disk-cache key of a merged inbox.
QString unifiedCacheKey(const SessionPick& pick);

class UnifiedChatsNotifier : public state::AsyncNotifier<UnifiedInbox> {
public:
    UnifiedChatsNotifier();
    ~UnifiedChatsNotifier() override;

    QCoro::Task<UnifiedInbox> build() override;

    // The next older page; one at a time, dropped when the pick changed meanwhile.
    QCoro::Task<void> loadMore();
    // Merges the newest page into the rows; failures are silent.
    QCoro::Task<void> refreshHead();
    // The chat's unread count becomes 0 (no change notice when it already is).
    void clearUnread(const QString& sessionId, const QString& jid);

    const std::optional<SessionPick>& pick() const { return pick_; }
    // Whether a head refresh is waiting for the period to end.
    bool refreshPending() const;

protected:
    virtual bool archived() const { return false; }
    QCoro::Task<UnifiedPage> fetch(SessionPick pick, std::optional<qint64> before);

private:
    void listen(const SessionPick& pick);

    std::optional<SessionPick> pick_;
    std::unique_ptr<ChatListRefresh> live_;
};

// The same inbox of archived chats, without live refresh and disk copy.
class UnifiedArchivedChatsNotifier : public UnifiedChatsNotifier {
protected:
    bool archived() const override { return true; }
};

extern const state::AsyncNotifierProvider<UnifiedChatsNotifier> unifiedChatsProvider;
extern const state::AsyncNotifierProvider<UnifiedArchivedChatsNotifier> unifiedArchivedChatsProvider;

} // namespace qm
