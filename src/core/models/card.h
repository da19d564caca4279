#pragma once

// One card of a board: a lead or a task with its dates, effort, labels,
// assignees, subtasks, history, comments, WhatsApp conversation, lead segment
// and stage data, and (in a block of their own, since few cards have them)
// its ticket, ad origin, agent state, messaging window, demos and the like.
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

// What few cards carry: a ticket, an ad origin, the agent's state, further
// chats, a messaging window, demos, a column rule, a parent card, projects,
// hours per column and segment keys. A card without any of them holds no
// block at all (see CardData::extras).
struct CardExtras {
    std::optional<QString> parentCardId = {};
    std::optional<QString> parentCardTitle = {};
    QList<VexaProject> projects = {};
    QList<MovementHistorySummary> movementHistorySummary = {};
    std::optional<TicketInfo> ticket = {};
    std::optional<MetaSource> metaSource = {};
    std::optional<AgentState> agentState = {};
    QList<SwitchableSession> switchableSessions = {};
    std::optional<WhatsappThreads> whatsappThreads = {};
    std::optional<KapsoWindow> kapsoWindow = {};
    QList<Demo> demos = {};                     // lenient list
    bool demosAvailable = false;
    std::optional<QString> effectiveSegmentKey = {};
    std::optional<QString> leadSegmentKey = {};
    std::optional<ColumnRule> columnRule = {};  // lenient

    // Whether every field is as in a default block (nothing to keep).
    bool isEmpty() const;
};

struct CardData {
    QString id = {};
    QString title = {};
    std::optional<QString> description = {};    // rich text as HTML
    std::optional<QDateTime> dueDate = {};
    bool isOnHold = false;
    bool nextStepLate = false;
    bool inSaleColumn = false;
    std::optional<bool> lastWhatsappFromMe = {};
    std::optional<QString> columnId = {};
    std::optional<QString> boardId = {};
    std::optional<QString> creatorUserId = {};
    std::optional<QString> creatorUserName = {};
    std::optional<double> estimation = {};      // estimated hours
    std::optional<double> workingHours = {};    // hours spent, working time
    std::optional<double> calendarHours = {};   // hours spent, calendar time
    std::optional<qint64> subtaskTotal;
    std::optional<qint64> subtaskDone;
    QList<Label> labels = {};
    QList<User> assignedUsers = {};
    QList<ChildCard> childCards = {};
    QList<MovementHistory> movementHistory = {};
    QList<Comment> comments = {};
    std::optional<QString> whatsappJid = {};
    std::optional<QString> whatsappSessionId = {};
    std::optional<QString> whatsappPhone = {};
    std::optional<QString> lastWhatsappText = {};
    std::optional<QDateTime> lastWhatsappAt = {};   // lenient
    std::optional<LeadSegment> leadSegment = {};
    QStringList chatListIds = {};               // broadcast lists the card's chat belongs to
    std::optional<QString> outcomeLabel = {};
    std::optional<QString> outcomeValue = {};   // blank as none
    std::optional<QString> nextStep = {};       // blank as none
    std::optional<QString> stageSlaStatus = {}; // such as "overdue"
    std::optional<double> daysInStage = {};
    std::optional<QDateTime> createdAt = {};
    std::optional<QDateTime> updatedAt = {};

    // The rarely present fields; a shared block of defaults when the card
    // has none of them.
    const CardExtras& extras() const;
    // Keeps `extras`, or no block when it holds nothing.
    void setExtras(CardExtras&& extras);

private:
    std::shared_ptr<const CardExtras> extras_ = {};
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
    // The same card at another place: shares the data with this card (and,
    // called on a card about to go, takes its handle without a copy).
    Card withPosition(qint64 position) const& { return Card(d_, position); }
    Card withPosition(qint64 position) && { return Card(std::move(d_), position); }

    // Whether both handles point at the same data (no copy was made).
    bool sharesDataWith(const Card& other) const { return d_ == other.d_; }

private:
    Card(std::shared_ptr<const CardData> d, qint64 position) : d_(std::move(d)), position_(position) {}

    std::shared_ptr<const CardData> d_;
    qint64 position_ = 0;
};

} // namespace qm

// A card handle (a shared pointer and a number) may be moved in memory as
// bytes: lists of cards shift and grow without touching the records.
Q_DECLARE_TYPEINFO(qm::Card, Q_RELOCATABLE_TYPE);
