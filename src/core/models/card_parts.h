#pragma once

// The records a card holds: subtasks, comments, column stays, its ticket, lead
// segment, ad origin, AI agent state, messaging window and further chats.

#include "core/models/basic_records.h"
#include "core/models/json_reader.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

// A subtask as listed in its parent.
struct ChildCard {
    QString id = {};
    QString title = {};
    std::optional<double> estimation = {};
    std::optional<QString> columnId = {};
    std::optional<QString> columnName = {};
    bool columnClosure = false;            // the subtask's column is a closing one
    QList<User> assignedUsers = {};
    QList<Label> labels = {};
    std::optional<double> workingHours = {};

    static ChildCard fromJson(const boost::json::object& map);
};

struct Comment {
    QString id = {};
    QString body = {};                          // rich text as HTML
    std::optional<QString> authorName = {};
    QString visibility = QStringLiteral("internal");
    std::optional<QString> reporterName = {};   // the outside reporter of a ticket comment
    std::optional<QDateTime> createdAt = {};
    std::optional<QDateTime> updatedAt = {};

    static Comment fromJson(const boost::json::object& map);
    boost::json::object toJson() const;    // {"body", "visibility"}
    bool isPublic() const { return visibility == QLatin1String("public"); }
};

// One stay of the card in a column. "id" is required but not kept.
struct MovementHistory {
    std::optional<QString> columnName = {};
    std::optional<QDateTime> enteredAt = {};
    std::optional<QDateTime> exitedAt = {};     // none while the card is still there
    bool isOnHold = false;
    double workingHours = 0.0;
    std::optional<double> calendarHours = {};
    std::optional<QString> movedByUserName = {};

    static MovementHistory fromJson(const boost::json::object& map);
    boost::json::object toJson() const;
};

// Hours per column.
struct MovementHistorySummary {
    QString columnName = {};
    double working = 0.0;
    double calendar = 0.0;
    double hold = 0.0;

    static MovementHistorySummary fromJson(const boost::json::object& map);
};

// The board AI agent's work on the card.
struct AgentState {
    QString status = QStringLiteral("idle");  // "collecting" while the agent gathers data
    std::optional<QString> finalizeReason = {};
    qint64 turnCount = 0;
    std::optional<QString> activeAgentKind = {};
    std::optional<QDateTime> lastAgentAt = {};     // lenient
    TextPairs collected = {};                      // non-null entries of "collected", by text form, in order
    bool needsHuman = false;
    bool finalized = false;
    qint64 collectedCount = 0;
    qint64 requiredCount = 0;

    static AgentState fromJson(const boost::json::object& map);
};

// The ad that brought the lead.
struct MetaSource {
    std::optional<QString> sourceType = {};
    std::optional<QString> adName = {};
    std::optional<QString> campaignName = {};
    std::optional<QDateTime> submittedAt = {};     // lenient
    std::optional<QString> sourceApp = {};
    std::optional<QString> sourceUrl = {};
    std::optional<QString> formId = {};
    std::optional<QString> leadId = {};

    static MetaSource fromJson(const boost::json::object& map);
};

// The 24-hour window in which the official line may write freely.
struct KapsoWindow {
    bool applicable = false;
    bool open = false;
    std::optional<qint64> hoursLeft;

    static KapsoWindow fromJson(const boost::json::object& map);
};

// One further conversation or group of the card.
struct WhatsappThread {
    QString jid = {};
    QString sessionId = {};
    bool readOnly = false;
    std::optional<QString> name = {};
    std::optional<QString> provider = {};

    static WhatsappThread fromJson(const boost::json::object& map);
};

struct WhatsappThreads {
    QList<WhatsappThread> extraConversations = {};
    QList<WhatsappThread> onboardingGroups = {};
    std::optional<bool> primaryReadOnly = {};
    std::optional<QString> primaryProvider = {};

    static WhatsappThreads fromJson(const boost::json::object& map);
};

struct LeadSegment {
    QString name = {};

    static LeadSegment fromJson(const boost::json::object& map);
};

// The support ticket behind a card. "token" is read but not kept.
struct TicketInfo {
    QString status = {};
    std::optional<QString> reporterName = {};
    std::optional<QString> reporterEmail = {};

    static TicketInfo fromJson(const boost::json::object& map);
    // The state for the user: the four known states in Spanish, any other
    // non-empty status as it is, "Ticket" when empty.
    QString label() const;
};

// A WhatsApp line that the card's chat can be moved to.
struct SwitchableSession {
    QString sessionId = {};
    std::optional<QString> phoneNumber = {};
    QString status = QStringLiteral("unknown");

    static SwitchableSession fromJson(const boost::json::object& map);
};

} // namespace qm
