/*
 * Turns movement history records parsed from inline JSON into duration texts, per-stay texts and
 * finally labels in a widget. The first two tests call the formatting functions directly, so a
 * wrong unit or date shows up there before the widget test. The last one builds the section with
 * stays, a summary or both, and checks which of its two parts exist.
 */
#include "features/cards/widgets/movement_history_section.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <QLabel>

using namespace qm;
using namespace qm::cards;

namespace {

// Needs a JSON object: a syntax error or another kind of value throws and fails the calling test.
MovementHistory stay(const char* json)
{
    return MovementHistory::fromJson(boost::json::parse(json).as_object());
}

TEST(MovementHistoryFormat, WorkingAndCalendarDurations)
{
    // Working time counts 7 hours to a day and calendar time 24, so 10.5 hours read as 1.5d
    // against 10.5h, and 36 as 5.1d against 1.5d. The unit is chosen before rounding: 0.999 hours
    // is 59.94 minutes, which stays below the hour and prints as 60m.
    struct Case {
        double hours;
        const char* working;
        const char* calendar;
    };
    for (const Case& c : std::vector<Case>{{0, "0m", "0m"},
                                           {0.5, "30m", "30m"},
                                           {0.999, "60m", "60m"},
                                           {6.5, "6.5h", "6.5h"},
                                           {7, "1.0d", "7.0h"},
                                           {10.5, "1.5d", "10.5h"},
                                           {12, "1.7d", "12.0h"},
                                           {24, "3.4d", "1.0d"},
                                           {36, "5.1d", "1.5d"}}) {
        EXPECT_EQ(formatWorking(c.hours), QString::fromUtf8(c.working)) << c.hours;
        EXPECT_EQ(formatCalendar(c.hours), QString::fromUtf8(c.calendar)) << c.hours;
    }
}

TEST(MovementHistoryRows, CurrentPausedAndDates)
{
    // Order matters, because an open stay counts as current at index 0 but not at index 2. The
    // records also leave out different keys: the second has no column name, the third no exit and
    // the fourth no entry.
    const QList<MovementHistory> open = {
        stay(R"({"id":"1","column_name":"Nuevos","entered_at":"2026-03-05T15:04:00","is_on_hold":true,"working_hours":2,"calendar_hours":33})"),
        stay(R"({"id":"2","entered_at":"2026-03-01T09:00:00","exited_at":"2026-03-05T15:04:00","moved_by_user_name":"Ana"})"),
        stay(R"({"id":"3","column_name":"X","entered_at":"2026-02-01T09:00:00"})"),
        stay(R"({"id":"4","column_name":"Y","exited_at":"2026-02-01T09:00:00"})"),
    };
    const StayTexts first = stayTexts(open, 0);
    EXPECT_TRUE(first.current);
    EXPECT_TRUE(first.paused);
    EXPECT_EQ(first.badge, QStringLiteral("Paused")) << "paused wins over current";
    EXPECT_EQ(first.when, QStringLiteral("Since Mar 5, 3:04 PM"));
    // 33 calendar hours divided by 24 give 1.375, shown as 1.4d.
    EXPECT_EQ(first.metrics, (QStringList{QStringLiteral("2.0h"), QStringLiteral("1.4d")}));
    const StayTexts second = stayTexts(open, 1);
    EXPECT_EQ(second.column, QStringLiteral("Unknown"));
    EXPECT_EQ(second.badge, QString());
    EXPECT_EQ(second.movedBy, QStringLiteral("Ana"));
    EXPECT_EQ(second.when, QStringLiteral("Mar 1, 9:00 AM → Mar 5, 3:04 PM"));
    // This record carries no hours at all, so no metric is made up for it.
    EXPECT_TRUE(second.metrics.isEmpty());
    EXPECT_EQ(stayTexts(open, 2).when, QStringLiteral("Feb 1, 9:00 AM")) << "a later open stay: no arrow";
    EXPECT_FALSE(stayTexts(open, 2).current);
    EXPECT_EQ(stayTexts(open, 3).when, QString()) << "no entry, no date line";

    const QList<MovementHistory> closed = {stay(R"({"id":"1","entered_at":"2026-03-01T09:00:00","exited_at":"2026-03-02T09:00:00"})")};
    EXPECT_FALSE(stayTexts(closed, 0).current);
}

TEST(MovementHistorySection, ShowsTheTableAndTheTimelineWhenThereAreAny)
{
    const QList<MovementHistory> stays = {stay(R"({"id":"1","column_name":"A","entered_at":"2026-03-01T09:00:00"})")};
    const QList<MovementHistorySummary> summary = {
        MovementHistorySummary::fromJson(boost::json::parse(R"({"column_name":"A","working":3,"calendar":33,"hold":0})").as_object()),
        MovementHistorySummary::fromJson(boost::json::parse(R"({"column_name":"B","working":1,"calendar":2,"hold":2})").as_object())};
    MovementHistorySection both(stays, summary);
    ASSERT_TRUE(both.summaryTable());
    ASSERT_TRUE(both.timeline());
    QStringList texts;
    for (auto* l : both.summaryTable()->findChildren<QLabel*>())
        texts << l->text();
    // The one zero in the summary is A's hold, which is where a dash can come from; 1.4d is A's 33
    // calendar hours.
    EXPECT_TRUE(texts.contains(QStringLiteral("—")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2.0h")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.4d")));
    MovementHistorySection onlyTable({}, summary);
    // A part without data is not created, so callers must expect null from either accessor.
    EXPECT_EQ(onlyTable.timeline(), nullptr);
    MovementHistorySection onlyStays(stays, {});
    EXPECT_EQ(onlyStays.summaryTable(), nullptr);
    EXPECT_EQ(onlyStays.timeline()->rowCount(), 1);
}

} // namespace
