// Which cards pass the card filter, criterion by criterion, over one board.
#include "features/boards/state/card_filtering.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

using namespace qm;

namespace {

// Today is 2026-03-10 for the board. Column "c3" is a closing column, "c4"
// requires a property; both are outcome columns.
Board fixture()
{
    // The cards differ so that most criteria pick out few of them. k1 was due the day before the
    // board's today and k2 is due on it, while k5 and k6 are long overdue but sit in outcome
    // columns. k3 and k6 have no creation date. Columns c1 and c2 share a name, and u2 is "Bruno"
    // on k1 but "Bruno B." on k2. Changing a value here shifts the expected lists in several tests
    // below.
    return Board::fromJson(boost::json::parse(R"({
      "id": "b", "name": "B", "board_today": "2026-03-10", "columns": [
        {"id": "c1", "name": "Nuevos", "position": 0, "cards": [
          {"id": "k1", "title": "Llamar a Acme", "column_id": "c1", "due_date": "2026-03-09",
           "created_at": "2026-03-01T02:00:00Z", "creator_user_id": "u1", "creator_user_name": "Ana",
           "assigned_users": [{"id": "u2", "name": "Bruno", "email": "b@x.co"}], "labels": [{"id": "l1", "name": "VIP", "color": "#FF0000"}],
           "whatsapp_jid": "573001234567@s.whatsapp.net", "projects": [{"id": "p1", "name": "Obra"}]},
          {"id": "k2", "title": "Cotizar", "column_id": "c1", "due_date": "2026-03-10", "is_on_hold": true,
           "created_at": "2026-03-05T23:30:00", "creator_user_id": "u2",
           "assigned_users": [{"id": "u2", "name": "Bruno B.", "email": "b@x.co"}, {"id": "u3", "name": "Carla", "email": "c@x.co"}],
           "whatsapp_jid": "5215512345678@s.whatsapp.net"},
          {"id": "k3", "title": "sin fecha", "column_id": "c1", "creator_user_id": "u9"}]},
        {"id": "c2", "name": "Nuevos", "position": 1, "cards": [
          {"id": "k4", "title": "Otro ACME", "column_id": "c2", "created_at": "2026-03-06T00:30:00",
           "labels": [{"id": "l2", "name": "Frío", "color": "#FFFFFF"}]}]},
        {"id": "c3", "name": "Ganados", "position": 2, "closure": true, "cards": [
          {"id": "k5", "title": "Ganado", "column_id": "c3", "due_date": "2026-03-01",
           "created_at": "2026-02-10T12:00:00Z"}]},
        {"id": "c4", "name": "Perdidos", "position": 3, "required_property_key": "motivo", "cards": [
          {"id": "k6", "title": "Perdido", "column_id": "c4", "due_date": "2026-03-01"}]}]})")
                              .as_object());
}

// Keeps the order of the cards, so a comparison with an expected list checks the order of the
// result as well as its members.
QStringList ids(const QList<Card>& cards)
{
    QStringList out;
    for (const Card& c : cards)
        out << c->id;
    return out;
}

// Joins the columns in the order the board holds them, which for the fixture gives k1 to k6. The
// expected lists below rely on that order.
QList<Card> allCards(const Board& board)
{
    QList<Card> cards;
    for (const auto& column : board->columns)
        cards += column->cards;
    return cards;
}

// Midnight in local time, the same form the sheet stores when a date is set in it.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

} // namespace

// Each row starts from the empty filter and sets only the criteria it names, so a failure points
// at one criterion or one pair. A blank title and a phone query that is no valid pattern both
// count as no criterion, and every card passes them.
TEST(CardFiltering, EachCriterionAndTheirCombinations)
{
    const Board board = fixture();
    struct Case {
        const char* what;
        CardFilter filter;
        QStringList expected;
    };
    const CardFilter none;
    const Case cases[] = {
        {"no criterion", none, {"k1", "k2", "k3", "k4", "k5", "k6"}},
        {"month mode alone", none.copyWith({.monthMode = QStringLiteral("managed")}),
         {"k1", "k2", "k3", "k4", "k5", "k6"}},
        {"title, trimmed, any case", none.copyWith({.titleQuery = QStringLiteral("  acme ")}), {"k1", "k4"}},
        {"title of blanks", none.copyWith({.titleQuery = QStringLiteral("   ")}), {"k1", "k2", "k3", "k4", "k5", "k6"}},
        {"phone digits", none.copyWith({.phoneQuery = QStringLiteral("57300")}), {"k1"}},
        {"phone anchored", none.copyWith({.phoneQuery = QStringLiteral("^52")}), {"k2"}},
        {"phone not a pattern", none.copyWith({.phoneQuery = QStringLiteral("(")}),
         {"k1", "k2", "k3", "k4", "k5", "k6"}},
        {"column name (two columns share it)", none.copyWith({.columnName = QStringLiteral("Nuevos")}),
         {"k1", "k2", "k3", "k4"}},
        {"late: open columns only", none.copyWith({.due = QStringLiteral("late")}), {"k1"}},
        {"due today", none.copyWith({.due = QStringLiteral("today")}), {"k2"}},
        // 02:00 UTC on 1 March is still February in Bogotá.
        {"created in February", none.copyWith({.month = QStringLiteral("2026-02")}), {"k1", "k5"}},
        {"created in March", none.copyWith({.month = QStringLiteral("2026-03")}), {"k2", "k4"}},
        {"assignee", none.copyWith({.assigneeId = QStringLiteral("u3")}), {"k2"}},
        {"creator", none.copyWith({.creatorId = QStringLiteral("u1")}), {"k1"}},
        {"label", none.copyWith({.labelId = QStringLiteral("l2")}), {"k4"}},
        {"on hold", none.copyWith({.holdStatus = QStringLiteral("hold")}), {"k2"}},
        {"active", none.copyWith({.holdStatus = QStringLiteral("active")}), {"k1", "k3", "k4", "k5", "k6"}},
        {"project", none.copyWith({.projectId = QStringLiteral("p1")}), {"k1"}},
        // The whole "To" day counts; cards without a creation date pass a range.
        {"up to 5 March", none.copyWith({.dateTo = day(2026, 3, 5)}), {"k1", "k2", "k3", "k5", "k6"}},
        {"from 2 March", none.copyWith({.dateFrom = day(2026, 3, 2)}), {"k2", "k3", "k4", "k6"}},
        {"title and assignee", none.copyWith({.assigneeId = QStringLiteral("u2"), .titleQuery = QStringLiteral("cot")}),
         {"k2"}},
        {"label and hold: nothing", none.copyWith({.labelId = QStringLiteral("l1"), .holdStatus = QStringLiteral("hold")}),
         {}},
    };
    // The managed ids are passed as nullopt throughout. That does not empty the "month mode alone"
    // row, because the mode has no effect until a month is set. The row's description is printed
    // when its list differs.
    for (const Case& c : cases)
        EXPECT_EQ(ids(filterCards(allCards(board), c.filter, board, std::nullopt, boardTodayOf(board))), c.expected)
            << c.what;
}

TEST(CardFiltering, ManagedMonthUsesTheServersIdsAndNothingWhileTheyLoad)
{
    const Board board = fixture();
    const CardFilter managed = CardFilter{}.copyWith({.month = QStringLiteral("2026-03"), .monthMode = QStringLiteral("managed")});
    // Neither k3 nor k6 has a creation date, yet both pass: in managed mode the given ids decide,
    // not the month a card was created in.
    EXPECT_EQ(ids(filterCards(allCards(board), managed, board, QSet<QString>{"k3", "k6"}, boardTodayOf(board))),
              (QStringList{"k3", "k6"}));
    // nullopt means the ids are not there yet, which is different from leaving out the criterion:
    // the result is empty instead of the full board.
    EXPECT_TRUE(filterCards(allCards(board), managed, board, std::nullopt, boardTodayOf(board)).isEmpty());
    EXPECT_EQ(boardTodayOf(board), QDate(2026, 3, 10));
}

TEST(CardFiltering, SheetChoicesOnePerIdInFirstOrderWithTheLatestName)
{
    // The choices are gathered from the cards of the whole board, so someone who appears on
    // several cards must still come out once.
    const FilterChoices choices = filterChoicesFor(fixture());
    // u2 is met first on k1 as "Bruno" and again on k2 as "Bruno B.". The later name replaces the
    // earlier one, but the entry keeps its first place, ahead of u3.
    EXPECT_EQ(choices.users, (QList<FilterChoice>{{"u2", "Bruno B."}, {"u3", "Carla"}}));
    // A creator without a name shows the assignee's name, else the bare id.
    EXPECT_EQ(choices.creators, (QList<FilterChoice>{{"u1", "Ana"}, {"u2", "Bruno B."}, {"u9", "u9"}}));
    EXPECT_EQ(choices.labels, (QList<FilterChoice>{{"l1", "VIP"}, {"l2", QString::fromUtf8("Frío")}}));
    EXPECT_EQ(choices.projects, (QList<FilterChoice>{{"p1", "Obra"}}));
    EXPECT_TRUE(choices.hasWhatsapp);
}

// ---- the sheet ----

#include "features/boards/screens/card_filter_sheet.h"
#include "features/boards/state/card_filter_provider.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/bottom_sheet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(CardFilterSheet, OffersTheBoardsChoicesAndEditsAWorkingCopy)
{
    const Board plain = fixture();
    // No card of the fixture has the label "gone", so the sheet has to add an entry for it.
    // Otherwise opening and applying the sheet would drop that criterion.
    boards::CardFilterSheet sheet(plain, CardFilter{}.copyWith({.labelId = QStringLiteral("gone")}));
    // Without the sales view or projects those controls are not offered.
    EXPECT_EQ(sheet.columnBox(), nullptr);
    EXPECT_EQ(sheet.dueBox(), nullptr);
    EXPECT_EQ(sheet.projectBox(), nullptr);
    ASSERT_NE(sheet.phoneField(), nullptr);  // some card has a WhatsApp chat
    EXPECT_EQ(sheet.assigneeBox()->count(), 3);  // "All members", Bruno B., Carla
    EXPECT_EQ(sheet.assigneeBox()->itemText(0), "All members");
    EXPECT_EQ(sheet.monthBox()->count(), 14);     // "Todos" and 13 months
    EXPECT_EQ(sheet.monthBox()->itemText(0), "Todos");
    // A value no card carries any more stays chosen.
    EXPECT_EQ(sheet.labelBox()->currentData().toString(), "gone");
    EXPECT_TRUE(sheet.createdButton()->isChecked());
    EXPECT_TRUE(sheet.holdChips().at(0)->isChecked());
    EXPECT_EQ(sheet.fromButton()->text(), "Any");

    QTest::keyClicks(sheet.titleField(), "acme");
    // Index 0 is "All members", so index 2 is the second person, Carla, whose id is u3.
    sheet.assigneeBox()->setCurrentIndex(2);
    // Only the presence of a month is checked further down, not its value, so the test does not
    // depend on which months the list offers.
    sheet.monthBox()->setCurrentIndex(1);
    QTest::mouseClick(sheet.managedButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.holdChips().at(1), Qt::LeftButton);
    // The first argument picks the end of the range: false sets the "To" date, as the button text
    // and dateTo show below.
    sheet.setDate(false, QDate(2026, 3, 5));
    EXPECT_EQ(sheet.toButton()->text(), "Mar 5, 2026");
    const CardFilter& w = sheet.working();
    EXPECT_EQ(w.titleQuery, "acme");
    EXPECT_EQ(w.assigneeId, "u3");
    EXPECT_TRUE(w.month.has_value());
    EXPECT_EQ(w.monthMode, "managed");
    EXPECT_EQ(w.holdStatus, "hold");
    EXPECT_EQ(w.dateTo, QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::LocalTime));
    // Blanks unset the text.
    sheet.titleField()->setText("   ");
    EXPECT_FALSE(sheet.working().titleQuery.has_value());

    // Collects what the sheet emits. Apply and Clear each emit one filter, so the list must hold
    // exactly two, in the order of the clicks.
    QList<CardFilter> chosen;
    QObject::connect(&sheet, &boards::CardFilterSheet::chosen, [&chosen](const CardFilter& f) { chosen << f; });
    QTest::mouseClick(sheet.applyButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.clearButton(), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen.at(0).holdStatus, "hold");
    // Clear emits an empty filter, so even the label the sheet was opened with is gone.
    EXPECT_FALSE(chosen.at(1).hasActiveFilters());
}

TEST(CardFilterSheet, SalesBoardsOfferColumnAndPending)
{
    // The columns are listed against their positions: "Dos" comes first with position 1 and "Uno"
    // second with position 0. Only sorting by position puts "Uno" first in the box.
    const Board sales = Board::fromJson(boost::json::parse(R"({"id":"b","name":"B","enable_sales_view":true,
        "enable_vexa_projects":true,"columns":[{"id":"x","name":"Dos","position":1},{"id":"y","name":"Uno","position":0}]})")
                                            .as_object());
    boards::CardFilterSheet sheet(sales, CardFilter{});
    // Stops the test here if a control is missing, since the lines below use the boxes without
    // checking them again.
    ASSERT_TRUE(sheet.columnBox() && sheet.dueBox() && sheet.projectBox());
    // The phone field depends on the cards rather than on a board setting, and this board has no
    // cards.
    EXPECT_EQ(sheet.phoneField(), nullptr);
    EXPECT_EQ(sheet.columnBox()->itemText(1), "Uno");  // position order
    EXPECT_EQ(sheet.dueBox()->itemText(1), "Solo atrasados");
    // Index 0 is the entry before the columns, so "Uno" is 1 and "Dos" is 2. The filter stores the
    // column's name, not its id, which is why columns sharing a name are filtered together.
    sheet.columnBox()->setCurrentIndex(2);
    EXPECT_EQ(sheet.working().columnName, "Dos");
}

TEST(CardFilterSheet, ApplyWritesTheAppsFilterAndDismissingKeepsIt)
{
    // Declared before the scope that points to it, so it is destroyed after the scope.
    state::Container container;
    state::ProviderScope scope(&container);
    auto* page = new QWidget;
    scope.setChild(page);
    scope.resize(800, 900);
    scope.show();
    const CardFilter before = CardFilter{}.copyWith({.titleQuery = QStringLiteral("x")});
    container.notifier(cardFilterProvider).set(before);

    // The sheet starts from the filter held in the container, hence the "x" already in its title
    // field.
    auto* sheet = boards::showCardFilterSheet(page, container, fixture());
    EXPECT_EQ(sheet->titleField()->text(), "x");
    // The typed text reaches only the sheet's working copy. Closing without Apply must leave the
    // container's filter equal to the one set before.
    QTest::keyClicks(sheet->titleField(), "yz");
    ui::BottomSheet::current(page)->finish(true);
    EXPECT_EQ(container.read(cardFilterProvider), before);

    // A new sheet starts again from the stored filter, so the "yz" typed before is lost and the
    // title is still "x" after Apply.
    sheet = boards::showCardFilterSheet(page, container, fixture());
    // The chips are in the order no hold criterion, on hold, active, so index 2 gives "active".
    QTest::mouseClick(sheet->holdChips().at(2), Qt::LeftButton);
    QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
    EXPECT_EQ(container.read(cardFilterProvider).holdStatus, "active");
    EXPECT_EQ(container.read(cardFilterProvider).titleQuery, "x");
    EXPECT_EQ(ui::BottomSheet::current(page), nullptr);
}
