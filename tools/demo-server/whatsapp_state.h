#pragma once

// The WhatsApp side of the demo workspace: chat rows per line, saved groups of
// lines, push settings and line memberships. Plain values, like the rest of
// the state.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm::demo {

struct WhatsappChatRec {
    QString sessionId;          // the line's session id
    QString jid, name;
    bool isGroup = false;
    bool archived = false;
    qint64 timestamp = 0;       // seconds since the epoch of the last activity
    qint64 unread = 0;
    std::optional<QString> lastMessage;
    int picture = -1;           // index of the served profile picture; -1: none
};

struct SessionGroupRec {
    QString id, workspaceId, userId, name;
    QStringList sessionIds;
};

struct PushSubscriptionRec {
    QString userId, sessionRecordId; // the line's record id
    QStringList mutedJids;
};

struct LineMemberRec {
    QString id, sessionRecordId, userId, role; // "admin" or "viewer"
};

struct WhatsappData {
    std::vector<WhatsappChatRec> chats;
    std::vector<SessionGroupRec> groups;
    std::vector<PushSubscriptionRec> push;
    std::vector<LineMemberRec> members;
};

} // namespace qm::demo
