/*
 * Reads the answers of an engineering report into records: the team's figures, one person's detail
 * and that person's activity rows. Each fromJson wraps its map in a JsonReader whose record name
 * leads the error texts, and hands nested maps and lists to the records they hold. A wrong type
 * throws a RecordParseError, so a caller gets a whole record or none. Null maps are read through
 * one shared empty map, which lets their fields take the usual fallbacks.
 */
#include "core/models/engineering_records.h"

#include "core/models/json_reader.h"

namespace qm {

namespace json = boost::json;

namespace {

// Static because callers get a reference and a JsonReader goes on reading from the map it was
// given; a temporary would be gone by then.
const json::object& emptyMap()
{
    static const json::object empty;
    return empty;
}

// A date-time that must be a text or null; an empty or unreadable text is none.
std::optional<QDateTime> textDate(const JsonReader& r, std::string_view key)
{
    // A value that is no text fails here; only a text that cannot be read as a date gives none.
    const auto text = r.textOrNone(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    // Named so that the bytes outlive the view passed to parseIsoDate.
    const QByteArray utf8 = text->toUtf8();
    return parseIsoDate(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// A nested map that must be a map or null (null reads as an empty map).
const json::object& strictMap(const JsonReader& r, std::string_view key)
{
    const json::object* o = r.mapOrNone(key);
    return o ? *o : emptyMap();
}

} // namespace

EngineeringStat EngineeringStat::fromJson(const json::object& map)
{
    const JsonReader r(map, "EngineeringStat");
    EngineeringStat s;
    {
        // The longer record name makes a bad name read "EngineeringStat.user.name: ...".
        const JsonReader user(strictMap(r, "user"), "EngineeringStat.user");
        s.id = user.text("id");
        s.name = user.text("name");
        s.email = user.text("email");
    }
    s.inProgress = r.whole("in_progress", 0);
    s.inQa = r.whole("in_qa", 0);
    s.completed = r.whole("completed", 0);
    s.delayed = r.whole("delayed", 0);
    s.estimatedHours = r.real("estimated_hours");
    s.actualHours = r.real("actual_hours");
    // A missing percentage stays none, apart from a real 0.
    s.cumplimientoPct = r.realOrNone("cumplimiento_pct");
    return s;
}

TeamCumplimiento TeamCumplimiento::fromJson(const json::object& map)
{
    const JsonReader r(map, "TeamCumplimiento");
    TeamCumplimiento t;
    t.cumplimientoPct = r.realOrNone("cumplimiento_pct");
    t.cumplimientoCards = r.integer("cumplimiento_cards");
    t.cumplimientoEst = r.real("cumplimiento_est");
    t.cumplimientoAct = r.real("cumplimiento_act");
    return t;
}

JiraFlow JiraFlow::fromJson(const json::object& map)
{
    const JsonReader r(map, "JiraFlow");
    // The values follow the member order of the struct. opened and closed share a type, so
    // swapping them would still compile.
    return JiraFlow{r.integer("opened"), r.integer("closed"), r.realOrNone("ratio")};
}

DemoReturns DemoReturns::fromJson(const json::object& map)
{
    const JsonReader r(map, "DemoReturns");
    // Bound by position as well: reached, returned, ratio.
    return DemoReturns{r.integer("reached"), r.integer("returned"), r.realOrNone("ratio")};
}

EngineeringReport EngineeringReport::fromJson(const json::object& map)
{
    const JsonReader r(map, "EngineeringReport");
    EngineeringReport out;
    {
        // Only the range itself is lenient: a list here counts as empty, but a map whose "start"
        // is a number still fails the report.
        const json::object* range = r.mapIfMap("range");
        const JsonReader rr(range ? *range : emptyMap(), "EngineeringReport.range");
        out.start = textDate(rr, "start");
        out.end = textDate(rr, "end");
    }
    out.labels = r.recordList<Label>("labels");
    out.stats = r.recordList<EngineeringStat>("stats");
    out.teamCumplimiento = r.nested<TeamCumplimiento>("team_cumplimiento");
    // None means the server gave no backlog figure, 0 an empty backlog.
    out.hotCodesBacklog = r.integerOrNone("hot_codes_backlog");
    out.jiraFlow = r.nested<JiraFlow>("jira_flow");
    out.demoReturns = r.nested<DemoReturns>("demo_returns");
    return out;
}

EngineeringUserSummary EngineeringUserSummary::fromJson(const json::object& map)
{
    const JsonReader r(map, "EngineeringUserSummary");
    EngineeringUserSummary s;
    s.totalActualHours = r.real("total_actual_hours");
    s.totalEstimatedHours = r.real("total_estimated_hours");
    s.completedInRangeCount = r.whole("completed_in_range_count", 0);
    s.activityCount = r.whole("activity_count", 0);
    s.concurrentOverlapHours = r.real("concurrent_overlap_hours");
    s.cumplimientoPct = r.realOrNone("cumplimiento_pct");
    s.cumplimientoCards = r.whole("cumplimiento_cards", 0);
    return s;
}

// "id" and "actual_hours_in_range" are read and dropped: their types are still checked, so a
// numeric id fails the card although no field keeps it.
EngineeringCard EngineeringCard::fromJson(const json::object& map)
{
    const JsonReader r(map, "EngineeringCard");
    EngineeringCard c;
    (void)r.textOrNone("id");
    c.title = r.text("title");
    c.estimation = r.realOrNone("estimation");
    c.actualHours = r.real("actual_hours");
    (void)r.realOrNone("actual_hours_in_range");
    c.overage = r.realOrNone("overage");
    c.completedAt = textDate(r, "completed_at");
    c.parentTitle = r.textOrNone("parent_title");
    c.assignees = r.textList("assignees");
    return c;
}

ThroughputPoint ThroughputPoint::fromJson(const json::object& map)
{
    const JsonReader r(map, "ThroughputPoint");
    // An unreadable week_start leaves a point without a date, its count kept; a count such as 4.0
    // fails.
    return ThroughputPoint{textDate(r, "week_start"), r.integer("count")};
}

EngineeringUserDetail EngineeringUserDetail::fromJson(const json::object& map)
{
    const JsonReader r(map, "EngineeringUserDetail");
    EngineeringUserDetail d;
    {
        const JsonReader user(strictMap(r, "user"), "EngineeringUserDetail.user");
        (void)user.textOrNone("id");
        d.name = user.text("name");
        d.email = user.text("email");
    }
    {
        const JsonReader range(strictMap(r, "range"), "EngineeringUserDetail.range");
        d.start = textDate(range, "start");
        d.end = textDate(range, "end");
    }
    d.isQa = r.flag("is_qa");
    // A null summary is parsed from the empty map, so its counts come out as 0 and its percentage
    // as none.
    d.summary = r.parseItem<EngineeringUserSummary>(strictMap(r, "summary"), "summary", JsonReader::npos);
    {
        const json::object& buckets = strictMap(r, "buckets");
        const JsonReader br(buckets, "EngineeringUserDetail.buckets");
        // The bucket names are the server's, so the loop takes them from the map itself, whose
        // iteration keeps the order of the answer. Reading each list through br puts the bucket's
        // key into its errors.
        for (const auto& entry : buckets) {
            const std::string_view key = entry.key();
            d.buckets.append({toQString(key), br.recordList<EngineeringCard>(key)});
        }
    }
    d.delayedCards = r.recordList<EngineeringCard>("delayed_cards");
    d.throughput = r.filteredRecordList<ThroughputPoint>("throughput_series");
    return d;
}

// A linear search that returns a copy of the list. An unknown key and an empty bucket look the
// same to the caller.
QList<EngineeringCard> EngineeringUserDetail::bucket(const QString& key) const
{
    for (const auto& [k, cards] : buckets)
        if (k == key)
            return cards;
    return {};
}

UserActivity UserActivity::fromJson(const json::object& map)
{
    const JsonReader r(map, "UserActivity");
    UserActivity a;
    a.totalActualHours = r.real("total_actual_hours");
    const auto* list = r.value("activity");
    // value gives nullptr for a missing key and for null alike; both leave the total with no rows.
    if (!list)
        return a;
    if (!list->is_array())
        r.fail("activity", "expected a list");
    const auto& rows = list->get_array();
    a.activity.reserve(static_cast<qsizetype>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // One row that is no map fails the whole answer, and the error names its place counted
        // from 0: a bad third row gives "UserActivity.activity[2]: expected a map".
        const auto* row = rows[i].if_object();
        if (!row)
            throw RecordParseError("UserActivity.activity[" + std::to_string(i) + "]: expected a map");
        // A deep copy, since the row still belongs to the answer being read.
        a.activity.append(json::object(*row));
    }
    return a;
}

} // namespace qm
