#pragma once

// One card of a board: a lead or a task with its dates, effort, labels,
// assignees, subtasks, history, comments, WhatsApp conversation, ticket, lead
// segment, ad origin, agent state, messaging window, demos and stage data.
//
// A Card is a cheap handle on shared, immutable data: copying a card copies one
// pointer and the card's position. Fields are read through `->` (card->title),
// the position through position(). The `with...` methods return a new card
// with one field changed; every list and nested record of the new card is
// shared with the source card. The position is held in the handle itself, so
// renumbering a column gives new handles on the same data and copies no
// record.

#include "core/models/basic_records.h"
#include "core/models/card_parts.h"
#include "core/models/demo.h"
#include "core/models/project_records.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <memory>
#include <optional>

namespace qm {

struct CardData {
    QString id = {};
    QString title = {};
    std::optional<QString> description = {};    // rich text as HTML
    std::optional<QDateTime> dueDate = {};
    bool isOnHold = false;
    std::optional<QString> columnId = {};
    std::optional<QString> boardId = {};
    std::optional<QString> creatorUserId = {};
    std::optional<QString> creatorUserName = {};
    std::optional<double> estimation = {};      // estimated hours
    std::optional<double> workingHours = {};    // hours spent, working time
    std::optional<double> calendarHours = {};   // hours spent, calendar time
    std::optional<qint64> subtaskTotal;
    std::optional<qint64> subtaskDone;
    std::optional<QString> parentCardId = {};
    std::optional<QString> parentCardTitle = {};
    QList<Label> labels = {};
    QList<User> assignedUsers = {};
    QList<VexaProject> projects = {};
    QList<ChildCard> childCards = {};
    QList<MovementHistory> movementHistory = {};
    QList<MovementHistorySummary> movementHistorySummary = {};
    QList<Comment> comments = {};
    std::optional<QString> whatsappJid = {};
    std::optional<QString> whatsappSessionId = {};
    std::optional<QString> whatsappPhone = {};
    std::optional<QString> lastWhatsappText = {};
    std::optional<bool> lastWhatsappFromMe = {};
    std::optional<QDateTime> lastWhatsappAt = {};   // lenient
    std::optional<TicketInfo> ticket = {};
    std::optional<LeadSegment> leadSegment = {};
    std::optional<MetaSource> metaSource = {};
    std::optional<AgentState> agentState = {};
    QStringList chatListIds = {};               // broadcast lists the card's chat belongs to
    QList<SwitchableSession> switchableSessions = {};
    std::optional<WhatsappThreads> whatsappThreads = {};
    std::optional<KapsoWindow> kapsoWindow = {};
    QList<Demo> demos = {};                     // lenient list
    bool demosAvailable = false;
    std::optional<QString> outcomeLabel = {};
    std::optional<QString> outcomeValue = {};   // blank as none
    std::optional<QString> nextStep = {};       // blank as none
    bool nextStepLate = false;
    std::optional<QString> stageSlaStatus = {}; // such as "overdue"
    std::optional<double> daysInStage = {};
    std::optional<QString> effectiveSegmentKey = {};
    std::optional<QString> leadSegmentKey = {};
    bool inSaleColumn = false;
    std::optional<ColumnRule> columnRule = {};  // lenient
    std::optional<QDateTime> createdAt = {};
    std::optional<QDateTime> updatedAt = {};
};

class Card {
public:
    Card();                                // an empty card (no id, no title)
    // `position` is the place of the card in its column.
    explicit Card(CardData data, qint64 position = 0);

    static Card fromJson(const boost::json::object& map);
    // {"title", "description", "due_date" (the day alone, in the zone the date
    // is held in), "estimation", "parent_card_id", "column_id"}.
    boost::json::object toJson() const;

    const CardData* operator->() const { return d_.get(); }
    const CardData& data() const { return *d_; }
    qint64 position() const { return position_; }

    Card withColumnId(std::optional<QString> columnId) const;
    Card withIsOnHold(bool isOnHold) const;
    Card withPosition(qint64 position) const;   // shares the data with this card

    // Whether both handles point at the same data (no copy was made).
    bool sharesDataWith(const Card& other) const { return d_ == other.d_; }

private:
    Card(std::shared_ptr<const CardData> d, qint64 position) : d_(std::move(d)), position_(position) {}

    std::shared_ptr<const CardData> d_;
    qint64 position_ = 0;
};

} // namespace qm
