/*
 * Converts the records held by a card from JSON, and writes comments and column stays back to
 * JSON. Every fromJson puts a JsonReader over its map, and the reader method chosen for a field
 * sets how that field is treated: required, optional, strict or lenient. Values that no member
 * keeps are still read and then discarded, so such a line is not a forgotten assignment. The
 * readers share no changing state; only key lists and one default text are static.
 */
#include "core/models/card_parts.h"

#include "core/models/json_writer.h"

namespace qm {

ChildCard ChildCard::fromJson(const boost::json::object& map)
{
    // Built once, on the first call. It names the same keys in the same order as the reads below,
    // including the three whose values are dropped at the end, so a field added to the reads
    // belongs here as well.
    static const RecordKeys keys = {
        "id", "title", "estimation", "column_id", "column_name", "column_closure", "assigned_users", "labels",
        "working_hours", "position", "is_on_hold", "created_at"
    };
    const JsonReader r(map, "ChildCard", keys);
    // Each field made from what its rule gives, in order: no temporaries.
    ChildCard c{
        .id = r.requiredText("id"),
        .title = r.requiredText("title"),
        .estimation = r.realOrNone("estimation"),
        .columnId = r.sharedTextOrNone("column_id"),
        .columnName = r.sharedTextOrNone("column_name"),
        .columnClosure = r.flag("column_closure"),
        .assignedUsers = r.repeatedRecordList<User>("assigned_users"),
        .labels = r.repeatedRecordList<Label>("labels"),
        .workingHours = r.realOrNone("working_hours"),
    };
    (void)r.integerOrNone("position");
    (void)r.flagOrNone("is_on_hold");
    (void)r.strictDate("created_at");
    return c;
}

Comment Comment::fromJson(const boost::json::object& map)
{
    static const RecordKeys keys = {
        "id", "body", "author_name", "visibility", "reporter_name", "created_at", "updated_at", "author_user_id",
        "can_be_public"
    };
    const JsonReader r(map, "Comment", keys);
    // Taken from a default Comment so that "internal" is written only in the struct. The record
    // below is built in a single initializer, where its own visibility does not exist yet and
    // cannot serve as the fallback, as a.status does in AgentState.
    static const QString defaultVisibility = Comment().visibility;
    Comment c{
        .id = r.requiredText("id"),
        .body = r.requiredText("body"),
        .authorName = r.sharedTextOrNone("author_name"),
        .visibility = r.sharedText("visibility", defaultVisibility),
        .reporterName = r.sharedTextOrNone("reporter_name"),
        .createdAt = r.strictDate("created_at"),
        .updatedAt = r.strictDate("updated_at"),
    };
    r.checkTextOrNone("author_user_id");
    (void)r.flagOrNone("can_be_public");
    return c;
}

boost::json::object Comment::toJson() const
{
    // Holds just the two texts. Id, names and dates are left out, so the result is not a full
    // record for fromJson, which asks for a required id.
    return {{"body", jsonText(body)}, {"visibility", jsonText(visibility)}};
}

MovementHistory MovementHistory::fromJson(const boost::json::object& map)
{
    static const RecordKeys keys = {
        "id", "column_name", "entered_at", "exited_at", "is_on_hold", "working_hours", "calendar_hours",
        "moved_by_user_name"
    };
    const JsonReader r(map, "MovementHistory", keys);
    r.checkRequiredText("id");
    // Designated initializers must follow the order in which the struct declares its members, and
    // the reads run in that same order. A member moved in the header has to be moved here too.
    return {
        .columnName = r.sharedTextOrNone("column_name"),
        .enteredAt = r.strictDate("entered_at"),
        .exitedAt = r.strictDate("exited_at"),
        .isOnHold = r.flag("is_on_hold"),
        .workingHours = r.real("working_hours"),
        .calendarHours = r.realOrNone("calendar_hours"),
        .movedByUserName = r.sharedTextOrNone("moved_by_user_name"),
    };
}

boost::json::object MovementHistory::toJson() const
{
    // Uses the same key names as fromJson, but has no "id": that one is checked on reading and not
    // stored, so a written stay cannot be read back as a complete one.
    return {
        {"column_name", jsonText(columnName)},
        {"entered_at", jsonDate(enteredAt)},
        {"exited_at", jsonDate(exitedAt)},
        {"is_on_hold", isOnHold},
        {"working_hours", workingHours},
        {"calendar_hours", jsonOptional(calendarHours)},
        {"moved_by_user_name", jsonText(movedByUserName)},
    };
}

MovementHistorySummary MovementHistorySummary::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "MovementHistorySummary");
    MovementHistorySummary s;
    s.columnName = r.sharedText("column_name");
    // The three figures are read independently; nothing here checks them against each other or
    // derives one from another.
    s.working = r.real("working");
    s.calendar = r.real("calendar");
    s.hold = r.real("hold");
    (void)r.textOrNone("column_id");
    return s;
}

AgentState AgentState::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "AgentState");
    AgentState a;
    // The argument is evaluated before the assignment, so the fallback is still the initial
    // "idle".
    a.status = r.sharedText("status", a.status);
    a.finalizeReason = r.textOrNone("finalize_reason");
    a.turnCount = r.integer("turn_count");
    a.activeAgentKind = r.sharedTextOrNone("active_agent_kind");
    a.lastAgentAt = r.lenientDate("last_agent_at");
    a.collected = r.textPairsIfMap("collected");
    a.needsHuman = r.flag("needs_human");
    a.finalized = r.flag("finalized");
    // Both counts come from the map and are not computed from `collected`, so they may differ from
    // the number of pairs held there.
    a.collectedCount = r.integer("collected_count");
    a.requiredCount = r.integer("required_count");
    return a;
}

MetaSource MetaSource::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "MetaSource");
    MetaSource m;
    m.sourceType = r.sharedTextOrNone("source_type");
    m.adName = r.sharedTextOrNone("ad_name");
    m.campaignName = r.sharedTextOrNone("campaign_name");
    // Read leniently, unlike the strict dates of comments and column stays in this file.
    m.submittedAt = r.lenientDate("submitted_at");
    m.sourceApp = r.sharedTextOrNone("source_app");
    m.sourceUrl = r.textOrNone("source_url");
    m.formId = r.sharedTextOrNone("form_id");
    m.leadId = r.textOrNone("lead_id");
    (void)r.textOrNone("ad_id");
    (void)r.textOrNone("campaign_id");
    return m;
}

KapsoWindow KapsoWindow::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "KapsoWindow");
    // Filled by position. The first two are both bool, so swapping them would compile unnoticed.
    // The hours stay optional, which keeps "not given" apart from 0 hours left.
    return {r.flag("applicable"), r.flag("open"), r.integerOrNone("hours_left")};
}

WhatsappThread WhatsappThread::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "WhatsappThread");
    // Positional again: jid and session id are both QString and must keep this order. Together
    // they form the key that CardThread::ref() builds.
    return {r.requiredText("jid"), r.sharedRequiredText("session_id"), r.flag("read_only"), r.textOrNone("name"),
            r.sharedTextOrNone("provider")};
}

WhatsappThreads WhatsappThreads::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "WhatsappThreads");
    // Both lists have the same type, so only their position tells conversations from groups. The
    // last two values describe the card's primary chat, which is in neither list; cardThreads()
    // applies them to it.
    return {r.recordList<WhatsappThread>("extra_conversations"), r.recordList<WhatsappThread>("onboarding_groups"),
            r.flagOrNone("primary_read_only"), r.sharedTextOrNone("primary_provider")};
}

LeadSegment LeadSegment::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "LeadSegment");
    return {r.sharedText("name")};
}

TicketInfo TicketInfo::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "TicketInfo");
    TicketInfo t{r.sharedText("status"), r.textOrNone("reporter_name"), r.textOrNone("reporter_email")};
    (void)r.textOrNone("token");
    return t;
}

QString TicketInfo::label() const
{
    // The comparisons are exact and case-sensitive: "closed" gives "Cerrado", while "Closed"
    // matches none of them and is shown unchanged by the last line.
    if (status == QLatin1String("received"))
        return QStringLiteral("Recibido");
    if (status == QLatin1String("waiting"))
        return QStringLiteral("Esperando tu respuesta");
    if (status == QLatin1String("in_progress"))
        return QStringLiteral("En progreso");
    if (status == QLatin1String("closed"))
        return QStringLiteral("Cerrado");
    return status.isEmpty() ? QStringLiteral("Ticket") : status;
}

SwitchableSession SwitchableSession::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "SwitchableSession");
    SwitchableSession s;
    s.sessionId = r.sharedRequiredText("session_id");
    s.phoneNumber = r.sharedTextOrNone("phone_number");
    // Falls back to the member's initial "unknown".
    s.status = r.sharedText("status", s.status);
    return s;
}

} // namespace qm
