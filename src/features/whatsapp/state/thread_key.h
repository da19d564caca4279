#pragma once

#include <QHash>
#include <QString>

namespace qm {

// One conversation: the chat's jid on one line (the line's session id).
struct ThreadKey {
    QString chatId;
    QString sessionId;

    bool operator==(const ThreadKey&) const = default;
    // The member's name in a family: "session|jid".
    operator QString() const { return sessionId + QLatin1Char('|') + chatId; }
};

inline size_t qHash(const ThreadKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.chatId, key.sessionId);
}

} // namespace qm
