#pragma once

#include "ads_state.h"
#include "knowledge_state.h"
#include "mail_state.h"
#include "whatsapp_state.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <map>
#include <optional>
#include <vector>

namespace qm::demo {

// The in-memory demo workspace. Plain values: a request that fails is undone by
// putting back a copy taken before it ran.

struct UserRec {
    QString id, name, email;
};

struct WorkspaceMember {
    QString userId, role; // "admin", "editor", "viewer"
};

struct WorkspaceRec {
    QString id, slug, name;
    std::vector<WorkspaceMember> members;
};

struct LabelRec {
    QString id, name, color;
};

struct CardPropertyRec {
    QString key, label, kind = QStringLiteral("text");
    QStringList options;
    qint64 position = 0;
    std::optional<QString> group;
    bool mandatory = false;
    QStringList segmentKeys;          // lead segments it is asked for (none: every lead)
    bool onlyInSale = false, drivesSegment = false;
};

struct MembershipRec {
    QString id, userId, role;
    bool qaMember = false;
};

struct WhatsappLinkRec {
    QString id, whatsappSessionId; // the link's id, the WhatsApp line's record id
};

struct RotationMemberRec {
    QString id, userId;
    bool active = true;
    qint64 assignedCount = 0;
};

struct RotationRec {
    bool enabled = false;
    QString strategy = QStringLiteral("round_robin");
    std::vector<RotationMemberRec> pool; // in order
};

struct ColumnRec {
    QString id, boardId, name;
    qint64 position = 0;
    bool closure = false;
    QString backgroundColor; // empty: the default colour
    std::optional<QString> requiredPropertyKey;
    std::optional<double> maxDaysInStage;
    QString slaClock = QStringLiteral("stay"); // "stay" or "gestion"
    bool archived = false;
    std::optional<QDateTime> archivedAt;
};

struct CommentRec {
    QString id, body, authorUserId, visibility = QStringLiteral("internal");
    QDateTime createdAt, updatedAt;
};

struct StayRec {
    QString id, columnName, movedByUserName;
    QDateTime enteredAt;
    std::optional<QDateTime> exitedAt;
};

struct CardRec {
    QString id, boardId, columnId, title;
    std::optional<QString> description;
    qint64 position = 0;
    std::optional<QDate> dueDate;
    bool onHold = false;
    QString creatorUserId;
    std::optional<double> estimation;
    std::optional<QString> parentCardId;
    QStringList labelIds, assigneeIds;
    QStringList projectIds;
    std::vector<CommentRec> comments;
    std::vector<StayRec> stays;
    std::map<QString, QString> properties;
    std::optional<QString> whatsappJid, whatsappSessionId, whatsappPhone, lastWhatsappText;
    std::optional<bool> lastWhatsappFromMe;
    std::optional<QDateTime> lastWhatsappAt;
    std::optional<QString> nextStep;
    // What the card page reads beyond the board's fields, kept as the
    // server's JSON ("agent_state", "whatsapp_threads", "ticket", "demos" ...).
    boost::json::object page;
    bool archived = false;
    QDateTime createdAt, updatedAt;

    // Stores a client data value where every reader finds it: the board's
    // tiles and reports read `properties`, the card page reads the agent's
    // collected values. An empty value clears it in both.
    void setProperty(const QString& key, const QString& value);
};

struct BoardRec {
    QString id, workspaceId, name;
    std::optional<QString> description, color;
    QString boardType = QStringLiteral("none");
    bool enableVexaProjects = false, captureGroupChats = false, enableSalesView = false;
    bool ticketsEnabled = false;
    std::optional<QString> llmProvider, llmModel, ticketPublicHost, ticketPublicSlug;
    std::vector<CardPropertyRec> cardProperties;
    // The lead card layout: named groups of client data keys, keys only the AI fills.
    bool cardRedesign = false;
    std::vector<std::pair<QString, QStringList>> clientDataGroups;
    QStringList readOnlyKeys;
    std::vector<LabelRec> labels;
    std::vector<MembershipRec> memberships;
    std::vector<WhatsappLinkRec> whatsappLinks;
    RotationRec rotation;
    QDateTime createdAt, updatedAt;
};

struct WhatsappSessionRec {
    QString id, workspaceId, sessionId, status = QStringLiteral("connected");
    std::optional<QString> phoneNumber, projectName;
    QString provider = QStringLiteral("baileys");
    QDateTime createdAt, updatedAt;
    std::optional<QString> shareToken; // of the line's public pairing link
    int qrRound = 0;                   // the QR shown while pairing changes with each refresh
};

struct NotificationRec {
    QString id, userId, workspaceId, kind, message;
    std::optional<QDateTime> readAt;
    std::optional<QString> actorName, notifiableType, notifiableId, cardUrl;
    QDateTime createdAt;
};

// One chat of a broadcast list: a chat of one WhatsApp line, added from a
// line's chats or through a card (then `cardId` names the card).
struct ChatListMemberRec {
    QString id, sessionId, jid, name;
    std::optional<QString> phone, cardId;
};

// One recipient of a bulk send and what became of it.
struct BulkSendTargetRec {
    QString sessionId, jid, name;
    QString status = QStringLiteral("pending"); // "pending", "sent", "failed", "skipped"
    QString error;
    qint64 doneAtMs = 0;                        // when it was sent, failed or skipped
};

// One bulk send of a list. It waits one clock second in the queue, then
// works through its recipients one per interval (see broadcast_runs.h).
struct BulkSendRunRec {
    QString id, body;
    qint64 intervalSeconds = 30;
    QString state = QStringLiteral("queued");   // "queued", "running", "finished", "cancelled"
    qint64 createdAtMs = 0, startsAtMs = 0;
    qint64 finishedAtMs = 0;                    // 0: not finished
    std::vector<BulkSendTargetRec> targets;
};

// A broadcast list. Static lists hold their members; a dynamic list ("kind"
// "dynamic") reaches the chats its rule picks (its preview). `cardIds` are
// the cards whose chats were added through the card page.
struct ChatListRec {
    QString id, workspaceId, name, kind = QStringLiteral("static");
    QStringList cardIds;
    qint64 runsCount = 0;                       // finished runs the seed gives it (applyBroadcastSeed)
    std::optional<QString> description;
    std::vector<ChatListMemberRec> members;
    std::vector<BulkSendRunRec> runs;           // newest first
};

// A client project cards can be assigned to.
struct ProjectChatRec {
    QString id, sessionId, chatJid;
    std::optional<QString> chatName;
};

struct ProjectRec {
    QString id, workspaceId, name;
    std::optional<QString> city;
    std::optional<QString> nit;
    std::vector<ProjectChatRec> chats;
};

// The settings pages' records: the workspace's WhatsApp service account and
// the users' API tokens.
struct WhatsappAccountRec {
    QString workspaceId;
    std::optional<QString> baseUrl, email, webhookCallbackUrl;
    QString password;
};
struct ApiTokenRec {
    QString id, userId, workspaceId, name, digest; // the token text is never kept, only its digest
    std::optional<QDateTime> lastUsedAt, revokedAt;
};

// A user's link to an outside calendar (made on the web; the client can only remove it).
struct CalendarLinkRec {
    QString googleEmail;
    QDateTime connectedAt;
};

class State {
public:
    std::vector<UserRec> users;
    std::vector<WorkspaceRec> workspaces;
    std::vector<BoardRec> boards;
    std::vector<ColumnRec> columns;
    std::vector<CardRec> cards;
    std::vector<WhatsappSessionRec> whatsappSessions;
    std::vector<NotificationRec> notifications; // newest first
    MailState mail;
    std::vector<ChatListRec> chatLists;
    std::vector<ProjectRec> projects;
    WhatsappData whatsapp;
    std::vector<WhatsappAccountRec> whatsappAccounts;
    std::vector<ApiTokenRec> apiTokens;
    std::map<QString, AdsWorkspaceState> ads; // by workspace id, made on first use
    std::map<QString, CalendarLinkRec> calendarLinks; // by user id
    KnowledgeData knowledge;

    // A fresh identifier with the given prefix ("b", "c", "k" ...), unique in this state.
    QString newId(const QString& prefix);

    const UserRec* user(const QString& id) const;
    const UserRec* userByEmail(const QString& email) const; // case-insensitive
    const WorkspaceRec* workspace(const QString& id) const;
    const WorkspaceRec* workspaceBySlug(const QString& slug) const;
    QString workspaceRole(const WorkspaceRec& ws, const QString& userId) const; // empty: not a member

    BoardRec* board(const QString& id);
    ColumnRec* column(const QString& id);
    CardRec* card(const QString& id);
    WhatsappSessionRec* whatsappSession(const QString& id);
    const WhatsappSessionRec* whatsappSessionBySessionId(const QString& sessionId) const;

    // The active columns of a board and their active cards, each in position order.
    std::vector<ColumnRec*> boardColumns(const QString& boardId);
    QStringList projectIdsOf(const QString& workspaceId) const;
    std::vector<CardRec*> columnCards(const QString& columnId);
    // Renumbers the active cards of a column 0, 1, 2 ... in their current order.
    void renumberCards(const QString& columnId);
    void renumberColumns(const QString& boardId);

    qint64 nextSerial = 1000;
    // How long one second of a bulk send's clock lasts, in milliseconds
    // (tests shorten it with --bulk-send-second-ms).
    qint64 bulkSendSecondMs = 1000;
};

} // namespace qm::demo
