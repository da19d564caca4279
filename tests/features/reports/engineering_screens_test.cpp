/*
 * Checks the engineering report from its smallest parts up to whole pages. The first tests build
 * charts, cards, sheets and dialogs from JSON records or plain values and compare their texts,
 * colours and geometry. The route tests match a location and call the route's builder to see which
 * screen and arguments come out. The fixture tests show a screen in a provider scope over a
 * signed-in client, wait for it to settle, and count the requests that reached the demo server to
 * tell a cached answer from a new read.
 */
#include "app/router/app_routes.h"
#include "features/reports/screens/engineering_report_screen.h"
#include "features/reports/screens/engineering_routes.h"
#include "features/reports/screens/engineering_user_detail_screen.h"
#include "features/reports/widgets/date_range_dialog.h"
#include "features/reports/widgets/engineering_widgets.h"
#include "features/reports/widgets/label_filter_sheet.h"
#include "framework/routing/router.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/label_chip.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"

#include "features/boards/signed_in_client.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace json = boost::json;
using namespace qm;
using namespace qm::reports;
using qm::test::SignedInClient;

namespace {

// Polls the condition while the event loop runs, so that answers from the server can come in.
// False means the time ran out; callers wrap it in ASSERT_TRUE because the next lines rely on the
// condition.
bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    return QTest::qWaitFor(done, ms);
}

// Searches at every depth and includes hidden labels. A null root gives an empty list, so a
// missing view fails the caller's contains() check instead of crashing.
QStringList labelTexts(const QWidget* root)
{
    QStringList out;
    if (root)
        for (const QLabel* l : root->findChildren<QLabel*>())
            out << l->text();
    return out;
}

// Goes through the model's own fromJson, so the tests cover parsing too. The text has to be a JSON
// object; keys may be left out to see what the widgets make of absent values.
template <typename T>
T record(const char* text)
{
    return T::fromJson(json::parse(text).as_object());
}

QDateTime localDay(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

// ---- pieces ----

TEST(ThroughputChart, BarsFollowTheGeometry)
{
    // Three counts in 300 pixels give slots 100 wide, and a bar takes the middle 60 of its slot.
    // The top count fills 104 pixels, from 5 down to 109, and the rest scale with it: 2 of 4 gives
    // 104 * 2 / 4 = 52. A zero keeps its place as an empty rectangle.
    const auto bars = ThroughputChart::bars({0, 2, 4}, 4, 300, 110);
    ASSERT_EQ(bars.size(), 3);
    EXPECT_TRUE(bars[0].isEmpty());
    EXPECT_DOUBLE_EQ(bars[2].height(), 104);
    EXPECT_DOUBLE_EQ(bars[2].top(), 5);
    EXPECT_DOUBLE_EQ(bars[2].bottom(), 109);
    EXPECT_DOUBLE_EQ(bars[1].height(), 52);
    EXPECT_DOUBLE_EQ(bars[1].width(), 60);
    EXPECT_DOUBLE_EQ(bars[1].left(), 100 + 20);
    // A maximum of zero cannot be divided by, and no counts leave no slots; both give an empty
    // list.
    EXPECT_TRUE(ThroughputChart::bars({0, 0}, 0, 300, 110).isEmpty());
    EXPECT_TRUE(ThroughputChart::bars({}, 3, 300, 110).isEmpty());

    // The painted pixels: the baseline at 109, the tallest bar from 5 down.
    ThroughputChart chart({0, 2, 4}, 4);
    chart.resize(300, 110);
    QImage img(chart.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves out the widget's background, so pixels the
    // chart does not paint keep alpha 0 from the fill.
    chart.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor primary = theme::currentTheme().colors.primary;
    // The third bar runs from x = 220 to 280, so 250 is inside it, and y = 3 lies above its top. x
    // = 50 is in the slot of the zero count: nothing at y = 60, but the baseline still crosses it.
    EXPECT_EQ(img.pixelColor(250, 50).rgb(), primary.rgb());
    EXPECT_EQ(img.pixelColor(250, 3).alpha(), 0);
    EXPECT_EQ(img.pixelColor(50, 60).alpha(), 0);
    EXPECT_GT(img.pixelColor(50, 109).alpha(), 0);
    EXPECT_EQ(ThroughputCard::totalsText({{std::nullopt, 3}, {std::nullopt, 4}}), "7 completados · máx 4");
}

TEST(EngineeringPieces, StatCardTeamBlocksAndTiles)
{
    // With an empty name the email becomes the title and the subtitle stays empty, so the address
    // is not shown twice. The null percentage becomes a dash, not 0.
    const auto stat = record<EngineeringStat>(
        R"({"user": {"id": "u1", "name": "", "email": "a@x"}, "delayed": 1, "estimated_hours": 12.5, "cumplimiento_pct": null})");
    StatCard card(stat, nullptr);
    EXPECT_EQ(card.titleText(), "a@x");
    EXPECT_EQ(card.subtitleText(), "");
    ASSERT_EQ(card.metrics().size(), 7);
    EXPECT_EQ(card.metrics()[3].label, "Atrasados");
    EXPECT_EQ(card.valueColor(3), theme::currentTheme().colors.error);
    EXPECT_EQ(card.metrics()[4].value, "12.5");
    EXPECT_EQ(card.metrics()[6].value, "—");
    const auto calm = record<EngineeringStat>(R"({"user": {"name": "Ana", "email": "a@x"}, "delayed": 0})");
    StatCard named(calm, nullptr);
    EXPECT_EQ(named.subtitleText(), "a@x");
    EXPECT_EQ(named.valueColor(3), theme::currentTheme().colors.onSurface);

    EXPECT_TRUE(teamBlocks(EngineeringReport{}).isEmpty());
    // The caption puts actual hours before estimated ones and rounds both: 12.5 becomes 13 and
    // 10.4 becomes 10. The ratio keeps one decimal, so 14.29 reads 14.3%. A null percentage still
    // gets its block while there are cards; with 0 cards, as in the last record, the block is
    // dropped.
    const auto report = record<EngineeringReport>(R"({
        "team_cumplimiento": {"cumplimiento_pct": null, "cumplimiento_cards": 3, "cumplimiento_est": 10.4, "cumplimiento_act": 12.5},
        "hot_codes_backlog": 4, "demo_returns": {"reached": 7, "returned": 1, "ratio": 14.29}})");
    const auto blocks = teamBlocks(report);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].value, "—");
    EXPECT_EQ(blocks[0].caption, "3 tarjetas · 13h de 10h");
    EXPECT_EQ(blocks[1].caption, "abiertos al corte");
    EXPECT_EQ(blocks[2].label, "Demo / Despliegue");
    EXPECT_EQ(blocks[2].value, "14.3%");
    EXPECT_EQ(blocks[2].caption, "1 devueltos de 7");
    EXPECT_TRUE(teamBlocks(record<EngineeringReport>(R"({"team_cumplimiento": {"cumplimiento_cards": 0}})")).isEmpty());

    // The record has no estimate, so a dash stands in for it. The tile's flag decides about the
    // overage: true shows +1.5h and an error outline, false hides the overage of the same card.
    const auto late = record<EngineeringCard>(R"({"title": "T", "actual_hours": 3, "overage": 1.5, "parent_title": "P"})");
    EXPECT_EQ(EngCardTile::hoursText(late), "— est · 3.0h real");
    EngCardTile delayed(late, true);
    EXPECT_EQ(delayed.overageText(), "+1.5h");
    EXPECT_EQ(delayed.outline(), theme::currentTheme().colors.error);
    EngCardTile inBucket(late, false);
    EXPECT_EQ(inBucket.overageText(), "");
    EXPECT_EQ(inBucket.texts(), (QStringList{"P", "T", "— est · 3.0h real"}));
}

TEST(EngineeringPieces, ActivityRowsStopAtTwenty)
{
    const auto activityOf = [](int rows) {
        UserActivity a;
        a.totalActualHours = 12.25;
        for (int i = 0; i < rows; ++i)
            a.activity.append(json::object{{"title", "Card " + std::to_string(i)}, {"hours", 1}});
        return a;
    };
    // Twenty rows fit without a closing text; with 21 the list stops at 20 and 21 - 20 = 1 goes
    // into that text. The total is a value of its own, not the sum of the rows: 12.25 is shown as
    // 12.3.
    ActivityPanel twenty(activityOf(20));
    EXPECT_EQ(twenty.shownRows(), 20);
    EXPECT_EQ(twenty.moreText(), "");
    EXPECT_TRUE(labelTexts(&twenty).contains("12.3 h"));
    ActivityPanel more(activityOf(21));
    EXPECT_EQ(more.shownRows(), 20);
    EXPECT_EQ(more.moreText(), "… y 1 más");
}

TEST(EngineeringPieces, DetailListShowsKnownBucketsInOrder)
{
    EngineeringUserDetailScreen screen("b2", "u3", localDay(2025, 3, 3), std::nullopt, {});
    // The record is handed over directly, so no request is needed. Its buckets come as zeta,
    // completed, on_hold: the first is unknown and must vanish, and the others have to follow the
    // page's own order, on_hold first.
    screen.showDetail(record<EngineeringUserDetail>(R"({
        "user": {"name": "", "email": "c@x"}, "range": {"start": "2025-01-01", "end": "2025-01-31"},
        "buckets": {"zeta": [{"title": "Z"}], "completed": [{"title": "C"}], "on_hold": [{"title": "H1"}, {"title": "H2"}]},
        "throughput_series": [{"count": 0}, {"count": 0}]})"));
    EXPECT_EQ(screen.titleText(), "c@x");
    // The given start wins; the detail's end fills in.
    EXPECT_EQ(screen.rangeLabelText(), "3 mar – 31 ene");
    QStringList titles;
    for (QWidget* s : screen.listArea()->findChildren<QWidget*>("bucketHeader"))
        titles << s->findChildren<QLabel*>().value(0)->text() + " " + s->findChildren<QLabel*>().value(1)->text();
    EXPECT_EQ(titles, (QStringList{"En espera 2", "Completados 1"}));
    EXPECT_FALSE(labelTexts(screen.listArea()).contains("Z"));
    // A series of nothing but zeros gets no chart, and without delayed cards their section is left
    // out.
    EXPECT_EQ(screen.listArea()->findChild<ThroughputCard*>(), nullptr);
    EXPECT_EQ(screen.listArea()->findChild<QWidget*>("delayedSection"), nullptr);
    EXPECT_EQ(detailRangeText(std::nullopt, std::nullopt, EngineeringUserDetail{}), "Últimos 30 días");
}

TEST(LabelFilterSheet, PicksInOrderClearsAndApplies)
{
    const QList<Label> labels{{"l1", "Bug", "#EB5A46"}, {"l2", "UI", "#00C2E0"}};
    std::optional<QStringList> applied;
    // The id "gone" belongs to no label, so it gets no chip, yet it stays in the selection until
    // that is cleared.
    LabelFilterSheet sheet(labels, {"gone", "l2"}, [&](const QStringList& ids) { applied = ids; });
    ASSERT_EQ(sheet.chips().size(), 2);
    EXPECT_FALSE(sheet.chips()[0]->selected());
    EXPECT_TRUE(sheet.chips()[1]->selected());
    // The selection goes from gone, l2 to gone, l2, l1, then to gone, l1, and the second tap on l2
    // puts it back at the end.
    sheet.toggle("l1");
    sheet.toggle("l2");
    sheet.toggle("l2");
    EXPECT_EQ(sheet.selected(), (QStringList{"gone", "l1", "l2"}));
    sheet.clearButton()->click();
    EXPECT_TRUE(sheet.selected().isEmpty());
    sheet.toggle("l2");
    sheet.applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return applied.has_value(); }));
    EXPECT_EQ(*applied, QStringList{"l2"});
}

TEST(DateRangeDialog, TwoClicksPickARangeWithinTheBounds)
{
    DateRangeDialog dialog(nullptr, QDate(2022, 1, 1), QDate(2025, 4, 10), {QDate(2025, 3, 1), QDate(2025, 3, 31)});
    EXPECT_EQ(dialog.calendar()->minimumDate(), QDate(2022, 1, 1));
    EXPECT_EQ(dialog.calendar()->maximumDate(), QDate(2025, 4, 10));
    EXPECT_EQ(dialog.rangeText(), "1 mar – 31 mar");
    // The calendar speaks the dialog's Spanish: its month and its days.
    auto* month = dialog.calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_TRUE(month);
    EXPECT_EQ(month->text(), QStringLiteral("marzo"));
    auto* days = dialog.calendar()->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_TRUE(days);
    // Row 0 of this model holds the day names, so "lun" in column 0 also shows that the week
    // starts on Monday.
    EXPECT_EQ(days->model()->index(0, 0).data().toString(), QStringLiteral("lun"));
    // The first pick sets a new start and clears the end, so nothing can be saved until a second
    // pick completes the range.
    dialog.pick(QDate(2025, 3, 3));
    EXPECT_FALSE(dialog.end());
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    dialog.pick(QDate(2025, 3, 1));  // before the start: starts again from it
    EXPECT_EQ(dialog.start(), QDate(2025, 3, 1));
    dialog.pick(QDate(2025, 4, 2));
    EXPECT_EQ(dialog.end(), QDate(2025, 4, 2));
    EXPECT_EQ(dialog.rangeText(), "1 mar – 2 abr");
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
}

TEST(EngineeringRoutes, ReportAndPersonHangUnderTheBoard)
{
    routing::RouteConfig config;
    config.shell = routing::ShellRoute{};
    config.shell->branches = shellBranches();
    // "nope" is no date and must yield an absent end, not a failed match. The repeated label_ids
    // are gathered in the order of the URL.
    const auto m = routing::matchLocation(config, "/boards/b2/engineering/u3?from=2025-03-03&to=nope&label_ids=l5&label_ids=l7");
    ASSERT_TRUE(m.ok()) << m.state.error.toStdString();
    std::unique_ptr<QWidget> page(m.chain.back().route->builder(m.state));
    auto* detail = qobject_cast<EngineeringUserDetailScreen*>(page.get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->args(), (EngineeringUserArgs{"b2", "u3", localDay(2025, 3, 3), std::nullopt, {"l5", "l7"}}));
    const auto report = routing::matchLocation(config, "/boards/b2/engineering");
    ASSERT_TRUE(report.ok());
    std::unique_ptr<QWidget> reportPage(report.chain.back().route->builder(report.state));
    EXPECT_NE(qobject_cast<EngineeringReportScreen*>(reportPage.get()), nullptr);
}

// ---- the pages against the demo server ----

class EngineeringScreensTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.ready()) << app.server.output().toStdString(); }
    // The range picker outlives a single test, so it is reset for the next one. The scope uses
    // app.container and therefore has to go before app, which is destroyed after TearDown.
    void TearDown() override
    {
        setRangePicker(nullptr);
        delete scope;
    }

    // Shows the screen in a new scope and returns it with its own type. The size and show() matter
    // because tests check isVisible() and click widgets. Call it once per test: the member keeps
    // just one scope.
    template <typename S>
    S* open(S* screen)
    {
        scope = new state::ProviderScope(app.container);
        scope->setChild(screen);
        scope->resize(900, 800);
        scope->show();
        return screen;
    }

    // Counts report requests whatever their labels or range, as the path is matched without its
    // query. A count that stands still means the answer came from the cache.
    int reportReads() const { return app.demo.requestsTo("GET", "/boards/b2/engineering_reports.json"); }

    SignedInClient app;
    state::ProviderScope* scope = nullptr;
};

TEST_F(EngineeringScreensTest, ReportFiltersByLabelsAndRangeAndOpensPeople)
{
    auto* s = open(new EngineeringReportScreen("b2"));
    std::optional<EngineeringUserArgs> opened;
    s->setOpenDetail([&](const EngineeringUserArgs& a) { opened = a; });
    ASSERT_TRUE(waitUntil([&] { return s->shown() == EngineeringReportScreen::Shown::list; }));
    EXPECT_TRUE(s->labelButton()->isVisible());
    EXPECT_EQ(s->badgeText(), "");
    EXPECT_NE(s->rangeHeaderText(), "Últimos 30 días");  // the server's own range
    ASSERT_EQ(s->statCards().size(), 2);
    EXPECT_EQ(s->listArea()->findChild<TeamBlocksView*>()->blocks().size(), 4);

    // Two labels: the badge, one more read; "Limpiar" + "Aplicar" goes back to the cached report.
    s->showLabelFilter();
    auto* sheet = scope->findChild<LabelFilterSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->toggle("l7");
    sheet->toggle("l5");
    sheet->applyButton()->click();
    // The server counts a request before the page has its answer, so the list has to be awaited as
    // well.
    ASSERT_TRUE(waitUntil([&] { return reportReads() == 2 && s->shown() == EngineeringReportScreen::Shown::list; }));
    EXPECT_EQ(s->badgeText(), "2");
    EXPECT_EQ(s->args().labelIds, (QStringList{"l7", "l5"}));
    s->showLabelFilter();
    ASSERT_TRUE(waitUntil([&] { return scope->findChild<LabelFilterSheet*>() != nullptr; }));
    sheet = scope->findChild<LabelFilterSheet*>();
    sheet->clearButton()->click();
    sheet->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return s->badgeText().isEmpty(); }));
    // Gives a request that should not happen time to arrive before the count is read.
    QTest::qWait(100);
    EXPECT_EQ(reportReads(), 2);
    // The same labels in the other order are another report.
    s->setLabelIds({"l5", "l7"});
    ASSERT_TRUE(waitUntil([&] { return reportReads() == 3; }));

    // A range from the picker: the header shows it at once, the query carries it.
    setRangePicker([](QWidget*, QDateTime first, QDateTime, DateRange) -> QCoro::Task<std::optional<DateRange>> {
        // EXPECT is used because ASSERT contains a plain return, which a coroutine does not allow.
        EXPECT_EQ(first.date().month(), 1);
        EXPECT_EQ(first.date().day(), 1);
        co_return DateRange{QDateTime(QDate(2025, 3, 3), QTime(0, 0)), QDateTime(QDate(2025, 4, 2), QTime(0, 0))};
    });
    s->rangeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return s->rangeHeaderText() == "3 mar – 2 abr"; }));
    ASSERT_TRUE(waitUntil([&] { return s->shown() == EngineeringReportScreen::Shown::list || s->shown() == EngineeringReportScreen::Shown::empty; }));
    // Four reads so far: the first page, labels l7 and l5, the same labels reversed, and this
    // range.
    EXPECT_EQ(reportReads(), 4);

    // Back to no labels and a range in which the people worked: open one.
    s->setLabelIds({});
    const QDate today = QDate::currentDate();
    s->setRange(DateRange{QDateTime(today.addDays(-20), QTime(0, 0)), QDateTime(today, QTime(0, 0))});
    ASSERT_TRUE(waitUntil([&] { return s->shown() == EngineeringReportScreen::Shown::list && s->statCards().size() == 2; }));
    QTest::mouseClick(s->statCards()[0], Qt::LeftButton);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->userId, "u3");
    EXPECT_EQ(opened->from, s->range()->first);
    // A person without an id opens nothing.
    opened.reset();
    s->openDetail(EngineeringStat{});
    EXPECT_FALSE(opened.has_value());
}

TEST_F(EngineeringScreensTest, ReportFailureRetriesAndEmptyRange)
{
    // The refusal has to be in place before the screen opens, because showing it starts the first
    // read. That read uses it up, so refresh() below succeeds with nothing reset.
    ASSERT_TRUE(app.server.forceAnswer("GET", "/boards/b2/engineering_reports.json", 403));
    auto* s = open(new EngineeringReportScreen("b2"));
    ASSERT_TRUE(waitUntil([&] { return s->shown() == EngineeringReportScreen::Shown::error; }));
    ASSERT_NE(s->frame()->errorView(), nullptr);
    EXPECT_TRUE(labelTexts(s->frame()->errorView()).contains("Exception: Failed to load engineering report"));
    // Without a report there is no server range to print, so the header falls back to the default
    // period.
    EXPECT_EQ(s->rangeHeaderText(), "Últimos 30 días");
    EXPECT_FALSE(s->labelButton()->isVisible());
    s->refresh();
    ASSERT_TRUE(waitUntil([&] { return s->shown() == EngineeringReportScreen::Shown::list; }));

    // A period before the board existed: nobody worked, the empty state.
    s->setRange(DateRange{localDay(2022, 1, 1), localDay(2022, 1, 31)});
    ASSERT_TRUE(waitUntil([&] { return s->shown() == EngineeringReportScreen::Shown::empty; }));
    auto* empty = qobject_cast<EmptyState*>(s->frame()->emptyView());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), "Sin actividad");
}

TEST_F(EngineeringScreensTest, PersonPageShowsBucketsActivityAndRefreshesOnlyTheDetail)
{
    auto* s = open(new EngineeringUserDetailScreen("b2", "u3", std::nullopt, std::nullopt, {}));
    ASSERT_TRUE(waitUntil([&] { return s->shown() == EngineeringUserDetailScreen::Shown::list; }));
    EXPECT_EQ(s->titleText(), "Carla Méndez");
    EXPECT_NE(s->rangeLabelText(), "Últimos 30 días");
    // The activity has a request of its own and can arrive after the detail, so a shown list does
    // not mean that its panel exists yet.
    ASSERT_TRUE(waitUntil([&] {
        auto* card = s->listArea()->findChild<ActivityCard*>();
        return card && card->panel() && card->isVisible();
    }));
    EXPECT_NE(s->listArea()->findChild<ThroughputCard*>(), nullptr);
    EXPECT_NE(s->listArea()->findChild<QWidget*>("delayedSection"), nullptr);
    const QStringList texts = labelTexts(s->listArea());
    EXPECT_TRUE(texts.contains("Completados"));
    EXPECT_TRUE(texts.contains("En QA"));
    EXPECT_TRUE(texts.contains("Actividad por tarjeta"));

    const QString detailPath = "/boards/b2/engineering_reports/u3.json";
    const QString activityPath = "/boards/b2/engineering_reports/u3/activity.json";
    EXPECT_EQ(app.demo.requestsTo("GET", detailPath), 1);
    EXPECT_EQ(app.demo.requestsTo("GET", activityPath), 1);
    QTest::keyClick(s, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return app.demo.requestsTo("GET", detailPath) == 2 && !s->refreshing(); }));
    QTest::qWait(100);
    EXPECT_EQ(app.demo.requestsTo("GET", activityPath), 1);

    // A refused detail: the failure's text and "Detalle" as the title.
    auto* other = new EngineeringUserDetailScreen("b2", "u4", std::nullopt, std::nullopt, {});
    // The new screen takes the old one's place in the scope, and s is not used from here on. No
    // answer is forced: the demo server itself refuses u4.
    scope->setChild(other);
    ASSERT_TRUE(waitUntil([&] { return other->shown() == EngineeringUserDetailScreen::Shown::error; }));
    EXPECT_EQ(other->titleText(), "Detalle");
    EXPECT_TRUE(labelTexts(other->frame()->errorView()).contains("Exception: Failed to load engineering report detail"));
}

TEST(EngineeringRoutes, PersonOpensOverTheReportWithoutChangingTheLocation)
{
    routing::RouteConfig config;
    config.initialLocation = "/boards";
    config.shell = routing::ShellRoute{};
    config.shell->branches = shellBranches();
    auto owned = std::make_unique<routing::Router>(std::move(config));
    routing::Router* router = owned.get();
    router->go("/boards/b2/engineering");
    ASSERT_EQ(router->location(), "/boards/b2/engineering");
    // u5 appears in no location, so the builder can learn it only from the value pushed along.
    const EngineeringUserArgs args{"b2", "u5", std::nullopt, std::nullopt, {"l5"}};
    // Pushes the report's own location with arguments attached. The same route then builds the
    // person page instead of the report, and the router's location does not move.
    router->push(engineeringLocation("b2"), QVariant::fromValue(args));
    EXPECT_EQ(router->location(), "/boards/b2/engineering");
    const routing::PageEntry& top = router->topEntry();
    std::unique_ptr<QWidget> page(top.route->builder(top.state));
    auto* detail = qobject_cast<EngineeringUserDetailScreen*>(page.get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->args(), args);
    EXPECT_TRUE(router->pop());
    EXPECT_EQ(router->location(), "/boards/b2/engineering");
}

} // namespace
