/*
 * Feeds small JSON snippets to the lenient value readers and to the fromJson factories of the
 * sales records, then compares the resulting fields with literal expectations. Many inputs are
 * incomplete or of the wrong type on purpose, and the expected outcome is a fallback such as empty
 * text, zero, an empty list or an unset optional, not an error. The conversions pinned for the
 * readers, such as number to text id, return in the record tests. The tests share no state, and
 * the current time enters only as an argument, so they can run in any order.
 */
#include "core/models/sales_records.h"

#include "model_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qm;
using qm::test::obj;

namespace {

// The readers take pointers, so a caller keeps the returned value in a local before passing its
// address. Malformed text makes boost::json::parse throw, which fails the test.
boost::json::value val(std::string_view json)
{
    return boost::json::parse(json);
}

TEST(SalesReaders, ReadIntNumStrByTable)
{
    // One input with the result that each of the three readers must give, so a row shows where
    // they disagree: the text "x" is 0 as an integer, no number at all, and still a valid string.
    struct Case {
        const char* json;  // nullptr: the key is missing
        // Not optional, so 0 can mean a real zero, a fraction below one, or nothing readable; only
        // asNum tells these apart.
        qint64 asInt;
        std::optional<double> asNum;
        std::optional<QString> asStr;
    };
    // Fractions are cut toward zero, so -2.9 gives -2 and not -3. 1e300 does not fit a qint64,
    // where a plain cast would be undefined behaviour, so the largest value is expected. Empty
    // text counts as no text.
    const Case cases[] = {
        {nullptr, 0, std::nullopt, std::nullopt},
        {"null", 0, std::nullopt, std::nullopt},
        {"3", 3, 3.0, "3"},
        {"2.9", 2, 2.9, "2.9"},
        {"-2.9", -2, -2.9, "-2.9"},
        {"\"7\"", 7, 7.0, "7"},
        {"\"0.75\"", 0, 0.75, "0.75"},
        {"\"x\"", 0, std::nullopt, "x"},
        {"\"\"", 0, std::nullopt, std::nullopt},
        {"true", 0, std::nullopt, "true"},
        {"1e300", std::numeric_limits<qint64>::max(), 1e300, "1e+300"},
    };
    for (const auto& c : cases) {
        const boost::json::value v = c.json ? val(c.json) : boost::json::value();
        // A missing key is a null pointer, while a JSON null is a real value to point at; both
        // must read the same. v has to outlive p, hence the named local.
        const boost::json::value* p = c.json ? &v : nullptr;
        EXPECT_EQ(sales::readInt(p), c.asInt) << (c.json ? c.json : "missing");
        EXPECT_EQ(sales::readNum(p), c.asNum) << (c.json ? c.json : "missing");
        EXPECT_EQ(sales::readStr(p), c.asStr) << (c.json ? c.json : "missing");
    }
    // Of the five elements, readMaps keeps the two objects. readStrings drops just the null and
    // writes objects as compact JSON, which leaves four.
    const auto list = val(R"([{"a":1}, 2, null, "t", {"b":2}])");
    EXPECT_EQ(sales::readMaps(&list).size(), 2);
    EXPECT_EQ(sales::readStrings(&list), (QStringList{"{\"a\":1}", "2", "t", "{\"b\":2}"}));
    const auto notList = val(R"({"a":1})");
    EXPECT_TRUE(sales::readMaps(&notList).isEmpty());
    EXPECT_TRUE(sales::readStrings(nullptr).isEmpty());
}

TEST(SalesReaders, IdsAreTextFormsAndNeverTheTextNull)
{
    // A missing or null id must give empty text. If null were turned into its JSON text, all
    // records without an id would share the id "null".
    EXPECT_EQ(sales::readId(obj(R"({"id":15})")), "15");
    EXPECT_EQ(sales::readId(obj(R"({"id":"k1"})")), "k1");
    EXPECT_EQ(sales::readId(obj(R"({})")), "");
    EXPECT_EQ(sales::readId(obj(R"({"id":null})")), "");
}

TEST(SalesReaders, FormatDaysGivesShortestText)
{
    // One third needs all these digits to read back as the same double; a fixed six-digit format
    // would give 0.333333 and fail the row.
    const std::pair<double, const char*> cases[] = {{3.0, "3"}, {3, "3"}, {2.5, "2.5"}, {0.1, "0.1"},
                                                    {1.0 / 3.0, "0.3333333333333333"}, {0, "0"}, {120, "120"}};
    for (const auto& [days, text] : cases)
        EXPECT_EQ(formatDays(days), QString::fromLatin1(text)) << days;
}

TEST(SalesCard, ParsesByTable)
{
    // A fixed UTC time makes the day counts repeatable on any machine and in any time zone.
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    // Empty title, blank next step and null days all count as not given. Only the title gets a
    // visible placeholder; the other two stay unset.
    const SalesCard empty = SalesCard::fromJson(obj(R"({"title":"","next_step":"   ","days":null})"), now);
    EXPECT_EQ(empty.title, "(sin título)");
    EXPECT_EQ(empty.nextStep, std::nullopt);
    EXPECT_EQ(empty.days, std::nullopt);
    EXPECT_EQ(empty.id, "");

    // The stray "x" among the users is skipped, which leaves one assignee. The next step loses its
    // outer spaces, and 2.9 days are cut to 2.
    const SalesCard full = SalesCard::fromJson(
        obj(R"({"id":7,"title":"Laura","column_name":"Nuevos","due_date":"2026-01-05","next_step":"  Llamar ",
                "assigned_users":[{"id":1,"name":"Ana Torres"},"x"],"late":true,"days":2.9})"),
        now);
    EXPECT_EQ(full.id, "7");
    EXPECT_EQ(full.columnName, "Nuevos");
    EXPECT_EQ(full.dueDate->date(), QDate(2026, 1, 5));
    EXPECT_EQ(full.nextStep, "Llamar");
    ASSERT_EQ(full.assignees.size(), 1);
    EXPECT_EQ(full.assignees[0].id, "1");
    EXPECT_TRUE(full.late);
    EXPECT_EQ(full.days, 2);

    // Without "days": whole days since "entered_at"; 50 hours is 2 days.
    const SalesCard entered = SalesCard::fromJson(obj(R"({"entered_at":"2026-03-08T10:00:00Z"})"), now);
    EXPECT_EQ(entered.days, 2);
    // An unreadable date leaves the days unset; 0 would look like a card that entered today.
    EXPECT_EQ(SalesCard::fromJson(obj(R"({"entered_at":"nope"})"), now).days, std::nullopt);
    EXPECT_FALSE(SalesCard::fromJson(obj(R"({"late":"true"})"), now).late);
}

TEST(SalesUser, NamesAndInitials)
{
    const SalesUser nobody = SalesUser::fromJson(obj(R"({})"));
    EXPECT_EQ(nobody.name, "?");
    EXPECT_EQ(nobody.initials(), "?");
    EXPECT_EQ(SalesUser::fromJson(obj(R"({"email":"a@x.test"})")).name, "a@x.test");
    // Runs of spaces do not count as words, and the initials come from the first two words, not
    // from the first and the last: AM, not AT.
    EXPECT_EQ(SalesUser::fromJson(obj(R"({"name":"  ana   maría  torres "})")).initials(), "AM");
    EXPECT_EQ(SalesUser::fromJson(obj(R"({"name":"bruno"})")).initials(), "B");
}

TEST(AgendaData, ParsesAndFallsBack)
{
    const AgendaData a = AgendaData::fromJson(obj(
        R"({"kpis":{"today":"2","late":1.7,"done_today":3,"won_month":4},"won_column":{"name":"Ganados"},
            "can_edit":true,"limit":50,"items":[{"id":"k1"},3,{"id":"k2"}],
            "filters":{"users":[{"id":"u1","name":"Ana"}],"labels":[{"id":"l1","name":"Caliente","color":"#f00"}]}})"));
    EXPECT_EQ(a.kpis.today, 2);
    EXPECT_EQ(a.kpis.late, 1);
    EXPECT_EQ(a.kpis.doneToday, 3);
    EXPECT_EQ(a.kpis.wonMonth, 4);
    EXPECT_EQ(a.wonColumnName, "Ganados");
    EXPECT_TRUE(a.canEdit);
    EXPECT_EQ(a.limit, 50);
    EXPECT_EQ(a.items.size(), 2);
    ASSERT_EQ(a.filters.users.size(), 1);
    EXPECT_EQ(a.filters.labels[0].name, "Caliente");

    // Each nested part has the wrong type here, and each falls back by itself. The text "WON" is
    // not taken as the column's name, because a name is read from a map.
    const AgendaData b = AgendaData::fromJson(obj(R"({"kpis":[1],"won_column":"WON","filters":"x","items":{}})"));
    EXPECT_EQ(b.kpis.today + b.kpis.late + b.kpis.doneToday + b.kpis.wonMonth, 0);
    EXPECT_EQ(b.wonColumnName, std::nullopt);
    EXPECT_TRUE(b.filters.users.isEmpty());
    EXPECT_TRUE(b.items.isEmpty());
}

TEST(InformeData, ParsesBreakdownsAndPeople)
{
    const InformeData d = InformeData::fromJson(obj(
        R"({"outcome_columns":[{"id":12,"name":"Ganados"},"x"],
            "breakdowns":[{"column":{"id":12,"name":"Ganados"},"property":{"key":"origen"},
                           "rows":[{"label":"Web","count":"3"},{"count":"many"}],"total":5,"missing":2},
                          {"column":"x","property":"x"}],
            "people":[{"user":{"id":1,"name":"Ana"},"open":4,"by_column":{"12":"3","13":1}},{"user":null}],
            "periods":[],"period":"mes"})"));
    ASSERT_EQ(d.outcomeColumns.size(), 1);
    EXPECT_EQ(d.outcomeColumns[0].id, "12");
    // The second breakdown is malformed inside but still an object, so it stays with empty fields,
    // whereas the plain text in outcome_columns was dropped.
    ASSERT_EQ(d.breakdowns.size(), 2);
    // The property has a key but no label, so the key is shown in its place.
    EXPECT_EQ(d.breakdowns[0].propertyLabel, "origen");
    EXPECT_EQ(d.breakdowns[0].rows[0].count, 3);
    EXPECT_EQ(d.breakdowns[0].rows[1].label, "—");
    EXPECT_EQ(d.breakdowns[0].rows[1].count, 0);
    EXPECT_EQ(d.breakdowns[0].missing, 2);
    EXPECT_EQ(d.breakdowns[1].column.id, "");
    EXPECT_EQ(d.breakdowns[1].propertyLabel, "");
    ASSERT_EQ(d.people.size(), 2);
    // Counts are looked up by the text form of the column id, the same form that the outcome
    // columns carry ("12"). An id that was never listed counts as 0.
    EXPECT_EQ(d.people[0].countAt("12"), 3);
    EXPECT_EQ(d.people[0].countAt("99"), 0);
    // A row whose user is null is kept, so the open work of nobody still shows; its empty id tells
    // it from a real user.
    EXPECT_EQ(d.people[1].user.name, "Sin asignar");
    EXPECT_EQ(d.people[1].user.id, "");
}

TEST(TiemposData, ParsesStages)
{
    const TiemposData none = TiemposData::fromJson(obj(R"({"totals":3,"soon_ratio":null})"));
    EXPECT_EQ(none.overdue, 0);
    EXPECT_DOUBLE_EQ(none.soonRatio, 0.8);
    EXPECT_DOUBLE_EQ(TiemposData::fromJson(obj(R"({"soon_ratio":"0.75"})")).soonRatio, 0.75);

    const TiemposData t = TiemposData::fromJson(obj(
        R"({"totals":{"overdue":2,"due_soon":1},"can_admin":true,
            "stages":[{"column":{"id":4,"name":"Nuevos"},"max_days":"2","sla_clock":"gestion","tracked":true,
                       "overdue":2,"overdue_cards":[{"id":"k1","days":3}]},
                      {"column":"x","sla_clock":"GESTION"}]})"));
    EXPECT_EQ(t.overdue, 2);
    EXPECT_TRUE(t.canAdmin);
    ASSERT_EQ(t.stages.size(), 2);
    EXPECT_EQ(t.stages[0].columnId, "4");
    EXPECT_EQ(t.stages[0].maxDays, 2.0);
    EXPECT_EQ(t.stages[0].maxDaysLabel, "Sin límite");
    EXPECT_EQ(t.stages[0].slaClock, "gestion");
    EXPECT_EQ(t.stages[0].overdueCards[0].days, 3);
    EXPECT_EQ(t.stages[1].columnId, "");
    // Clock names are matched with regard to case: "GESTION" is not "gestion" and falls back to
    // "stay".
    EXPECT_EQ(t.stages[1].slaClock, "stay");
}

TEST(RecorridoData, StagesSlaAndSpecDifferences)
{
    // differs is true when both dias and sla.days are given and unequal: 5 against 4 differs, 5
    // against 5.0 does not, and with either side missing there is nothing to compare. A given
    // label wins over one built from the days.
    struct Case {
        const char* stage;
        QString slaLabel;
        bool differs;
    };
    const Case cases[] = {
        {R"({"dias":5,"sla":{"days":5.0}})", "5 días", false},
        {R"({"dias":5,"sla":{"days":4}})", "4 días", true},
        {R"({"dias":7,"sla":{"days":2.5}})", "2.5 días", true},
        {R"({"dias":5,"sla":{}})", "", false},
        {R"({"sla":{"days":3.0,"label":"3 d"}})", "3 d", false},
    };
    for (const auto& c : cases) {
        const RecorridoStage s = RecorridoStage::fromJson(obj(c.stage));
        // An empty sla map still counts as present, unlike the text "x" further down. The check
        // must stop the test, because the next line reads through the optional.
        ASSERT_TRUE(s.sla) << c.stage;
        EXPECT_EQ(s.sla->label, c.slaLabel) << c.stage;
        EXPECT_EQ(s.specDiffers(), c.differs) << c.stage;
    }
    const RecorridoStage bare = RecorridoStage::fromJson(obj(R"({"dias":5,"num":2.7,"sla":"x"})"));
    EXPECT_FALSE(bare.sla);
    EXPECT_FALSE(bare.specDiffers());
    EXPECT_EQ(bare.number, 2);
    EXPECT_EQ(bare.group, "principal");
    const RecorridoStage empty = RecorridoStage::fromJson(obj(R"({"sla":{}})"));
    EXPECT_EQ(empty.sla->clock, "stay");
    EXPECT_EQ(empty.sla->days, std::nullopt);

    const RecorridoData d = RecorridoData::fromJson(
        obj(R"({"lineas":[{"nombre":"A","desc":"B","key":"a"}],"principal":[{"nombre":"Nuevos"}],"handoff":["uno",null,2]})"));
    EXPECT_EQ(d.lines[0].name, "A");
    EXPECT_EQ(d.mainStages.size(), 1);
    EXPECT_TRUE(d.exitStages.isEmpty());
    EXPECT_EQ(d.handoff, (QStringList{"uno", "2"}));
}

} // namespace
