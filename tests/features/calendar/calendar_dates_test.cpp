// The calendar's date arithmetic, labels, grouping, query and colours.
#include "features/calendar/state/calendar_dates.h"
#include "features/calendar/state/calendar_provider.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <ctime>

using namespace qm;
using namespace qm::calendar;

namespace {

Demo demo(const char* json)
{
    return Demo::fromJson(boost::json::parse(json).as_object());
}

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

} // namespace

TEST(CalendarDates, DayForms)
{
    EXPECT_EQ(ymd(d(2025, 2, 3)), "2025-02-03");
    EXPECT_EQ(ymd(d(987, 12, 31)), "0987-12-31");
    EXPECT_EQ(weekdayDayMonth(d(2025, 2, 3)), "lun 3 feb");
    EXPECT_EQ(weekdayDayMonth(d(2025, 3, 1)), QString::fromUtf8("sáb 1 mar"));
    EXPECT_EQ(weekdayDayMonth(d(2025, 1, 22)), QString::fromUtf8("mié 22 ene"));
    EXPECT_EQ(monthYear(d(2025, 2, 14)), "febrero 2025");
    EXPECT_EQ(monthYear(d(2024, 9, 1)), "septiembre 2024");
    EXPECT_EQ(dayOfKey("2025-02-03"), d(2025, 2, 3));
    EXPECT_FALSE(dayOfKey("2025-2-3x").isValid());
}

TEST(CalendarDates, PeriodLabelsByTable)
{
    const struct {
        const QString& view;
        QDate anchor;
        const char* label;
    } cases[] = {
        {viewWeek, d(2025, 2, 5), "3 feb – 9 feb"},     // a Wednesday: still Monday to Sunday
        {viewWeek, d(2025, 2, 3), "3 feb – 9 feb"},
        {viewWeek, d(2025, 2, 9), "3 feb – 9 feb"},     // a Sunday belongs to the week before it
        {viewWeek, d(2024, 12, 31), "30 dic – 5 ene"},  // across the year, no year shown
        {viewAgenda, d(2025, 2, 6), "3 feb – 2 mar"},   // 28 days
        {viewMonth, d(2025, 2, 20), "febrero 2025"},
        {QStringLiteral("other"), d(2025, 2, 5), "3 feb – 9 feb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(periodLabel(c.view, c.anchor), QString::fromUtf8(c.label)) << c.view.toStdString() << " "
                                                                           << c.anchor.toString().toStdString();
}

TEST(CalendarDates, SteppingByTable)
{
    const struct {
        const QString& view;
        QDate anchor;
        int delta;
        QDate expected;
    } cases[] = {
        {viewMonth, d(2025, 1, 15), -1, d(2024, 12, 1)},  // back from January: December of the year before
        {viewMonth, d(2025, 12, 31), 1, d(2026, 1, 1)},   // on from December: January of the next year
        {viewMonth, d(2025, 3, 31), -1, d(2025, 2, 1)},   // always the 1st, whatever the day
        {viewMonth, d(2025, 1, 1), 1, d(2025, 2, 1)},
        {viewWeek, d(2025, 2, 5), 1, d(2025, 2, 12)},     // Wednesday to Wednesday, not to the Monday
        {viewWeek, d(2025, 2, 5), -1, d(2025, 1, 29)},
        {viewWeek, d(2025, 12, 29), 1, d(2026, 1, 5)},
        {viewAgenda, d(2025, 2, 6), 1, d(2025, 3, 6)},    // 28 days
        {viewAgenda, d(2025, 2, 6), -1, d(2025, 1, 9)},
    };
    for (const auto& c : cases) {
        const QDate got = stepAnchor(c.view, c.anchor, c.delta);
        EXPECT_EQ(got, c.expected) << c.view.toStdString() << " " << c.anchor.toString().toStdString() << " " << c.delta;
        if (c.view != viewMonth) {
            EXPECT_EQ(got.dayOfWeek(), c.anchor.dayOfWeek());
        }
    }
    // Twelve steps back from March land on the 1st of March a year earlier.
    QDate anchor = d(2025, 3, 17);
    for (int i = 0; i < 12; ++i)
        anchor = stepAnchor(viewMonth, anchor, -1);
    EXPECT_EQ(anchor, d(2024, 3, 1));
}

TEST(CalendarDates, MonthGridStartsOnTheMondayOnOrBeforeTheFirst)
{
    EXPECT_EQ(monthGridStart(d(2025, 9, 20)), d(2025, 9, 1));    // 1 September 2025 is a Monday
    EXPECT_EQ(monthGridStart(d(2025, 6, 30)), d(2025, 5, 26));   // 1 June 2025 is a Sunday: six days earlier
    EXPECT_EQ(monthGridStart(d(2025, 2, 14)), d(2025, 1, 27));   // a Saturday
    EXPECT_EQ(monthGridStart(d(2025, 2, 14)).addDays(monthGridDays - 1), d(2025, 3, 9));
    EXPECT_EQ(startOfWeek(d(2025, 2, 9)), d(2025, 2, 3));
}

TEST(CalendarDates, DemosGroupByLocalDayInAnswerOrderAndWithoutStartNowhere)
{
    const QList<Demo> demos{
        demo(R"({"id":"a","start_at":"2025-02-04T15:00:00"})"),
        demo(R"({"id":"b","start_at":"2025-02-03T09:00:00"})"),
        demo(R"({"id":"c"})"),
        demo(R"({"id":"d","start_at":"not a date"})"),
        demo(R"({"id":"e","start_at":"2025-02-04T08:00:00"})"),
    };
    const DayGroups g = groupByDay(demos);
    ASSERT_EQ(g.groups.size(), 2);
    EXPECT_EQ(g.groups[0].first, "2025-02-04");   // first seen first
    EXPECT_EQ(g.groups[0].second, (QList<qsizetype>{0, 4}));  // answer order, not time order
    EXPECT_EQ(g.groups[1].first, "2025-02-03");
    EXPECT_EQ(g.find("2025-02-05"), nullptr);
    EXPECT_FALSE(demoDay(demos[2]));
    EXPECT_FALSE(demoDay(demos[3]));
}

// A week that holds the spring change of the clocks still has seven days,
// Monday to Sunday, and a demo falls on the day its local time says.
TEST(CalendarDates, ADaylightSavingChangeInsideAWeek)
{
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Europe/Madrid");
    tzset();
    // Sunday 30 March 2025: 02:00 becomes 03:00 in Madrid.
    const QDate wednesday = d(2025, 3, 26);
    const QDate monday = startOfWeek(wednesday);
    QStringList days;
    for (int i = 0; i < 7; ++i)
        days << ymd(monday.addDays(i));
    EXPECT_EQ(days, (QStringList{"2025-03-24", "2025-03-25", "2025-03-26", "2025-03-27", "2025-03-28", "2025-03-29",
                                 "2025-03-30"}));
    EXPECT_EQ(stepAnchor(viewWeek, wednesday, 1), d(2025, 4, 2));
    EXPECT_EQ(stepAnchor(viewAgenda, d(2025, 3, 30), 1), d(2025, 4, 27));
    EXPECT_EQ(periodLabel(viewWeek, d(2025, 3, 30)), QString::fromUtf8("24 mar – 30 mar"));
    const QList<Demo> demos{
        demo(R"({"id":"before","start_at":"2025-03-29T23:30:00Z"})"),  // 00:30 on Sunday, winter time
        demo(R"({"id":"after","start_at":"2025-03-30T21:30:00Z"})"),   // 23:30 on Sunday, summer time
        demo(R"({"id":"monday","start_at":"2025-03-30T22:30:00Z"})"),  // 00:30 on Monday 31
    };
    const DayGroups g = groupByDay(demos);
    ASSERT_EQ(g.groups.size(), 2);
    EXPECT_EQ(g.groups[0].first, "2025-03-30");
    EXPECT_EQ(g.groups[0].second, (QList<qsizetype>{0, 1}));
    EXPECT_EQ(g.groups[1].first, "2025-03-31");
    // The autumn change: the 25-hour Sunday is still one day.
    EXPECT_EQ(stepAnchor(viewWeek, d(2025, 10, 22), 1), d(2025, 10, 29));
    EXPECT_EQ(ymd(*demoDay(demo(R"({"id":"x","start_at":"2025-10-26T22:59:00Z"})"))), "2025-10-26");
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

TEST(CalendarQuery, ValueEqualityHashAndRequest)
{
    const CalendarQuery a{QString("b1"), "2025-02-05", std::nullopt, QString("u2"), true, viewWeek, "all"};
    CalendarQuery b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.filterBoardId = QString();  // an empty text is not none
    EXPECT_NE(a, b);
    b = a;
    b.includeCancelled = false;
    EXPECT_NE(a, b);
    EXPECT_NE(a, (CalendarQuery{std::nullopt, "2025-02-05", std::nullopt, QString("u2"), true, viewWeek, "all"}));
    EXPECT_EQ(&calendarProvider(a), &calendarProvider(CalendarQuery(a)));

    // A board's calendar with a host and cancelled demos: no "board".
    EXPECT_EQ(calendarPath(a), "/boards/b1/calendar.json");
    EXPECT_EQ(calendarParams(a).toString(), "view=week&who=all&date=2025-02-05&host=u2&cancelled=1");
    const CalendarQuery plain{std::nullopt, "2025-02-01", QString("b 2"), std::nullopt, false, viewMonth, "mine"};
    EXPECT_EQ(calendarPath(plain), "/calendar.json");
    EXPECT_EQ(calendarParams(plain).toString(QUrl::FullyEncoded), "view=month&who=mine&date=2025-02-01&board=b%202");
    const CalendarQuery odd{QString("b/1?x"), "2025-02-01", std::nullopt, std::nullopt, false, viewWeek, "all"};
    EXPECT_EQ(calendarPath(odd), "/boards/b%2F1%3Fx/calendar.json");
}

TEST(DemoColors, ByBoardOrHostWithTheHexRules)
{
    const QColor primary(Qt::magenta);
    const auto payload = [](const char* colorBy, const char* color) {
        CalendarPayload p;
        p.colorBy = QString::fromLatin1(colorBy);
        p.colors = {{"b1", QString::fromUtf8(color)}, {"u1", QString::fromUtf8(color)}};
        return p;
    };
    const Demo onBoard = demo(R"({"id":"1","board_id":"b1","host":{"id":"u9"}})");
    const Demo byHost = demo(R"({"id":"2","board_id":"b9","host":{"id":"u1"}})");
    const Demo noHost = demo(R"({"id":"3","board_id":"b9"})");
    const struct {
        const char* text;
        QColor expected;
    } texts[] = {
        {"#1E88E5", QColor(0x1E, 0x88, 0xE5)},
        {"1e88e5", QColor(0x1E, 0x88, 0xE5)},   // without "#"
        {"1e#88e5", QColor(0x1E, 0x88, 0xE5)},  // the first "#" wherever it stands
        {"#abc", primary},                      // three digits
        {"#12345g", primary},                   // not a hexadecimal digit
        {"1234567", primary},                   // seven characters, no "#"
        {"#-12345", primary},                   // a sign
        {"# 12345", primary},
        {"##123456", primary},                  // only the first "#" goes
        {"", primary},
    };
    for (const auto& c : texts) {
        const DemoColors colors(payload("board", c.text), primary);
        EXPECT_EQ(colors(onBoard), c.expected) << c.text;
    }
    const DemoColors board(payload("board", "#00ff00"), primary);
    EXPECT_EQ(board(byHost), primary);  // its board has no colour
    EXPECT_EQ(board.colorText(onBoard), "#00ff00");
    const DemoColors host(payload("host", "#00ff00"), primary);
    EXPECT_EQ(host(byHost), QColor(0, 255, 0));
    EXPECT_EQ(host(onBoard), primary);
    EXPECT_EQ(host(noHost), primary);
    EXPECT_FALSE(host.colorText(noHost));
}
