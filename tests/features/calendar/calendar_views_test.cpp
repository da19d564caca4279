// The calendar's views and filter sheet as widgets, offscreen, from small
// payloads.
#include "features/calendar/state/calendar_dates.h"
#include "features/calendar/widgets/calendar_filters_sheet.h"
#include "features/calendar/widgets/day_grouped_list.h"
#include "features/calendar/widgets/month_view.h"
#include "shared/widgets/push_button.h"

#include <boost/json.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::calendar;

namespace {

// Builds a demo from JSON text, so the tests pass through the same parsing as a payload. An empty
// start leaves the field out altogether, which makes an undated demo. `extra` is inserted as it
// stands before the closing brace and must therefore begin with a comma.
Demo demo(const QString& id, const QString& start, const QString& extra = {})
{
    const QString startField = start.isEmpty() ? QString() : QStringLiteral(",\"start_at\":\"%1\"").arg(start);
    // One arg call fills all four places marked %1: the id "a" gives the title "Demo a", the card
    // "k-a" and the card title "Tarjeta a".
    const QString json = QStringLiteral(R"({"id":"%1","title":"Demo %1","card_id":"k-%1","card_title":"Tarjeta %1")")
                             .arg(id)
                         + startField + extra + QLatin1Char('}');
    return Demo::fromJson(boost::json::parse(json.toStdString()).as_object());
}

// Any day of a week gives the same seven dates, Monday first: Wednesday 5 February 2025 gives 3 to
// 9 February.
QList<QDate> weekOf(const QDate& day)
{
    QList<QDate> days;
    for (int i = 0; i < 7; ++i)
        days << startOfWeek(day).addDays(i);
    return days;
}

// Only the id "red" gets its own colour, so a test can tell that the colour function was asked
// about the right demo.
const DemoColorFn byId = [](const Demo& d) { return d.id == QLatin1String("red") ? QColor(Qt::red) : QColor(Qt::blue); };

} // namespace

TEST(DayGroupedList, TheWeekShowsSevenDaysWithDashesAndNothingOutsideIt)
{
    // "a" starts later than "b" but comes first in the payload. The contents checked below keep
    // that order, so the list does not sort by time within a day.
    const QList<Demo> demos{demo("a", "2025-02-05T10:00:00"), demo("b", "2025-02-05T09:00:00"),
                            demo("outside", "2025-02-12T10:00:00"), demo("undated", {}),
                            demo("c", "2025-02-09T18:00:00")};
    QStringList pushed;
    demos::DemoTile::Options options;
    options.push = [&](const QString& l) { pushed << l; };
    // Passing the seven days fixes the headings; demos on other days and undated ones then have no
    // place and are left out.
    DayGroupedList list(demos, byId, weekOf(QDate(2025, 2, 5)), options);
    list.resize(600, 900);
    list.show();
    EXPECT_EQ(list.headings(), (QStringList{"lun 3 feb", "mar 4 feb", QString::fromUtf8("mié 5 feb"), "jue 6 feb",
                                            "vie 7 feb", QString::fromUtf8("sáb 8 feb"), "dom 9 feb"}));
    const QString dash = QString::fromUtf8("—");
    EXPECT_EQ(list.dayContents(), (QList<QStringList>{{dash}, {dash}, {"a", "b"}, {dash}, {dash}, {dash}, {"c"}}));
    const auto tiles = list.builtTiles();
    // The dashes are not tiles, so three demos make three tiles.
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_TRUE(tiles[0]->cardShown());
    EXPECT_EQ(tiles[0]->cancelButton(), nullptr);
    EXPECT_EQ(tiles[0]->barColor(), QColor(Qt::blue));
    QTest::mouseClick(tiles[0], Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(pushed, QStringList{"/cards/k-a"});
}

TEST(DayGroupedList, TheAgendaListsOnlyDaysWithDemosInDateOrder)
{
    const QList<Demo> demos{demo("late", "2025-03-01T10:00:00"), demo("early", "2025-02-04T10:00:00"),
                            demo("undated", {})};
    // Without a list of days the headings come from the demos themselves, sorted by date although
    // the later one was given first. Headings and contents are known before the list is shown.
    DayGroupedList list(demos, byId, std::nullopt, {});
    EXPECT_EQ(list.headings(), (QStringList{"mar 4 feb", QString::fromUtf8("sáb 1 mar")}));
    EXPECT_EQ(list.dayContents(), (QList<QStringList>{{"early"}, {"late"}}));
}

// A long agenda makes tiles only for what comes into view.
TEST(DayGroupedList, TilesAreMadeAsTheyScrollIntoView)
{
    QList<Demo> demos;
    // Eight demos a day over 25 days, from 1 to 25 February, far more than a view 400 pixels high
    // can hold.
    for (int i = 0; i < 200; ++i)
        demos << demo(QString::number(i), QDate(2025, 2, 1).addDays(i / 8).toString(Qt::ISODate) + "T10:00:00",
                      R"(,"meet_link":"https://meet.example.com/x","duration_minutes":30)");
    DayGroupedList list(demos, byId, std::nullopt, {});
    list.resize(500, 400);
    list.show();
    // Tiles are counted only after pending layout and paint events have been handled.
    QCoreApplication::processEvents();
    const auto first = list.builtTiles().size();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 30);
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(list.builtTiles().size(), first);
    // Jumping to the end must not build the tiles that were skipped on the way, so the count stays
    // far below 200.
    EXPECT_LT(list.builtTiles().size(), 80);
    // The last tile sits inside the view at the end of the list.
    demos::DemoTile* last = list.builtTiles().back();
    EXPECT_EQ(last->demo().id, "199");
    EXPECT_TRUE(last->isVisible());
    // The scroll range has to fit the real heights of the tiles; if it fell short, the last tile
    // would be cut off at the bottom.
    EXPECT_LE(last->geometry().bottom(), list.viewport()->height());
}

TEST(MonthView, SixWeeksOfDotsTheChosenDayAndItsList)
{
    CalendarPayload payload;
    // Five demos on the same day, from 10:00 to 14:00, with the second one coloured differently so
    // that the order of the dots can be seen.
    for (int i = 0; i < 5; ++i)
        payload.demos << demo(i == 1 ? "red" : QStringLiteral("d%1").arg(i), "2025-02-14T1" + QString::number(i) + ":00:00");
    payload.demos << demo("march", "2025-03-01T10:00:00") << demo("undated", {});
    QList<QDate> tapped;
    // February 2025 starts on a Saturday: the grid starts on Monday 27 January.
    MonthView none(payload, QDate(2025, 2, 20), std::nullopt, [&](const QDate& day) { tapped << day; }, byId, {});
    none.resize(500, 700);
    none.show();
    MonthGrid* grid = none.grid();
    EXPECT_EQ(grid->firstDay(), QDate(2025, 1, 27));
    // Six weeks make 42 cells, so cell 41 is the last: 27 January plus 41 days is 9 March.
    EXPECT_EQ(grid->dayAt(41), QDate(2025, 3, 9));
    // 14 February is 18 days after 27 January.
    const int feb14 = int(grid->firstDay().daysTo(QDate(2025, 2, 14)));
    EXPECT_EQ(grid->dotsAt(feb14), (QList<QColor>{Qt::blue, Qt::red, Qt::blue, Qt::blue}));  // five demos, four dots
    EXPECT_EQ(grid->dotsAt(feb14 + 1), QList<QColor>{});
    EXPECT_EQ(grid->cellRect(0).height(), MonthGrid::cellHeight);
    EXPECT_EQ(none.hintText(), QString::fromUtf8("Toca un día para ver sus demos."));
    // A day of the next month can be tapped, by mouse or keyboard.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(33).center());
    // Cell 33 is 27 January plus 33 days, which is 1 March.
    EXPECT_EQ(tapped, QList<QDate>{QDate(2025, 3, 1)});
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    // The keyboard goes on from the cell clicked last: Right moves from 1 to 2 March, and Return
    // taps it. The callback here only records the day, so the grid keeps this position itself.
    EXPECT_EQ(tapped.value(1), QDate(2025, 3, 2));

    // No tap callback is needed, because these views are only read.
    MonthView chosen(payload, QDate(2025, 2, 20), QDate(2025, 2, 14), nullptr, byId, {});
    EXPECT_EQ(chosen.headingText(), "vie 14 feb");
    ASSERT_EQ(chosen.dayTiles().size(), 5);
    EXPECT_EQ(chosen.dayTiles()[1]->demo().id, "red");
    EXPECT_EQ(chosen.dayTiles()[1]->barColor(), QColor(Qt::red));
    // A chosen day outside the month still gets its heading and its demos, as long as the grid's
    // payload has them.
    MonthView march(payload, QDate(2025, 2, 20), QDate(2025, 3, 1), nullptr, byId, {});
    EXPECT_EQ(march.headingText(), QString::fromUtf8("sáb 1 mar"));
    EXPECT_EQ(march.dayTiles().size(), 1);
    MonthView empty(payload, QDate(2025, 2, 20), QDate(2025, 2, 3), nullptr, byId, {});
    EXPECT_TRUE(empty.showsNoDemos());
    // A day without demos stays selected and shows a text in place of tiles.
    EXPECT_EQ(empty.grid()->selected(), QDate(2025, 2, 3));
}

TEST(CalendarFiltersSheet, ChoicesApplyOnlyThroughItsButtons)
{
    const QList<User> hosts{User{"u1", "Ana Torres", "ana@x.test", std::nullopt}, User{"u2", "", "bruno@x.test", std::nullopt}};
    const QList<BoardRef> boards{BoardRef{"b1", "Ventas"}, BoardRef{"b2", "Soporte"}};
    std::optional<CalendarFilters> applied;
    // The flag after the two lists says whether the sheet offers a choice of board.
    CalendarFiltersSheet sheet(CalendarFilters{whoMine, QString("u2"), std::nullopt, false}, hosts, boards, true,
                               [&](const CalendarFilters& f) { applied = f; });
    EXPECT_TRUE(sheet.whoChips()[1]->isChecked());
    EXPECT_EQ(sheet.hostChoice()->currentText(), "bruno@x.test");  // no name: the e-mail
    EXPECT_EQ(sheet.boardChoice()->count(), 3);
    EXPECT_EQ(sheet.boardChoice()->itemText(0), "Todos");
    // A chip cannot be cleared: clicking the chosen one keeps it.
    sheet.whoChips()[1]->click();
    EXPECT_EQ(sheet.chosen().who, whoMine);
    sheet.whoChips()[2]->click();
    sheet.boardChoice()->setCurrentIndex(2);
    sheet.cancelledSwitch()->setChecked(true);
    // Three controls have changed by now, and none of them has reported anything.
    EXPECT_FALSE(applied);
    sheet.applyButton()->click();
    // The callback may come after click() has returned, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied.has_value(); }, 2000));
    // The host was not touched and is carried over from the filters the sheet was opened with.
    EXPECT_EQ(*applied, (CalendarFilters{whoBookedByMe, QString("u2"), QString("b2"), true}));

    // "Limpiar" clears everything, also what was never applied.
    applied.reset();
    CalendarFiltersSheet again(CalendarFilters{whoMine, QString("u1"), QString("b1"), true}, hosts, boards, true,
                               [&](const CalendarFilters& f) { applied = f; });
    again.cancelledSwitch()->setChecked(false);
    again.clearButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied.has_value(); }, 2000));
    // The result equals default filters: neither the starting values nor the switch just turned
    // off survive.
    EXPECT_EQ(*applied, CalendarFilters{});
    EXPECT_FALSE(applied->any());

    // Before the calendar has loaded, only "Todos"; a filter set before stays.
    applied.reset();
    CalendarFiltersSheet early(CalendarFilters{whoAll, QString("u7"), std::nullopt, false}, {}, {}, false,
                               [&](const CalendarFilters& f) { applied = f; });
    EXPECT_EQ(early.boardChoice(), nullptr);  // a board's own calendar
    EXPECT_EQ(early.hostChoice()->itemText(0), "Todos");
    // u7 is not among the choices, since the list of hosts is empty, yet the sheet keeps the id.
    // Otherwise opening it too early and applying would silently drop the filter.
    EXPECT_EQ(early.chosen().hostId, QString("u7"));
    early.hostChoice()->setCurrentIndex(0);
    EXPECT_EQ(early.chosen(), CalendarFilters{});
}
