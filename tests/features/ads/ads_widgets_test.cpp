/*
 * Drives the ads widgets and pages through clicks, keys and signals, first alone with hand-built
 * data and then as whole screens against a demo server. The page tests share a fixture that puts a
 * screen into a provider scope and runs the event loop until the page body reaches a given state;
 * child widgets are looked up only after that. Reading the same data again keeps the current view,
 * while a new date preset goes back to loading. Request counts and the last queries kept by the
 * demo server show which reads an action caused.
 */
#include "features/ads/screens/ads_charts_screen.h"
#include "features/ads/screens/google_screens.h"
#include "features/ads/screens/meta_account_screens.h"
#include "features/ads/widgets/ads_body.h"
#include "features/ads/widgets/ads_header_bar.h"
#include "features/ads/widgets/ads_tile_list.h"
#include "features/ads/widgets/ads_widgets.h"

#include "features/boards/signed_in_client.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/push_button.h"
#include "support/api_answer.h"
#include "support/shots.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace qm;
using namespace qm::ads;

namespace {

// The state is read through a pointer to a local object, so it must not refer to that object after
// the return.
AdsConnectionState connections(const char* text)
{
    const json::object o = json::parse(text).as_object();
    return AdsConnectionState::fromJson(&o);
}

TEST(AdsHeader, ConnectionSwitcherByCount)
{
    const ConnectionSwitcher none(connections(R"({})"), nullptr);
    EXPECT_EQ(none.faceText(), "");
    EXPECT_EQ(none.menuButton(), nullptr);

    // A single connection is named even without an active id, and there is no menu because there
    // is nothing to switch to.
    const ConnectionSwitcher one(connections(R"({"accessible":[{"id":"c1","label":"Solo"}]})"), nullptr);
    EXPECT_EQ(one.faceText(), "Solo");
    EXPECT_EQ(one.menuButton(), nullptr);

    // Two connections and an active id that matches neither.
    QStringList chosen;
    ConnectionSwitcher two(connections(R"({"active_id":"zz","accessible":[{"id":"c1","label":"Uno"},{"id":"c2","label":"Dos","is_owner":true}]})"),
                           [&](const QString& id) { chosen << id; });
    // With several connections and no valid active one, the face shows a general word instead of
    // picking one for the user.
    EXPECT_EQ(two.faceText(), "Connections");
    ASSERT_NE(two.menuButton(), nullptr);
    EXPECT_EQ(two.menuButton()->toolTip(), "Switch connection");
    EXPECT_TRUE(two.menu()->findChildren<ui::IconView*>("activeCheck").isEmpty());
    // Rows that are not active carry a blank icon in place of the check mark.
    EXPECT_EQ(two.menu()->findChildren<ui::IconView*>("blankCheck").size(), 2);
    QStringList owners;
    for (auto* l : two.menu()->findChildren<QLabel*>())
        owners << l->text();
    EXPECT_TRUE(owners.contains("(owner)"));
    // Menu actions follow the order of the connections, so index 1 is "c2". Trigger runs the
    // callback before it returns, so no wait is needed.
    two.menu()->actions().at(1)->trigger();
    EXPECT_EQ(chosen, QStringList{"c2"});

    ConnectionSwitcher active(connections(R"({"active_id":"c2","accessible":[{"id":"c1","label":"Uno"},{"id":"c2","label":"Dos"}]})"), nullptr);
    EXPECT_EQ(active.faceText(), "Dos");
    EXPECT_EQ(active.menu()->findChildren<ui::IconView*>("activeCheck").size(), 1);
    // The active connection is also the menu's active action, and each lookup of an id goes
    // through the action's data.
    EXPECT_EQ(active.menu()->activeAction()->data().toString(), "c2");
}

TEST(AdsHeader, PresetSelectorAndRefreshTip)
{
    QStringList chosen;
    PresetSelector presets("last_7d", [&](const QString& code) { chosen << code; });
    // Fatal, since index 6 below is the last of the seven presets.
    ASSERT_EQ(presets.count(), 7);
    EXPECT_EQ(presets.currentText(), "Last 7 days");
    // QComboBox emits this signal for a user's choice and not for changes made in code. Emitting
    // it directly reports a choice without moving the current index.
    presets.activated(6);
    EXPECT_EQ(chosen, QStringList{"lifetime"});
    const PresetSelector odd("this_quarter", nullptr);
    // A code outside the list selects nothing rather than the first preset, which would claim a
    // wrong date range.
    EXPECT_EQ(odd.currentIndex(), -1);

    int refreshed = 0;
    // Only the third callback, the refresh, is set; the other two are null.
    AdsHeaderBar timed(AdsConnectionState{}, "last_30d", QString("5m ago"), {nullptr, nullptr, [&] { ++refreshed; }});
    EXPECT_EQ(timed.refreshButton()->toolTip(), "Updated 5m ago");
    timed.refreshButton()->click();
    EXPECT_EQ(refreshed, 1);
    const AdsHeaderBar untimed(AdsConnectionState{}, "last_30d", std::nullopt, {});
    EXPECT_EQ(untimed.refreshButton()->toolTip(), "Refresh");
}

TEST(AdsCards, KpiChipsSparklinesAndChartCards)
{
    const KpiRow empty(nullptr, std::nullopt);
    // Without insights the row keeps its six chips and shows a dash as value, so the layout is the
    // same with and without figures.
    ASSERT_EQ(empty.chips().size(), 6);
    EXPECT_EQ(empty.chips()[0]->label(), "Spend");
    EXPECT_EQ(empty.chips()[5]->value(), "—");

    auto values = std::make_shared<const QList<double>>(QList<double>{1, 2});
    Sparkline line(values, Qt::red);
    // The return value tells whether anything changed. The list is const, so the same pointer can
    // stand for the same content without comparing the numbers.
    EXPECT_FALSE(line.setData(values, Qt::red));  // same list object, same colour
    // Pointers are compared, not contents, so an equal copy still counts as new data.
    EXPECT_TRUE(line.setData(std::make_shared<const QList<double>>(*values), Qt::red));  // equal content, new list
    EXPECT_TRUE(line.setData(line.values(), Qt::blue));

    const DailyChartsCard none({}, AdsPlatform::meta);
    EXPECT_TRUE(none.sparklines().isEmpty());
    bool saysNone = false;
    // The message has no object name to search by, so every label's text is compared.
    for (auto* l : none.findChildren<QLabel*>())
        saysNone |= l->text() == "No activity in the selected window";
    EXPECT_TRUE(saysNone);

    // One day: cards for its non-zero metrics, each with "Sin datos".
    AdsInsightDaily d;
    d.date = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    d.spend = 3;
    d.clicks = 2;
    AdsChartsScreen oneDay("Uno", {d}, true);
    // Of the day's metrics only spend 3 and clicks 2 are above zero, hence two cards. A single day
    // is not enough to draw a chart, so each card holds its notice instead.
    ASSERT_EQ(oneDay.cards().size(), 2);
    for (auto* card : oneDay.cards()) {
        EXPECT_FALSE(card->drawsChart());
        EXPECT_NE(card->findChild<QLabel*>("noChartData"), nullptr);
    }
    const AdsChartsScreen nothing("Nada", {}, false);
    EXPECT_TRUE(nothing.cards().isEmpty());
}

TEST(AdsCards, TileListOpensRowsByClickAndKeyboard)
{
    QList<int> opened;
    // A row takes an optional icon, title, subtitle, figure lines and an optional coloured chip.
    AdsTileList list({{ui::Icon::campaign, "Uno", "A • B", {}, std::make_pair(QString("Active"), QColor(Qt::green))},
                      {std::nullopt, "Dos", "", {"$1.00", "2 clicks", "3 impr."}, std::nullopt},
                      {std::nullopt, "Tres", "", {}, std::nullopt}},
                     [&](int row) { opened << row; });
    // The list is not shown and no layout sizes it, so it gets its height by hand before points
    // are mapped to rows.
    list.resize(400, list.sizeHint().height());
    EXPECT_EQ(list.rowHeight(), 72);  // three figure lines make every row taller
    EXPECT_EQ(list.height(), 3 * 72);
    // y = 77 lies in the second 72-pixel band, which is row 1. The point at 217 is past the end at
    // 216 and hits no row.
    EXPECT_EQ(list.rowAt(QPoint(10, 72 + 5)), 1);
    EXPECT_EQ(list.rowAt(QPoint(10, 3 * 72 + 1)), -1);
    // y = 154 falls into row 2. The click also makes that row current, so Up moves to row 1 and
    // Return opens it, which gives the order 2, 1.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(20, 2 * 72 + 10));
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(opened, QList<int>({2, 1}));
    // Without figure lines the height is 64, so the taller 72 comes from the content.
    EXPECT_EQ(AdsTileList({{std::nullopt, "x", "", {}, std::nullopt}}, nullptr).rowHeight(), 64);
}

TEST(AdsBodyStates, FailuresByKind)
{
    int retries = 0;
    AdsBody body(AdsPlatform::google, [&] { ++retries; });
    EXPECT_EQ(body.shown(), AdsBody::Shown::loading);

    // The kind of exception selects the view, and a new failure replaces the earlier one on the
    // same body.
    body.showFailure(std::make_exception_ptr(AdsNotConnectedException("google")));
    EXPECT_EQ(body.shown(), AdsBody::Shown::notConnected);
    ASSERT_NE(body.notConnectedView(), nullptr);
    EXPECT_EQ(body.notConnectedView()->title(), "No Google connection");
    EXPECT_EQ(body.notConnectedView()->subtitleLabel()->text(),
              "Connect a Google account from the web dashboard to view ad data here.");
    EXPECT_EQ(body.notConnectedView()->actionButton(), nullptr);

    // A Google page that is rate limited says so in the Meta words, with Retry.
    try {
        // handleAdsError reports by throwing. If it did not throw here, the body would still show
        // the not-connected view and the next check would fail.
        handleAdsError(test::apiAnswer(429, R"({"error":"rate_limited"})"), "google");
    } catch (...) {
        body.showFailure(std::current_exception());
    }
    EXPECT_EQ(body.shown(), AdsBody::Shown::rateLimited);
    EXPECT_EQ(body.errorView()->message(), adsRateLimitText());
    body.errorView()->retryButton()->click();
    // Retry only calls the callback given at construction; the body itself starts no read.
    EXPECT_EQ(retries, 1);

    body.showFailure(std::make_exception_ptr(AppException("Request failed (500): boom")));
    EXPECT_EQ(body.shown(), AdsBody::Shown::error);
    EXPECT_EQ(body.errorView()->message(), "Request failed (500): boom");
}

// The account pages against the demo server.
class AdsPagesTest : public ::testing::Test {
protected:
    // Runs before each test. A fatal failure here skips the test body, and the server's output is
    // printed to show why it did not start.
    void SetUp() override
    {
        ASSERT_TRUE(app.ready()) << app.server.output().toStdString();
        scope = std::make_unique<state::ProviderScope>(app.container);
        scope->resize(900, 700);
    }
    // Returns the same pointer in its own type, so a screen can be created and opened in one line.
    // A later call puts another screen into the same scope, so tests stop using the earlier
    // pointer after it.
    template <typename Screen>
    Screen* open(Screen* screen)
    {
        scope->setChild(screen);
        scope->show();
        return screen;
    }
    // Returns as soon as the condition holds, or false after 10 seconds. Callers wrap it in
    // ASSERT_TRUE, since going on without the expected widgets could dereference null pointers.
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

    test::SignedInClient app;
    // Declared after `app` so that it is destroyed first, while the container it was built on
    // still exists.
    std::unique_ptr<state::ProviderScope> scope;
};

TEST_F(AdsPagesTest, AccountPageShowsItsRecordAndTellsReloadsApart)
{
    auto* page = open(new MetaAdAccountDetailScreen("act_2002"));
    // The general title stands in until the record arrives and brings the account's own name.
    EXPECT_EQ(page->title(), "Ad Account");
    ASSERT_TRUE(waitFor([&] { return page->body()->shown() == AdsBody::Shown::content; }));
    EXPECT_EQ(page->title(), "Quelmar Colombia");
    test::saveShot(scope.get(), "ads_account");
    const auto chips = page->findChildren<KpiChip*>();
    ASSERT_EQ(chips.size(), 6);
    EXPECT_TRUE(chips[0]->value().startsWith("$")) << chips[0]->value().toStdString();
    EXPECT_EQ(page->findChildren<Sparkline*>().size(), 4);
    QStringList texts;
    for (auto* l : page->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Campaigns (3)"));
    EXPECT_TRUE(texts.contains("Quelmar Colombia SAS"));
    auto* campaigns = page->findChild<AdsTileList*>();
    ASSERT_NE(campaigns, nullptr);
    ASSERT_EQ(campaigns->rows().size(), 3);
    EXPECT_EQ(campaigns->rows()[0].title, "Leads — Bogotá");
    EXPECT_EQ(campaigns->rows()[0].subtitle, "ACTIVE • Leads");
    ASSERT_EQ(campaigns->rows()[0].trailing.size(), 3);
    EXPECT_TRUE(campaigns->rows()[0].trailing[1].endsWith(" clicks"));

    // A re-read keeps the page on screen until the new record is in.
    QWidget* before = page->body()->content();
    page->reread();
    EXPECT_TRUE(page->rereading());
    // Checked before the event loop runs again, so the new answer cannot have arrived yet.
    EXPECT_EQ(page->body()->shown(), AdsBody::Shown::content);
    ASSERT_TRUE(waitFor([&] { return !page->rereading(); }));
    EXPECT_EQ(page->body()->shown(), AdsBody::Shown::content);
    EXPECT_NE(page->body()->content(), before);

    // A new preset shows loading, then the record of that preset.
    page->headerBar()->presetSelector()->activated(2);
    // Waiting for loading first matters: the old content is still shown at this point, so a wait
    // for content alone would succeed at once and the checks below would see the old page.
    ASSERT_TRUE(waitFor([&] { return page->body()->shown() == AdsBody::Shown::loading; }));
    ASSERT_TRUE(waitFor([&] { return page->body()->shown() == AdsBody::Shown::content; }));
    EXPECT_EQ(app.demo.lastQuery("GET", "/ads/meta/ad_accounts/act_2002.json"), "date_preset=last_7d");
    EXPECT_EQ(page->headerBar()->presetSelector()->currentText(), "Last 7 days");

    // The full charts open over the page and close with Escape.
    auto* button = page->findChild<FullChartsButton*>();
    ASSERT_NE(button, nullptr);
    button->button()->click();
    auto* charts = page->findChild<AdsChartsScreen*>();
    ASSERT_NE(charts, nullptr);
    EXPECT_EQ(charts->cards().size(), 6);
    // The charts are a child of the page that covers its whole area, not a window of their own.
    EXPECT_EQ(charts->geometry(), page->rect());
    test::saveShot(scope.get(), "ads_charts");
    QTest::keyClick(charts, Qt::Key_Escape);
    EXPECT_FALSE(charts->isVisible());
}

TEST_F(AdsPagesTest, FailedReadKeepsItsFailureWhileRetrying)
{
    // The 503 answers two reads: the first load and the first retry. The second retry then reaches
    // the demo data.
    ASSERT_TRUE(app.server.forceAnswer("GET", "/ads/meta/ad_accounts.json", 503, 2));
    auto* page = open(new MetaAdAccountsScreen);
    ASSERT_TRUE(waitFor([&] { return page->body()->shown() == AdsBody::Shown::error; }));
    // The retry's answer is still on its way: the failure stays.
    page->body()->errorView()->retryButton()->click();
    EXPECT_EQ(page->body()->shown(), AdsBody::Shown::error);
    // Gives the first retry time to receive the second forced failure, so that the next click
    // starts a new read.
    QTest::qWait(300);
    page->body()->errorView()->retryButton()->click();
    ASSERT_TRUE(waitFor([&] { return page->body()->shown() == AdsBody::Shown::content; }));
    EXPECT_EQ(page->title(), "Meta Ad Accounts");
    EXPECT_EQ(page->headerBar()->switcher()->faceText(), "Quelmar Business");
    test::saveShot(scope.get(), "ads_accounts");

    // Switching the connection from the list page reads the index once more.
    const int reads = app.demo.requestsTo("GET", "/ads/meta/ad_accounts.json");
    page->headerBar()->switcher()->menu()->actions().at(1)->trigger();
    // The header bar can be absent for a moment during the switch, so it is tested before use.
    ASSERT_TRUE(waitFor([&] { return page->headerBar() && page->headerBar()->switcher()->faceText() == "Agencia Norte"; }));
    // Leaves time for a surplus read to show up; without it the exact count below could pass too
    // early.
    QTest::qWait(200);
    EXPECT_EQ(app.demo.requestsTo("GET", "/ads/meta/ad_accounts.json"), reads + 1);
}

TEST_F(AdsPagesTest, NotConnectedPlatformShowsItsState)
{
    // Has to settle before the page opens; otherwise the page might still read the connected
    // state.
    const auto r = test::waitSettled(app.demo.client()->post("/__test__/ads", json::object{{"platform", "meta"}, {"connected", false}}));
    ASSERT_EQ(r.index(), 1u);
    auto* page = open(new MetaAdAccountsScreen);
    ASSERT_TRUE(waitFor([&] { return page->body()->shown() == AdsBody::Shown::notConnected; }));
    EXPECT_EQ(page->body()->notConnectedView()->title(), "No Meta connection");
}

// Collects from all levels below `root`, hidden labels included, so a match proves that the text
// exists and not that it can be seen. `root` must not be null.
QStringList labelTexts(QWidget* root)
{
    QStringList out;
    for (auto* l : root->findChildren<QLabel*>())
        out << l->text();
    return out;
}

TEST_F(AdsPagesTest, GooglePagesFromCustomerDownToAdGroup)
{
    auto* customers = open(new GoogleCustomersScreen);
    ASSERT_TRUE(waitFor([&] { return customers->body()->shown() == AdsBody::Shown::content; }));
    auto* list = customers->findChild<AdsTileList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 1);
    EXPECT_EQ(list->rows()[0].title, "Quelmar Ads MCC");
    // Only the start is compared because the age after "Updated" depends on the clock. The
    // ten-digit id 1234567890 is shown grouped as 123-456-7890.
    EXPECT_TRUE(list->rows()[0].subtitle.startsWith("123-456-7890 • USD • MCC • Updated ")) << list->rows()[0].subtitle.toStdString();
    EXPECT_FALSE(list->rows()[0].chip);  // not a test account

    auto* customer = open(new GoogleCustomerDetailScreen("1234567890"));
    ASSERT_TRUE(waitFor([&] { return customer->body()->shown() == AdsBody::Shown::content; }));
    EXPECT_EQ(customer->title(), "Quelmar Ads MCC");
    EXPECT_TRUE(labelTexts(customer).contains("123-456-7890 · USD · America/Bogota"));
    EXPECT_TRUE(labelTexts(customer).contains("ENABLED"));
    EXPECT_TRUE(customer->findChildren<KpiRow*>().isEmpty());  // Google pages have no KPI row
    const auto* campaigns = customer->findChild<AdsTileList*>();
    ASSERT_EQ(campaigns->rows().size(), 3);
    EXPECT_EQ(campaigns->rows()[0].subtitle, "ENABLED • SEARCH");
    EXPECT_TRUE(campaigns->rows()[0].trailing[0].startsWith("$"));
    EXPECT_EQ(customer->headerBar()->refreshButton()->toolTip(), "Refresh");

    auto* campaign = open(new GoogleCampaignDetailScreen("gc_1"));
    ASSERT_TRUE(waitFor([&] { return campaign->body()->shown() == AdsBody::Shown::content; }));
    EXPECT_TRUE(labelTexts(campaign).contains("In Quelmar Ads MCC"));
    EXPECT_TRUE(labelTexts(campaign).contains("Historial de presupuesto"));
    EXPECT_EQ(campaign->findChildren<QWidget*>("budgetRow").size(), 3);
    EXPECT_TRUE(labelTexts(campaign).contains("Ad Groups (2)"));

    auto* group = open(new GoogleAdGroupDetailScreen("gc_1_g1"));
    ASSERT_TRUE(waitFor([&] { return group->body()->shown() == AdsBody::Shown::content; }));
    EXPECT_TRUE(labelTexts(group).contains("Quelmar Ads MCC › Búsqueda — marca"));
    EXPECT_TRUE(labelTexts(group).contains("Ads (2)"));

    // The header refresh reads the ad group again, and nothing else.
    const int groupReads = app.demo.requestsTo("GET", "/ads/google/ad_groups/gc_1_g1.json");
    const int campaignReads = app.demo.requestsTo("GET", "/ads/google/campaigns/gc_1.json");
    group->headerBar()->refreshButton()->click();
    ASSERT_TRUE(waitFor([&] { return app.demo.requestsTo("GET", "/ads/google/ad_groups/gc_1_g1.json") == groupReads + 1; }));
    // The text names the scope as kind, level, customer id and ad group id, joined by colons.
    // Comparing serialized text also fixes the order of the keys.
    EXPECT_EQ(json::serialize(app.demo.lastBody("POST", "/ads/google/refreshes.json")),
              R"({"scope":"insights_daily:ad_group:1234567890:gc_1_g1","date_preset":"last_30d"})");
    // A wrongly triggered campaign read could arrive late, so the loop runs on before the count is
    // checked.
    QTest::qWait(200);
    EXPECT_EQ(app.demo.requestsTo("GET", "/ads/google/campaigns/gc_1.json"), campaignReads);
}

TEST_F(AdsPagesTest, GoogleCampaignWithoutCustomerOffersNoRefresh)
{
    // Answers one read with a campaign that has no customer data, while the page itself still
    // loads as content.
    ASSERT_TRUE(app.server.forceAnswer("GET", "/ads/google/campaigns/gc_9.json", 200, 1,
                                       json::parse(R"({"campaign":{"id":"gc_9","name":"Sin cliente"}})")));
    auto* page = open(new GoogleCampaignDetailScreen("gc_9"));
    ASSERT_TRUE(waitFor([&] { return page->body()->shown() == AdsBody::Shown::content; }));
    // isHidden is true only for a widget hidden on purpose, whereas isVisible would also be false
    // when just a parent is not shown. The section's own refresh button, by contrast, is not
    // created at all.
    EXPECT_TRUE(page->headerBar()->refreshButton()->isHidden());
    EXPECT_EQ(page->findChild<QPushButton*>("adsSectionRefresh"), nullptr);
}

} // namespace
