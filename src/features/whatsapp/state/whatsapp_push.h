#pragma once

// The signed-in user's push settings for WhatsApp lines: which lines notify
// and which chats of a line are muted. Toggles show the new state at once;
// a refusal or a failure restores the state from before the toggle (or the
// server's, when it can be read again) and is reported to the caller.

#include "framework/state/providers.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace qm {

struct WhatsappPushState {
    // By the line's record id: the jids muted on that line. A line with an
    // entry is subscribed.
    QHash<QString, QSet<QString>> mutedJids;

    bool isSubscribed(const QString& lineId) const { return mutedJids.contains(lineId); }
    bool isMuted(const QString& lineId, const QString& jid) const
    {
        const auto it = mutedJids.constFind(lineId);
        return it != mutedJids.cend() && it->contains(jid);
    }
    bool operator==(const WhatsappPushState&) const = default;
};

class WhatsappPushNotifier : public state::AsyncNotifier<WhatsappPushState> {
public:
    QCoro::Task<WhatsappPushState> build() override;
    // Subscribes or unsubscribes the line (its record id).
    QCoro::Task<void> toggleSubscribe(QString lineId);
    // Mutes or unmutes a chat of the line; muting adds the line when it has no entry.
    QCoro::Task<void> toggleMute(QString lineId, QString jid);

private:
    QCoro::Task<void> call(QByteArray method, QString path, std::optional<QString> jid, WhatsappPushState next);
};

extern const state::AsyncNotifierProvider<WhatsappPushNotifier> whatsappPushProvider;

} // namespace qm
