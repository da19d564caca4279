/*
 * Checks the engineering report's data from request to display text: query parameters, provider
 * keys, record parsing, answers by status, and the wording of numbers and dates. These checks need
 * no server; they run tables of inline JSON or values, with parse errors turned into text for
 * comparison. A second group reads the providers through a signed-in client against the demo
 * server, where a changed card shows only after the provider is invalidated. The last test changes
 * the process's time zone and puts it back, because the zone is shared with the tests that run
 * after it.
 */
#include "core/models/json_reader.h"
#include "features/reports/state/engineering_provider.h"
#include "features/reports/state/engineering_texts.h"
#include "features/reports/widgets/engineering_widgets.h"

#include "features/boards/signed_in_client.h"
#include "support/api_answer.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace json = boost::json;
using namespace qm;
using namespace qm::reports;
using qm::test::SignedInClient;

namespace {

// Returns "(none)" where no query is made, which keeps that apart from an empty one. Full decoding
// keeps the expected texts readable.
QString queryText(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to, const QStringList& labels)
{
    const auto q = engineeringQuery(from, to, labels);
    return q ? q->toString(QUrl::FullyDecoded) : QStringLiteral("(none)");
}

QDateTime localDay(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

// Takes only a JSON map: `as_object` throws for any other kind of value.
json::object parseMap(const char* text)
{
    return json::parse(text).as_object();
}

// Returns the parse error's message, or an empty text if the record was read. Only
// `RecordParseError` is caught; any other exception passes through and fails the test.
template <typename T>
QString parseFailure(const char* text)
{
    try {
        (void)T::fromJson(parseMap(text));
    } catch (const RecordParseError& e) {
        return e.message();
    }
    return {};
}

TEST(EngineeringQuery, ParamsByTable)
{
    EXPECT_EQ(queryText(std::nullopt, std::nullopt, {}), "(none)");
    EXPECT_EQ(queryText(std::nullopt, std::nullopt, {"7", "9"}), "label_ids=7&label_ids=9");
    // "b" stays before "a": the labels go out in the order given, one parameter for each.
    EXPECT_EQ(queryText(localDay(2025, 3, 3), localDay(2025, 4, 2), {"b", "a"}),
              "from=2025-03-03&to=2025-04-02&label_ids=b&label_ids=a");
    // The calendar date of the value in its own zone: a UTC evening stays on its UTC day.
    EXPECT_EQ(queryText(QDateTime(QDate(2025, 3, 3), QTime(23, 30), Qt::UTC), std::nullopt, {}), "from=2025-03-03");
}

TEST(EngineeringArgs, EqualityFollowsOrderInstantAndZoneKind)
{
    const QDateTime utc(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);
    // The base key. The checks below each change one part of it: label order, zone kind or start
    // date.
    const EngineeringReportArgs ab{"b2", utc, std::nullopt, {"a", "b"}};
    EngineeringReportArgs same = ab;
    EXPECT_EQ(ab, same);
    // Keys that compare equal must hash equal, or a lookup by key would miss the existing entry.
    EXPECT_EQ(qHash(ab), qHash(same));
    EXPECT_NE(ab, (EngineeringReportArgs{"b2", utc, std::nullopt, {"b", "a"}}));
    // The same instant held in local time is another key.
    same.from = utc.toLocalTime();
    // Qt compares date-times by instant and finds these two equal. This makes sure that the
    // difference expected next comes from the kind of zone alone.
    ASSERT_EQ(*same.from, utc);
    EXPECT_NE(ab, same);
    EXPECT_NE(ab, (EngineeringReportArgs{"b2", std::nullopt, std::nullopt, {"a", "b"}}));

    const EngineeringUserArgs u{"b2", "u3", std::nullopt, std::nullopt, {}};
    EXPECT_EQ(u, (EngineeringUserArgs{"b2", "u3", std::nullopt, std::nullopt, {}}));
    EXPECT_EQ(qHash(u), qHash(EngineeringUserArgs{"b2", "u3", std::nullopt, std::nullopt, {}}));
    EXPECT_NE(u, (EngineeringUserArgs{"b2", "u5", std::nullopt, std::nullopt, {}}));
}

TEST(EngineeringRecords, StrictTypingByTable)
{
    // An integer field refuses a real; a whole field truncates it.
    EXPECT_EQ(parseFailure<EngineeringReport>(R"({"hot_codes_backlog": 4.0})"),
              "EngineeringReport.hot_codes_backlog: expected an integer");
    EXPECT_EQ(EngineeringReport::fromJson(parseMap(R"({"hot_codes_backlog": 4})")).hotCodesBacklog, 4);
    // Truncation goes towards zero: 4.7 becomes 4 and -1.9 becomes -1, not -2. A null `user` is
    // accepted and leaves the id empty.
    const auto stat = EngineeringStat::fromJson(parseMap(R"({"in_progress": 4.7, "delayed": -1.9, "user": null})"));
    EXPECT_EQ(stat.inProgress, 4);
    EXPECT_EQ(stat.delayed, -1);
    EXPECT_EQ(stat.id, "");
    // Each text is valid JSON with one part the record refuses, such as text for a number, a list
    // for a map, or the real 2.5 for a whole card count. Nested records are strict too: a bad
    // entry in `stats` fails the whole report.
    const char* failing[] = {
        R"({"stats": [{"user": "u1"}]})",
        R"({"stats": [{"in_qa": "3"}]})",
        R"({"stats": [{"user": {"name": 5}}]})",
        R"({"labels": [{"id": "l1", "name": "Bug"}]})",
        R"({"team_cumplimiento": {"cumplimiento_cards": 2.5}})",
        R"({"jira_flow": []})",
        R"({"demo_returns": {"reached": 1, "returned": 0, "ratio": "0"}})",
        R"({"range": {"start": 20250303}})",
    };
    for (const char* text : failing)
        EXPECT_FALSE(parseFailure<EngineeringReport>(text).isEmpty()) << text;

    // The report reads "range" leniently, the detail strictly.
    const auto report = EngineeringReport::fromJson(parseMap(R"({"range": "2025-03-03"})"));
    // A range that is not a map leaves the start date unset, and the report is still read.
    EXPECT_FALSE(report.start);
    EXPECT_EQ(parseFailure<EngineeringUserDetail>(R"({"range": "2025-03-03"})"),
              "EngineeringUserDetail.range: expected a map");
    // `is_qa` has to be a real boolean, so 1 is refused. An entry inside a bucket must be a map,
    // while the next test shows that stray entries in the throughput series are only skipped.
    for (const char* text : {R"({"user": []})", R"({"summary": 1})", R"({"buckets": []})",
                             R"({"buckets": {"other": [1]}})", R"({"is_qa": 1})", R"({"throughput_series": {}})"})
        EXPECT_FALSE(parseFailure<EngineeringUserDetail>(text).isEmpty()) << text;
}

TEST(EngineeringRecords, DetailKeepsBucketsThroughputAndDates)
{
    // Mixes what the detail record tolerates into one answer: a null summary, a null bucket, stray
    // entries in the series, and a card with null and empty fields.
    const auto d = EngineeringUserDetail::fromJson(parseMap(R"({
        "user": {"id": "u3", "name": "Carla", "email": "c@x"},
        "range": {"start": "2025-03-03T00:00:00Z", "end": "2025-04-02"},
        "is_qa": true, "summary": null,
        "buckets": {"zeta": [], "on_hold": [{"title": "A"}, {"title": "B"}], "other": null},
        "throughput_series": [1, {"week_start": "2025-03-03", "count": 2}, "x"],
        "delayed_cards": [{"id": null, "title": "Late", "estimation": null, "actual_hours": 3, "overage": 1.5,
                           "completed_at": "", "actual_hours_in_range": null, "assignees": ["Ana", 7]}]
    })"));
    EXPECT_EQ(d.name, "Carla");
    EXPECT_TRUE(d.isQa);
    ASSERT_TRUE(d.start && d.end);
    // The "Z" of the text is kept as UTC instead of being changed to local time; the end date has
    // no time part at all.
    EXPECT_EQ(d.start->timeSpec(), Qt::UTC);
    EXPECT_EQ(d.end->date(), QDate(2025, 4, 2));
    // A null summary reads as one whose counts are zero.
    EXPECT_EQ(d.summary.activityCount, 0);
    // The null bucket is kept as an empty one, so all three names of the answer are present.
    ASSERT_EQ(d.buckets.size(), 3);
    // Buckets stay in the answer's order. Sorted by name, "zeta" would come last.
    EXPECT_EQ(d.buckets[0].first, "zeta");
    EXPECT_EQ(d.bucket("on_hold").size(), 2);
    EXPECT_TRUE(d.bucket("other").isEmpty());
    // Asking for a bucket that the answer never named gives an empty list, as the null one does.
    EXPECT_TRUE(d.bucket("in_qa").isEmpty());
    // Of the three entries 1, the map and "x", only the map is kept.
    ASSERT_EQ(d.throughput.size(), 1);
    EXPECT_EQ(d.throughput[0].count, 2);
    ASSERT_EQ(d.delayedCards.size(), 1);
    const EngineeringCard& c = d.delayedCards[0];
    // An empty completion time counts as none, and so does a text that is no date, checked further
    // down.
    EXPECT_FALSE(c.completedAt);
    EXPECT_FALSE(c.estimation);
    EXPECT_EQ(c.overage, 1.5);
    // An assignee that is not text is turned into text, so 7 becomes "7".
    EXPECT_EQ(c.assignees, (QStringList{"Ana", "7"}));
    EXPECT_FALSE(EngineeringCard::fromJson(parseMap(R"({"completed_at": "ayer"})")).completedAt);
    EXPECT_FALSE(parseFailure<EngineeringCard>(R"({"actual_hours_in_range": "2"})").isEmpty());
    // A card's id may be null, as in the answer above, but not a number.
    EXPECT_FALSE(parseFailure<EngineeringCard>(R"({"id": 5})").isEmpty());
}

TEST(EngineeringAnswers, StatusesByTable)
{
    struct Case {
        int status;
        const char* body;
        const char* report;    // "" for a parsed report
        const char* detail;
    };
    // Only 200 is read as success, so 201 fails even with a valid body. A 200 whose body is a list
    // gets past the status check and fails in parsing, hence the different message.
    const Case cases[] = {
        {200, R"({})", "", ""},
        {404, R"({"error":"Not found"})", "Exception: Failed to load engineering report",
         "Exception: Failed to load engineering report detail"},
        {201, R"({})", "Exception: Failed to load engineering report", "Exception: Failed to load engineering report detail"},
        {200, R"([1])", "EngineeringReport: expected a map", "EngineeringUserDetail: expected a map"},
    };
    // Runs a reader and returns the exception's message, or an empty text on success. An empty
    // expected text in the table therefore means "parsed".
    const auto failure = [](auto read) {
        try {
            read();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    for (const auto& c : cases) {
        // One answer goes through both readers, so a row compares the report and the detail on the
        // same input.
        const ApiResponse r = test::apiAnswer(c.status, c.body);
        EXPECT_EQ(failure([&] { (void)engineeringReportAnswer(r); }), QString::fromUtf8(c.report)) << c.status;
        EXPECT_EQ(failure([&] { (void)engineeringUserAnswer(r); }), QString::fromUtf8(c.detail)) << c.status;
    }
    // The activity: any other status is the empty activity; the body must still be a map on 200.
    const UserActivity missing = userActivityAnswer(test::apiAnswer(404, R"({"error":"Not found"})"));
    // A 404 raises no error here, unlike for the report and the detail: the caller gets zero hours
    // and no rows.
    EXPECT_EQ(missing.totalActualHours, 0.0);
    EXPECT_TRUE(missing.activity.isEmpty());
    const UserActivity some = userActivityAnswer(
        test::apiAnswer(200, R"({"total_actual_hours": 3, "activity": [{"title": "A", "hours": 1.5}]})"));
    EXPECT_EQ(some.totalActualHours, 3.0);
    ASSERT_EQ(some.activity.size(), 1);
    // The rows stay JSON maps and are not turned into records; `ActivityLine` reads them later.
    EXPECT_EQ(some.activity[0].at("title").as_string(), "A");
    EXPECT_EQ(failure([] { (void)userActivityAnswer(test::apiAnswer(200, R"({"activity": [1]})")); }),
              "UserActivity.activity[0]: expected a map");
}

TEST(EngineeringTexts, NumbersAndRanges)
{
    // Halves are rounded away from zero: 84.5 gives 85 and -84.5 gives -85.
    EXPECT_EQ(roundedPct(84.5), "85%");
    EXPECT_EQ(roundedPct(-84.5), "-85%");
    EXPECT_EQ(roundedPct(std::nullopt), "—");
    EXPECT_EQ(onePlacePct(84.25), "84.3%");
    EXPECT_EQ(oneDecimal(12.5), "12.5");
    EXPECT_EQ(oneDecimal(0), "0.0");
    // 2.25 is exact in binary, so this is a true half. Rounding to the even digit would give 2.2.
    EXPECT_EQ(oneDecimal(2.25), "2.3");
    // The carry passes the decimal point, and the one decimal is still written.
    EXPECT_EQ(oneDecimal(9.96), "10.0");
    EXPECT_EQ(noDecimals(12.5), "13");
    // A small negative value rounds to a plain "0", without a minus sign.
    EXPECT_EQ(noDecimals(-0.2), "0");
    // With the start missing the default wording is used, although an end is given.
    EXPECT_EQ(rangeText(std::nullopt, localDay(2025, 4, 2)), "Últimos 30 días");
    EXPECT_EQ(rangeText(localDay(2025, 3, 3), localDay(2025, 4, 2)), "3 mar – 2 abr");
    // The first day is 1 January three calendar years back: 2025 - 3 = 2022. The day within the
    // year does not matter, as November and New Year's Day give the same bound.
    const RangeBounds b = rangeBounds(QDateTime(QDate(2025, 11, 20), QTime(9, 0), Qt::LocalTime));
    EXPECT_EQ(b.first, localDay(2022, 1, 1));
    EXPECT_EQ(rangeBounds(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::LocalTime)).first, localDay(2022, 1, 1));
    // Twenty rows are taken as shown and the rest is counted: 45 - 20 = 25. Exactly 20 leaves
    // nothing to say, and 21 is the first count that gives a text.
    EXPECT_EQ(moreRowsText(45), "… y 25 más");
    EXPECT_EQ(moreRowsText(20), "");
    EXPECT_EQ(moreRowsText(21), "… y 1 más");
}

TEST(EngineeringTexts, ActivityRows)
{
    struct Case {
        const char* row;
        const char* title;
        const char* column;
        const char* hours;
    };
    // `title` wins over `card_title`, and a row with neither gets a dash. Hours are written with
    // one decimal, so 1.25 becomes "1.3h"; without any usable number the text is empty, not
    // "0.0h".
    const Case cases[] = {
        {R"({"title": "A", "card_title": "B", "column_name": "QA", "hours": 2})", "A", "QA", "2.0h"},
        {R"({"card_title": "B", "actual_hours": 1.25})", "B", "", "1.3h"},
        {R"({"working_hours": 0.5})", "—", "", "0.5h"},
        // Hours that are not a number count as absent: the next key is read.
        {R"({"hours": "3", "working_hours": 1})", "—", "", "1.0h"},
        {R"({"hours": "3"})", "—", "", ""},
        {R"({"title": 7, "column_name": null})", "7", "", ""},
    };
    for (const auto& c : cases) {
        const ActivityLine line = ActivityLine::of(parseMap(c.row));
        // The dash is not ASCII, so the expected texts have to be decoded as UTF-8.
        EXPECT_EQ(line.title, QString::fromUtf8(c.title)) << c.row;
        EXPECT_EQ(line.column, QString::fromUtf8(c.column)) << c.row;
        EXPECT_EQ(line.hoursText(), QString::fromUtf8(c.hours)) << c.row;
    }
}

// ---- against the demo server ----

class EngineeringDataTest : public ::testing::Test {
protected:
    // Prints the server's own output if the start fails, since no test here can run without it.
    void SetUp() override { ASSERT_TRUE(app.ready()) << app.server.output().toStdString(); }

    // Waits for a provider and returns its value. A failure is recorded with its text, and a
    // default-made `T` is returned so that the test can go on; tests that expect a failure wait
    // for the future themselves.
    template <typename T>
    T value(const state::ProviderOf<state::AsyncValue<T>>& provider)
    {
        const auto settled = test::waitSettled(app.container->future(provider));
        EXPECT_TRUE(test::succeeded(settled)) << test::failureText(settled).toStdString();
        return settled.index() == 1 ? std::get<1>(settled) : T{};
    }

    // Returns a pointer into the report's own list, or null if the person is not in it. The report
    // has to outlive the pointer, so it must not be called on a temporary report whose entry is
    // used later.
    const EngineeringStat* statOf(const EngineeringReport& r, const QString& id)
    {
        for (const auto& s : r.stats)
            if (s.id == id)
                return &s;
        return nullptr;
    }

    // GoogleTest builds the fixture anew for each test, so each test gets its own client object.
    SignedInClient app;
};

TEST_F(EngineeringDataTest, ReportFollowsRangeLabelsAndMovedCards)
{
    const EngineeringReport all = value(engineeringReportProvider(EngineeringReportArgs{"b2", {}, {}, {}}));
    // No range was asked for, so these dates are the ones the answer itself reports.
    ASSERT_TRUE(all.start && all.end);
    EXPECT_EQ(all.labels.size(), 3);
    ASSERT_EQ(all.stats.size(), 2);
    EXPECT_EQ(all.stats[0].name, "Carla Méndez");
    EXPECT_EQ(all.stats[0].completed, 3);
    ASSERT_TRUE(all.hotCodesBacklog);
    EXPECT_EQ(*all.hotCodesBacklog, 5);
    ASSERT_TRUE(all.demoReturns && all.jiraFlow && all.teamCumplimiento);
    EXPECT_EQ(all.demoReturns->returned, 1);
    EXPECT_GT(all.teamCumplimiento->cumplimientoCards, 0);
    EXPECT_EQ(app.demo.requestsTo("GET", "/boards/b2/engineering_reports.json"), 1);

    // The last ten days only keep the card finished two days ago.
    const QDateTime today = QDateTime(QDate::currentDate(), QTime(0, 0), Qt::LocalTime);
    // Other arguments make another provider key, so this is fetched on its own and leaves the
    // first report untouched. The range is built from today's date, because a fixed one would lose
    // the recent card as time passes.
    const EngineeringReport recent
        = value(engineeringReportProvider(EngineeringReportArgs{"b2", today.addDays(-10), today, {}}));
    ASSERT_NE(statOf(recent, "u3"), nullptr);
    EXPECT_EQ(statOf(recent, "u3")->completed, 1);

    const EngineeringReportArgs bugs{"b2", {}, {}, {"l5"}};
    const EngineeringReport bug = value(engineeringReportProvider(bugs));
    // A label filter could leave the person out, and the pointer is used in the next line.
    ASSERT_NE(statOf(bug, "u3"), nullptr);
    EXPECT_EQ(statOf(bug, "u3")->completed, 1);

    // Moving a bug to "Hecho" finishes it: the report read again counts it.
    const auto moved = test::waitSettled(app.demo.client()->patch(
        "/columns/c8/cards/k101/move", json::object{{"position", 0}, {"column_id", "c10"}}));
    // The move goes straight through the client, so the report provider learns nothing of it and
    // keeps its old value until it is invalidated.
    ASSERT_TRUE(test::succeeded(moved));
    app.container->invalidate(engineeringReportProvider(bugs));
    const EngineeringReport after = value(engineeringReportProvider(bugs));
    EXPECT_EQ(statOf(after, "u3")->completed, 2);
    // The moved card was part of the backlog, so finishing it lowers that number by one while the
    // completed count goes from 1 to 2.
    EXPECT_EQ(*after.hotCodesBacklog, *bug.hotCodesBacklog - 1);
}

TEST_F(EngineeringDataTest, DetailAndActivityOfOnePerson)
{
    const EngineeringUserArgs carla{"b2", "u3", {}, {}, {}};
    const EngineeringUserDetail d = value(engineeringUserDetailProvider(carla));
    EXPECT_EQ(d.name, "Carla Méndez");
    EXPECT_EQ(d.summary.completedInRangeCount, 3);
    // The bucket has to agree with the summary's count of 3 above.
    EXPECT_EQ(d.bucket("completed").size(), 3);
    EXPECT_EQ(d.bucket("in_qa").size(), 3);
    EXPECT_FALSE(d.throughput.isEmpty());
    EXPECT_FALSE(d.delayedCards.isEmpty());
    const UserActivity a = value(userActivityProvider(carla));
    EXPECT_FALSE(a.activity.isEmpty());
    EXPECT_GT(a.totalActualHours, 0);
    // The list and the count come from two separate answers, the activity and the detail, and have
    // to match.
    EXPECT_EQ(qint64(a.activity.size()), d.summary.activityCount);

    // Someone outside the board: the detail fails, the activity is empty.
    const EngineeringUserArgs stranger{"b2", "u4", {}, {}, {}};
    // Waits for the future directly, because `value` would record the expected failure as an error
    // of the test.
    const auto failed = test::waitSettled(app.container->future(engineeringUserDetailProvider(stranger)));
    EXPECT_EQ(test::failureText(failed), "Exception: Failed to load engineering report detail");
    EXPECT_TRUE(value(userActivityProvider(stranger)).activity.isEmpty());

    // A server failure of the activity is a failure, not an empty list.
    ASSERT_TRUE(app.server.forceAnswer("GET", "/boards/b2/engineering_reports/u5/activity.json", 502));
    const auto broken = test::waitSettled(
        app.container->future(userActivityProvider(EngineeringUserArgs{"b2", "u5", {}, {}, {}})));
    EXPECT_FALSE(test::succeeded(broken));
}

// A completion time late in the UTC evening keeps its UTC day on the card,
// while the week's start of the chart is read in local time.
TEST(EngineeringDates, CompletionAsParsedWeeksInLocalTime)
{
    // The old zone is kept to be put back at the end. An empty result also stands for a variable
    // that was not set.
    const QByteArray before = qgetenv("TZ");
    // Tokyo is nine hours ahead of UTC, so 22:30 on 3 March UTC is 07:30 on 4 March there. The
    // card's text and the week's text then differ for the same value. `tzset` makes the C library
    // take up the new zone.
    qputenv("TZ", "Asia/Tokyo");
    ::tzset();
    const auto card = EngineeringCard::fromJson(parseMap(R"({"completed_at": "2025-03-03T22:30:00Z"})"));
    ASSERT_TRUE(card.completedAt);
    EXPECT_EQ(EngCardTile::completedText(card), "Completado 3 mar");
    EXPECT_EQ(ThroughputCard::weekText(card.completedAt), "4 mar");
    EXPECT_EQ(ThroughputCard::weekText(std::nullopt), "");
    // An unset variable is removed again instead of being set to an empty text, which would itself
    // choose a zone.
    if (before.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    ::tzset();
}

} // namespace
