/*
 * Builds the broadcast records from JSON maps, each through a JsonReader made with the record's
 * name. The detail records are put together from the smaller ones: a list's detail holds members,
 * targets and runs, and a run's detail holds a plain BulkSendRun next to its raw targets. Progress
 * and the end of a run are worked out from the stored counts and state on request, so there is no
 * second value to keep in step.
 */
#include "core/models/broadcast_records.h"

#include "core/models/json_reader.h"

namespace qm {

ChatList ChatList::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ChatList");
    ChatList l;
    l.id = r.requiredText("id");
    l.name = r.requiredText("name");
    l.kind = r.text("kind", l.kind);
    l.isStatic = r.flag("static");
    l.membersCount = r.integer("members_count");
    l.runsCount = r.integer("runs_count");
    (void)r.textOrNone("description");
    return l;
}

ChatListMember ChatListMember::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ChatListMember");
    // Filled by member order: id, name, phone. The last two have the same type, so a swap would
    // still compile and put the phone in the name.
    ChatListMember m{r.requiredText("id"), r.textOrNone("name"), r.textOrNone("phone")};
    (void)r.textOrNone("session_id");
    (void)r.textOrNone("jid");
    return m;
}

BroadcastTarget BroadcastTarget::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "BroadcastTarget");
    BroadcastTarget t{r.text("jid"), r.textOrNone("name"), r.textOrNone("phone")};
    (void)r.textOrNone("session_id");
    return t;
}

BulkSendRun BulkSendRun::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "BulkSendRun");
    BulkSendRun run;
    run.id = r.anyAsText("id");
    run.state = r.text("state", run.state);
    run.total = r.integer("total");
    run.sent = r.integer("sent");
    run.failed = r.integer("failed");
    run.skipped = r.integer("skipped");
    run.pending = r.integer("pending");
    (void)r.textOrNone("started_at");
    run.startedAt = r.lenientDate("started_at");
    (void)r.textOrNone("finished_at");
    run.finishedAt = r.lenientDate("finished_at");
    return run;
}

// With total 10, sent 6, failed 1 and skipped 1 the result is 0.8. Pending chats are not counted,
// and nothing clamps the result: counts that add up to more than total give a value above 1.
double BulkSendRun::progress() const
{
    if (total < 1)
        return 0.0;
    // Summed as reals: counts near 2^63 would overflow a whole-number sum.
    return (static_cast<double>(sent) + static_cast<double>(failed) + static_cast<double>(skipped)) /
           static_cast<double>(total);
}

bool BulkSendRun::isTerminal() const
{
    // Compared exactly, case included. Any other state, "queued" or one unknown here, counts as
    // still going.
    return state == QLatin1String("finished") || state == QLatin1String("cancelled") || state == QLatin1String("failed");
}

ChatListDetail ChatListDetail::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ChatListDetail");
    ChatListDetail d;
    d.id = r.requiredText("id");
    d.name = r.requiredText("name");
    d.description = r.textOrNone("description");
    d.kind = r.text("kind", d.kind);
    d.isStatic = r.flag("static");
    d.members = r.recordList<ChatListMember>("members");
    d.preview = r.recordList<BroadcastTarget>("preview");
    d.runs = r.recordList<BulkSendRun>("runs");
    (void)r.integerOrNone("members_count");
    (void)r.integerOrNone("runs_count");
    return d;
}

BulkSendRunDetail BulkSendRunDetail::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "BulkSendRunDetail");
    BulkSendRunDetail d;
    // The run's fields lie at the top level of the same map as "targets", so the whole map is
    // passed on.
    d.run = BulkSendRun::fromJson(map);
    if (const auto* targets = r.value("targets")) {
        if (!targets->is_array())
            r.fail("targets", "expected a list");
        // get_array() does not test the kind itself and relies on the check above. The array is
        // copied, so the record does not need the source map afterwards.
        d.targets = targets->get_array();
    }
    return d;
}

} // namespace qm
