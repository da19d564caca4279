#pragma once

// Broadcasts: chat lists, their members, the chats a send would reach, and the
// bulk sends ("runs") with their progress.

#include <QDateTime>
#include <QList>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>

namespace qm {

// One row of the list of chat lists.
struct ChatList {
    QString id = {};
    QString name = {};
    QString kind = QStringLiteral("static");  // "static" or "dynamic"
    bool isStatic = false;                 // "static": the server's flag (a C++ keyword, hence the name)
    qint64 membersCount = 0;
    qint64 runsCount = 0;                  // number of bulk sends

    static ChatList fromJson(const boost::json::object& map);
};

struct ChatListMember {
    QString id = {};
    std::optional<QString> name = {};
    std::optional<QString> phone = {};

    static ChatListMember fromJson(const boost::json::object& map);
};

// A chat that a send would reach.
struct BroadcastTarget {
    QString jid = {};
    std::optional<QString> name = {};
    std::optional<QString> phone = {};

    static BroadcastTarget fromJson(const boost::json::object& map);
};

// One bulk send.
struct BulkSendRun {
    QString id = {};                       // text form of "id"
    QString state = QStringLiteral("queued");
    qint64 total = 0;
    qint64 sent = 0;
    qint64 failed = 0;
    qint64 skipped = 0;
    qint64 pending = 0;
    std::optional<QDateTime> startedAt = {};   // must be a text when present; no date gives none
    std::optional<QDateTime> finishedAt = {};

    static BulkSendRun fromJson(const boost::json::object& map);
    // (sent + failed + skipped) / total, 0 when total is below 1.
    double progress() const;
    // "finished", "cancelled" or "failed": the run screen stops polling.
    bool isTerminal() const;
};

// One list with its contents.
struct ChatListDetail {
    QString id = {};
    QString name = {};
    std::optional<QString> description = {};
    QString kind = QStringLiteral("static");
    bool isStatic = false;                 // "static"
    QList<ChatListMember> members = {};
    QList<BroadcastTarget> preview = {};   // the chats a send would reach
    QList<BulkSendRun> runs = {};

    static ChatListDetail fromJson(const boost::json::object& map);
};

// One bulk send with its recipients, read from one map.
struct BulkSendRunDetail {
    BulkSendRun run = {};
    boost::json::array targets = {};       // raw items, for the run screen to read

    static BulkSendRunDetail fromJson(const boost::json::object& map);
    double progress() const { return run.progress(); }
    bool isTerminal() const { return run.isTerminal(); }
};

} // namespace qm
