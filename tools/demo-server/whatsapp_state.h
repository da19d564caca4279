#pragma once

// The WhatsApp side of the demo workspace: chat rows per line, saved groups of
// lines, push settings and line memberships. Plain values, like the rest of
// the state.

#include <boost/json/object.hpp>

#include <QString>
#include <QStringList>

#include <map>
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

// The raw message items of one chat as a line relays them, newest first, and
// the older ones the server imports when the client asks for the history.
struct WhatsappThreadRec {
    std::vector<boost::json::object> items;
    std::vector<boost::json::object> history;
    qint64 importAtMs = 0;      // when an asked import lands (ms since the epoch); 0: not asked
};

struct WhatsappData {
    std::vector<WhatsappChatRec> chats;
    std::map<QString, WhatsappThreadRec> threads;        // by "session|jid"
    std::map<QString, QString> outboundSenders;           // message id -> the member who sent it
    std::vector<SessionGroupRec> groups;
    std::vector<PushSubscriptionRec> push;
    std::vector<LineMemberRec> members;
};

} // namespace qm::demo
