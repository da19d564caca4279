/*
 * Builds cards on shared data and writes them back to JSON. Reading fills a fresh CardData and,
 * beside it, a CardExtras block; setExtras keeps that block only if it holds something, and the
 * record then goes behind a pointer to const. From there on no method here writes to it: the with…
 * methods take a changed copy and wrap it in a new handle with the same position. toJson gives
 * only six fields, so it is not the reverse of fromJson.
 */
#include "core/models/card.h"

#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "core/models/shared_data.h"

#include <memory_resource>

namespace qm {

// Each field of CardExtras has to be tested here. One left out would be lost without notice on a
// card that carries nothing else, as setExtras would drop the block. An optional counts as soon as
// it is set, even to an empty text.
bool CardExtras::isEmpty() const
{
    return !parentCardId && !parentCardTitle && projects.isEmpty() && movementHistorySummary.isEmpty() && !ticket
           && !metaSource && !agentState && switchableSessions.isEmpty() && !whatsappThreads && !kapsoWindow
           && demos.isEmpty() && !demosAvailable && !effectiveSegmentKey && !leadSegmentKey && !columnRule;
}

const CardExtras& CardData::extras() const
{
    // One block of defaults for all cards without extras, made on the first call. Callers can thus
    // read any extra field without a null test.
    static const CardExtras none;
    return extras_ ? *extras_ : none;
}

void CardData::setExtras(CardExtras&& extras)
{
    // Held as a pointer to const, so copies of the CardData share the block instead of copying its
    // lists.
    extras_ = extras.isEmpty() ? nullptr : std::make_shared<const CardExtras>(std::move(extras));
}

// Even an empty card points at a record, because operator-> and data() use d_ without a null test.
Card::Card() : d_(detail::emptyShared<CardData>()) {}

namespace {

// The pool the cards' reference counts are kept in, apart from the records:
// copying a column's card handles (as every move does) then touches one
// dense run of memory instead of one line of every record. Never destroyed,
// as cards may outlive every other static.
std::pmr::memory_resource* countPool()
{
    // The synchronized kind of pool does its own locking, so cards may be made and dropped on
    // several threads at once.
    static auto* pool = new std::pmr::synchronized_pool_resource();
    return pool;
}

} // namespace

// Passing a pointer, a deleter and an allocator makes shared_ptr allocate its counts separately,
// through the pool; make_shared would place them beside the record. Should that allocation throw,
// shared_ptr deletes the record itself.
Card::Card(CardData data, qint64 position)
    : d_(new CardData(std::move(data)), std::default_delete<const CardData>(),
         std::pmr::polymorphic_allocator<std::byte>(countPool())),
      position_(position)
{
}

Card Card::fromJson(const boost::json::object& map)
{
    // The keys in the order they are read below.
    static const RecordKeys keys = {
        "id", "title", "description", "position", "due_date", "is_on_hold", "column_id", "board_id",
        "creator_user_id", "creator_user_name", "estimation", "working_hours", "calendar_hours", "subtask_total",
        "subtask_done", "parent_card_id", "parent_card_title", "labels", "assigned_users", "projects", "child_cards",
        "movement_history", "movement_history_summary", "comments", "whatsapp_jid", "whatsapp_session_id",
        "whatsapp_phone", "last_whatsapp_text", "last_whatsapp_from_me", "last_whatsapp_at", "ticket",
        "lead_segment", "meta_source", "agent_state", "chat_list_ids", "switchable_sessions", "whatsapp_threads",
        "kapso_window", "demos", "demos_available", "outcome_label", "outcome_value", "next_step", "next_step_late",
        "stage_sla_status", "days_in_stage", "effective_segment_key", "lead_segment_key", "in_sale_column",
        "column_rule", "created_at", "updated_at", "whatsapp_username", "meta_ad_id"
    };
    // When a read is added or moved below, its key belongs at the matching place in the list
    // above.
    const JsonReader r(map, "Card", keys);
    // Read in place: moving a card's data costs a field at a time.
    auto data = std::make_shared<CardData>();
    // c is a writable view of the record, for use only until the pointer is moved into the card at
    // the end. x stays a local, so a card without extras allocates no block for them.
    CardData& c = *data;
    CardExtras x;
    c.id = r.requiredText("id");
    c.title = r.requiredText("title");
    c.description = r.textOrNone("description");
    // Kept out of the record: the position belongs to the handle, which is made last.
    const qint64 position = r.integer("position");
    c.dueDate = r.strictDate("due_date");
    c.isOnHold = r.flag("is_on_hold");
    c.columnId = r.sharedTextOrNone("column_id");
    c.boardId = r.sharedTextOrNone("board_id");
    c.creatorUserId = r.sharedTextOrNone("creator_user_id");
    c.creatorUserName = r.sharedTextOrNone("creator_user_name");
    c.estimation = r.realOrNone("estimation");
    c.workingHours = r.realOrNone("working_hours");
    c.calendarHours = r.realOrNone("calendar_hours");
    c.subtaskTotal = r.integerOrNone("subtask_total");
    c.subtaskDone = r.integerOrNone("subtask_done");
    x.parentCardId = r.textOrNone("parent_card_id");
    x.parentCardTitle = r.textOrNone("parent_card_title");
    c.labels = r.repeatedRecordList<Label>("labels");
    c.assignedUsers = r.repeatedRecordList<User>("assigned_users");
    x.projects = r.recordList<VexaProject>("projects");
    c.childCards = r.recordList<ChildCard>("child_cards");
    c.movementHistory = r.recordList<MovementHistory>("movement_history");
    x.movementHistorySummary = r.recordList<MovementHistorySummary>("movement_history_summary");
    c.comments = r.recordList<Comment>("comments");
    c.whatsappJid = r.textOrNone("whatsapp_jid");
    c.whatsappSessionId = r.sharedTextOrNone("whatsapp_session_id");
    c.whatsappPhone = r.textOrNone("whatsapp_phone");
    c.lastWhatsappText = r.textOrNone("last_whatsapp_text");
    c.lastWhatsappFromMe = r.flagOrNone("last_whatsapp_from_me");
    c.lastWhatsappAt = r.lenientDate("last_whatsapp_at");
    x.ticket = r.nested<TicketInfo>("ticket");
    c.leadSegment = r.nested<LeadSegment>("lead_segment");
    x.metaSource = r.nested<MetaSource>("meta_source");
    x.agentState = r.nested<AgentState>("agent_state");
    c.chatListIds = r.sharedTextList("chat_list_ids");
    x.switchableSessions = r.recordList<SwitchableSession>("switchable_sessions");
    x.whatsappThreads = r.nested<WhatsappThreads>("whatsapp_threads");
    x.kapsoWindow = r.nested<KapsoWindow>("kapso_window");
    x.demos = r.lenientRecordList<Demo>("demos");
    x.demosAvailable = r.trueOnly("demos_available");
    c.outcomeLabel = r.sharedTextOrNone("outcome_label");
    c.outcomeValue = r.textOrNoneBlankAsNone("outcome_value");
    c.nextStep = r.textOrNoneBlankAsNone("next_step");
    c.nextStepLate = r.trueOnly("next_step_late");
    c.stageSlaStatus = r.sharedTextOrNone("stage_sla_status");
    c.daysInStage = r.realOrNone("days_in_stage");
    x.effectiveSegmentKey = r.sharedTextOrNone("effective_segment_key");
    x.leadSegmentKey = r.sharedTextOrNone("lead_segment_key");
    c.inSaleColumn = r.trueOnly("in_sale_column");
    x.columnRule = r.lenientNested<ColumnRule>("column_rule");
    c.createdAt = r.strictDate("created_at");
    c.updatedAt = r.strictDate("updated_at");
    // No field keeps this value or the next; they are read for the check alone.
    r.checkTextOrNone("whatsapp_username");
    r.checkTextOrNone("meta_ad_id");
    // Has to follow the last read into x, as x is moved from here.
    c.setExtras(std::move(x));
    // Turning the pointer into one to const copies no data; it only ends write access.
    return Card(std::shared_ptr<const CardData>(std::move(data)), position);
}

boost::json::object Card::toJson() const
{
    const auto& c = *d_;
    boost::json::value due = nullptr;
    // A missing or invalid date is sent as null. No zone is converted: a card due at 23:30 UTC on
    // the 3rd is sent as the 3rd, even where local time is already the 4th.
    if (c.dueDate && c.dueDate->isValid())
        due = jsonText(c.dueDate->date().toString(Qt::ISODate));
    // The parent's id is read through extras(), so a card without a block needs no case of its
    // own.
    return {
        {"title", jsonText(c.title)},
        {"description", jsonText(c.description)},
        {"due_date", std::move(due)},
        {"estimation", jsonOptional(c.estimation)},
        {"parent_card_id", jsonText(c.extras().parentCardId)},
        {"column_id", jsonText(c.columnId)},
    };
}

Card Card::withColumnId(std::optional<QString> columnId) const
{
    // The lambda moves columnId out, so it is good for one run only. position_ is handed on
    // separately because the copied record does not contain it.
    return Card(detail::changedCopy(*d_, [&](CardData& c) { c.columnId = std::move(columnId); }), position_);
}

Card Card::withIsOnHold(bool isOnHold) const
{
    return Card(detail::changedCopy(*d_, [&](CardData& c) { c.isOnHold = isOnHold; }), position_);
}

} // namespace qm
