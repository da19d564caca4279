// The Meta drill-down against the demo server, through the real router: an
// account's campaign, its ad sets and their ads.
#include "features/ads/screens/ads_routes.h"
#include "features/ads/screens/meta_account_screens.h"
#include "features/ads/screens/meta_detail_screens.h"
#include "features/ads/widgets/ads_body.h"
#include "features/ads/widgets/ads_header_bar.h"
#include "features/ads/widgets/ads_info_cards.h"
#include "features/ads/widgets/ads_tile_list.h"
#include "features/ads/widgets/ads_widgets.h"

#include "core/router/router_provider.h"
#include "features/boards/signed_in_client.h"
#include "framework/routing/router.h"
#include "framework/routing/router_view.h"
#include "framework/state/provider_scope.h"
#include "shared/media/html_links.h"
#include "shared/widgets/icons.h"
#include "support/shots.h"

#include <QAbstractButton>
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

// Gathers the texts of the QLabels at any depth below root, hidden ones included and root itself
// left out. A contains() check on the result therefore asks for a label with exactly that whole
// text, and says nothing about it being visible.
QStringList labelTexts(const QWidget* root)
{
    QStringList out;
    for (auto* l : root->findChildren<QLabel*>())
        out << l->text();
    return out;
}

// The label/value lines of a card, "label=value".
QStringList infoLines(const QWidget* card)
{
    QStringList out;
    // Labels and values are two separate searches, paired by index, so the pairing holds because
    // both come back in the same tree order. The card must not be null. The loop ends with the
    // shorter list, so a label without a value adds no line.
    const auto labels = card->findChildren<QLabel*>("adsInfoLabel");
    const auto values = card->findChildren<QLabel*>("adsInfoValue");
    for (qsizetype i = 0; i < labels.size() && i < values.size(); ++i)
        out << labels[i]->text() + "=" + values[i]->text();
    return out;
}

// Runs the ads routes in a real router and view, on top of a signed-in client and its demo server.
// Members are destroyed in reverse order, so the widget scope goes first, then the router its
// pages use, and last the client behind the container. Keep that order when adding members.
class MetaPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, and the server's own output is
        // put in the message to show why it did not start.
        ASSERT_TRUE(app.ready()) << app.server.output().toStdString();
        routing::RouteConfig config;
        config.initialLocation = QStringLiteral("/ads/meta/accounts");
        config.routes = adsRoutes();
        router = std::make_unique<routing::Router>(std::move(config));
        // With this override, whatever reads routerProvider from the container gets the same
        // router that the view shows and the tests drive.
        state::Container& container = app.demo.makeContainer({state::overrideWithValue(routerProvider, router.get())});
        scope = std::make_unique<state::ProviderScope>(&container);
        view = new routing::RouterView;
        // The view is put under the scope before it receives the router, so the pages it then
        // builds already have the provider scope above them.
        scope->setChild(view);
        view->setRouter(router.get());
        // The size is fixed because openRow clicks at pixel positions and the saved shots are
        // taken from this widget.
        scope->resize(900, 800);
        scope->show();
    }
    // The launcher is global, and the one set by a test refers to that test's local variables.
    // Clearing it here works even when the test body stopped at a failed assertion.
    void TearDown() override { setHtmlUrlLauncher(nullptr); }

    // The page on top once it shows its record.
    template <typename Screen>
    Screen* loaded()
    {
        Screen* page = nullptr;
        // The current page is asked for again at each poll, since navigation may still be under
        // way. The result is null if ten seconds pass with another type of page on top or without
        // content shown. A page that is already loaded is returned at once, which the checks after
        // pop() rely on.
        const bool shown = QTest::qWaitFor([&] {
            page = qobject_cast<Screen*>(view->currentPage());
            return page && page->body()->shown() == AdsBody::Shown::content;
        }, 10000);
        return shown ? page : nullptr;
    }
    // Opens row `row` of the page's child list with a click.
    static void openRow(QWidget* page, int row)
    {
        auto* list = page->findChild<AdsTileList*>();
        // A failed assertion here leaves just this helper, not the test. The caller notices
        // through the null check on the next loaded() call.
        ASSERT_NE(list, nullptr);
        // Rows are of equal height, so the click lands 10 pixels below the top of the wanted one:
        // row 2 of a list with 50-pixel rows is clicked at y = 110.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, row * list->rowHeight() + 10));
    }
    int gets(const QString& path) const { return app.demo.requestsTo("GET", path); }
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

    test::SignedInClient app;
    std::unique_ptr<routing::Router> router;
    std::unique_ptr<state::ProviderScope> scope;
    routing::RouterView* view = nullptr;
};

TEST_F(MetaPagesTest, BrowsesAnEuroAccountDownToOneAdInItsCurrency)
{
    auto* accounts = loaded<MetaAdAccountsScreen>();
    ASSERT_NE(accounts, nullptr);
    openRow(accounts, 2);
    auto* account = loaded<MetaAdAccountDetailScreen>();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->title(), "Quelmar España");
    openRow(account, 0);

    // The campaign: its account as context, money in euros, budget changes latest first.
    auto* campaign = loaded<MetaCampaignDetailScreen>();
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(router->location(), "/ads/meta/campaigns/act_3003_c1");
    EXPECT_EQ(campaign->title(), "Leads — Bogotá");
    EXPECT_TRUE(labelTexts(campaign).contains("In Quelmar España"));
    // The first chip is the spend, as the sparse campaign further down shows with its "12.5".
    EXPECT_TRUE(campaign->findChild<KpiRow*>()->chips()[0]->value().startsWith("€"));
    const auto budgetRows = campaign->findChildren<QWidget*>("budgetRow");
    ASSERT_EQ(budgetRows.size(), 3);
    // The two rows checked form a chain, latest first: 70 became 60 in the older change, and that
    // 60 became 75 in the newer one. A reversed list would fail on both.
    EXPECT_TRUE(labelTexts(budgetRows[0]).contains("€60.00 → €75.00")) << labelTexts(budgetRows[0]).join("|").toStdString();
    EXPECT_TRUE(labelTexts(budgetRows[1]).contains("€70.00 → €60.00"));
    EXPECT_TRUE(labelTexts(campaign).contains("Ad Sets (2)"));
    const auto* sets = campaign->findChild<AdsTileList*>();
    ASSERT_EQ(sets->rows().size(), 2);
    EXPECT_EQ(sets->rows()[0].subtitle, "ACTIVE • LEAD_GENERATION");
    // Just the currency sign and the unit are compared, not the figures.
    EXPECT_TRUE(sets->rows()[0].trailing[0].startsWith("€")) << sets->rows()[0].trailing[0].toStdString();
    EXPECT_TRUE(sets->rows()[0].trailing[1].endsWith(" clicks"));
    test::saveShot(scope.get(), "ads_meta_campaign");
    openRow(campaign, 0);

    // The ad set: breadcrumb, facts, targeting, lead forms, its ads.
    auto* set = loaded<MetaAdSetDetailScreen>();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->title(), "Conjunto 1");
    EXPECT_TRUE(labelTexts(set).contains("Quelmar España › Leads — Bogotá"));
    EXPECT_TRUE(set->findChild<KpiRow*>()->chips()[0]->value().startsWith("€"));
    EXPECT_TRUE(set->headerBar()->refreshButton()->toolTip().startsWith("Updated "));
    // "Updated never" also starts with "Updated ", so the check above would pass without a fetch
    // time. This one proves that there was a time to show.
    EXPECT_NE(set->headerBar()->refreshButton()->toolTip(), "Updated never");
    // Comparing the whole list fixes the order of the lines and rules out extra ones. The budget
    // is a bare number here, without the euro sign the chips carry.
    EXPECT_EQ(infoLines(set->findChild<QWidget*>("adsAdSetFacts")),
              QStringList({"Daily budget=22", "Billing=IMPRESSIONS", "Bid strategy=LOWEST_COST_WITHOUT_CAP", "Destination=ON_AD"}));
    EXPECT_EQ(infoLines(set->findChild<QWidget*>("adsTargeting")),
              QStringList({"Edad=25-45", "Géneros=Todos", "Ubicaciones=CO", "Intereses=Real estate", "Plataformas=facebook, instagram"}));
    // With no delivery issues the card is not built at all, rather than built empty. The next test
    // covers an ad set that has some.
    EXPECT_EQ(set->findChild<QWidget*>("adsDeliveryIssues"), nullptr);
    QStringList chips;
    for (auto* chip : set->findChildren<QLabel*>("leadFormChip"))
        chips << chip->text();
    EXPECT_EQ(chips, QStringList({"778899001", "778899002"}));
    const auto* ads = set->findChild<AdsTileList*>();
    ASSERT_EQ(ads->rows().size(), 2);
    EXPECT_TRUE(ads->rows()[1].subtitle.startsWith("PAUSED • Updated ")) << ads->rows()[1].subtitle.toStdString();
    test::saveShot(scope.get(), "ads_meta_ad_set");
    openRow(set, 1);

    // The ad: creative with its fallbacks, only the web preview, tracking.
    QList<QUrl> opened;
    // Records the URLs in a local list in place of opening them. It has to be set before the
    // preview row is activated below.
    setHtmlUrlLauncher([&](const QUrl& url) {
        opened << url;
        return true;
    });
    auto* ad = loaded<MetaAdDetailScreen>();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(router->location(), "/ads/meta/ads/act_3003_c1_s1_a2");
    EXPECT_EQ(ad->title(), "Anuncio 2");
    EXPECT_TRUE(labelTexts(ad).contains("Quelmar España › Leads — Bogotá › Conjunto 1"));
    EXPECT_TRUE(ad->findChild<KpiRow*>()->chips()[0]->value().startsWith("€"));
    // The ad page's tooltip is plain "Refresh", where the ad set's carries an update time.
    EXPECT_EQ(ad->headerBar()->refreshButton()->toolTip(), "Refresh");
    const QStringList creative = infoLines(ad->findChild<QWidget*>("adsCreative"));
    ASSERT_EQ(creative.size(), 4);
    EXPECT_EQ(creative[0], "Título=Casa en Chía");  // the creative's own title is blank
    EXPECT_EQ(creative[2], "Enlace=https://quelmar.example/oferta/2");
    EXPECT_EQ(creative[3], "CTA=LEARN_MORE");
    // Its picture is gone from the server: the place stays empty, the rows show.
    auto* picture = ad->findChild<AdsNetworkPicture*>();
    ASSERT_NE(picture, nullptr);
    // The picture is fetched on its own, after the page already counts as loaded. Without this
    // wait, a hidden place could merely mean that the answer had not come yet.
    ASSERT_TRUE(waitFor([&] { return picture->settled(); }));
    EXPECT_FALSE(picture->parentWidget()->isVisible());
    const auto previews = ad->findChildren<QWidget*>("adsPreviewRow");
    ASSERT_EQ(previews.size(), 1);  // the javascript: and file: previews get no row
    EXPECT_EQ(labelTexts(previews[0]), QStringList{"Vista previa · MOBILE_FEED_STANDARD"});
    // The row is activated from the keyboard, which needs the focus first, so this also covers use
    // without a mouse.
    previews[0]->setFocus();
    QTest::keyClick(previews[0], Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    // The address arrives with its query whole, including the part after the ampersand.
    EXPECT_EQ(opened[0].toString(), "https://quelmar.example/preview/act_3003_c1_s1_a2?fmt=mobile&t=1");
    EXPECT_TRUE(labelTexts(ad).contains("Tracking specs (1)"));
    EXPECT_TRUE(labelTexts(ad).contains("Conversion specs (1)"));
    EXPECT_TRUE(labelTexts(ad).contains("acción: offsite_conversion · pixel: 889900"));
    // An ad is the lowest level, so its page has no child list.
    EXPECT_TRUE(ad->findChildren<AdsTileList*>().isEmpty());
    test::saveShot(scope.get(), "ads_meta_ad");

    // Back up the drill-down, each page is still there.
    router->pop();
    // Comparing pointers shows that the very same page came back, not a new one with the same
    // record.
    EXPECT_EQ(loaded<MetaAdSetDetailScreen>(), set);
}

TEST_F(MetaPagesTest, RefreshOnEachLevelReloadsThatPageOnly)
{
    const QString campaignPath = "/ads/meta/campaigns/act_1001_c1";
    const QString setPath = "/ads/meta/ad_sets/act_1001_c1_s2";
    const QString adPath = "/ads/meta/ads/act_1001_c1_s2_a1";
    // The campaign goes to the bottom and the two pushes stack on it. The lower pages stay alive
    // while the ad on top is refreshed, so a reload that spread to them would be counted.
    router->go(campaignPath);
    ASSERT_NE(loaded<MetaCampaignDetailScreen>(), nullptr);
    router->push(setPath);
    auto* set = loaded<MetaAdSetDetailScreen>();
    ASSERT_NE(set, nullptr);
    router->push(adPath);
    auto* ad = loaded<MetaAdDetailScreen>();
    ASSERT_NE(ad, nullptr);

    // Clicks a refresh button, then checks the scope that was posted and which of the three pages
    // were fetched again. The scope parameter is the posted text and hides the fixture's member of
    // that name. A failed assertion leaves the lambda, not the test.
    const auto refreshes = [&](AdsPage* page, QAbstractButton* button, const QString& path, const char* scope) {
        // Counts are taken before the click and compared as differences, because earlier steps and
        // earlier calls of this lambda have already added to them.
        const int before[] = {gets(campaignPath + ".json"), gets(setPath + ".json"), gets(adPath + ".json")};
        const int own = gets(path + ".json");
        button->click();
        // The server counts the GET before the page has its answer, so both the count and the
        // shown content are waited for.
        ASSERT_TRUE(waitFor([&] { return gets(path + ".json") == own + 1 && page->body()->shown() == AdsBody::Shown::content; }))
            << scope;
        EXPECT_EQ(json::serialize(app.demo.lastBody("POST", "/ads/meta/refreshes.json")),
                  std::string(R"({"scope":")") + scope + R"(","date_preset":"last_30d"})");
        // Nothing signals that a reload did not happen, so stray requests get a moment to arrive
        // before the second count.
        QTest::qWait(150);
        const int after[] = {gets(campaignPath + ".json"), gets(setPath + ".json"), gets(adPath + ".json")};
        const QString paths[] = {campaignPath, setPath, adPath};
        // If the counts were 1, 1, 1 for campaign, ad set and ad, refreshing the ad must give
        // exactly 1, 1, 2.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(after[i], before[i] + (paths[i] == path ? 1 : 0)) << scope << " " << paths[i].toStdString();
    };
    refreshes(ad, ad->headerBar()->refreshButton(), adPath, "ad_detail:act_1001_c1_s2_a1");
    // The ad's picture is served by the demo server and goes through the decoder.
    auto* picture = ad->findChild<AdsNetworkPicture*>();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(waitFor([&] { return picture->settled(); }));
    // The opposite of the ad in the first test, whose picture is missing: here a decoded image
    // must be present.
    EXPECT_FALSE(picture->image().isNull());
    EXPECT_EQ(ad->findChildren<QWidget*>("adsPreviewRow").size(), 2);

    router->pop();
    // The pointer must still be the page from before the push, since the steps below go on using
    // it.
    ASSERT_EQ(loaded<MetaAdSetDetailScreen>(), set);
    refreshes(set, set->headerBar()->refreshButton(), setPath, "insights_daily:adset:act_1001_c1_s2");
    // The section button posts the scope of the ads list and the header button that of the daily
    // insights, yet both end in one GET of the same page. The button is looked up after the header
    // refresh has finished, so it belongs to the reloaded page.
    refreshes(set, set->findChild<QPushButton*>("adsSectionRefresh"), setPath, "ads:act_1001_c1_s2");
    // The second ad set has two delivery issues, the error one with its message.
    const auto* issues = set->findChild<QWidget*>("adsDeliveryIssues");
    ASSERT_NE(issues, nullptr);
    EXPECT_EQ(issues->findChildren<ui::IconView*>("issueWarning").size(), 1);
    EXPECT_EQ(issues->findChildren<ui::IconView*>("issueError").size(), 1);
    EXPECT_TRUE(labelTexts(issues).contains("El método de pago fue rechazado."));
    // This ad set has no lead forms, so the card is missing, unlike the two chips of the ad set in
    // the first test.
    EXPECT_EQ(set->findChild<QWidget*>("adsLeadForms"), nullptr);

    router->pop();
    auto* campaign = loaded<MetaCampaignDetailScreen>();
    ASSERT_NE(campaign, nullptr);
    refreshes(campaign, campaign->headerBar()->refreshButton(), campaignPath, "insights_daily:campaign:act_1001_c1");
    refreshes(campaign, campaign->findChild<QPushButton*>("adsSectionRefresh"), campaignPath, "ad_sets:act_1001_c1");
}

TEST_F(MetaPagesTest, ConnectionSwitchFromAnAdSetPage)
{
    const QString setPath = "/ads/meta/ad_sets/act_2002_c2_s1";
    router->go(setPath);
    auto* set = loaded<MetaAdSetDetailScreen>();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->headerBar()->switcher()->faceText(), "Quelmar Business");
    const int reads = gets(setPath + ".json");
    // Triggers the second connection's action directly, without opening the menu.
    set->headerBar()->switcher()->menu()->actions().at(1)->trigger();
    ASSERT_TRUE(waitFor([&] {
        // A new GET alone would not show that the page has taken over the answer, so the
        // switcher's text is waited for too. The header bar is fetched anew at each poll and
        // checked for null.
        return gets(setPath + ".json") > reads && set->headerBar() && set->headerBar()->switcher()->faceText() == "Agencia Norte";
    }));
    EXPECT_EQ(json::serialize(app.demo.lastBody("POST", "/ads/meta/active_connection.json")), R"({"connection_id":"mc_2"})");
    EXPECT_EQ(set->body()->shown(), AdsBody::Shown::content);

    // A failed switch leaves the page as it was and says so.
    ASSERT_TRUE(app.server.forceAnswer("POST", "/ads/meta/active_connection.json", 500));
    const int before = gets(setPath + ".json");
    set->headerBar()->switcher()->menu()->actions().at(0)->trigger();
    // The expected result is that no request follows, so there is no condition to wait for, just a
    // fixed time.
    QTest::qWait(400);
    EXPECT_EQ(gets(setPath + ".json"), before);
    EXPECT_EQ(set->headerBar()->switcher()->faceText(), "Agencia Norte");
}

TEST_F(MetaPagesTest, PagesOfSparseRecords)
{
    // A campaign whose account has no currency: the campaign's own; no account name: no context line.
    ASSERT_TRUE(app.server.forceAnswer("GET", "/ads/meta/campaigns/c9.json", 200, 1, json::parse(R"({
        "campaign":{"id":"c9","name":"Sola","currency":"EUR"},"account":{"id":"act_9"},
        "campaign_insights":{"spend":"12.5"},"budget_changes":[]})")));
    // The prepared answer must be in place before this call, since navigating is what starts the
    // load.
    router->go("/ads/meta/campaigns/c9");
    auto* campaign = loaded<MetaCampaignDetailScreen>();
    ASSERT_NE(campaign, nullptr);
    // The spend comes as the text "12.5" and is shown with two decimals and the sign for EUR.
    EXPECT_EQ(campaign->findChild<KpiRow*>()->chips()[0]->value(), "€12.50");
    EXPECT_EQ(campaign->findChild<QLabel*>("adsContextLine"), nullptr);
    EXPECT_EQ(campaign->findChild<QWidget*>("budgetHistory"), nullptr);
    // The answer has no ad sets entry. That counts as an empty list, and the section title still
    // shows with a zero.
    EXPECT_TRUE(labelTexts(campaign).contains("Ad Sets (0)"));

    // An ad set with its campaign's name alone and a "fetched_at" that is no text.
    ASSERT_TRUE(app.server.forceAnswer("GET", "/ads/meta/ad_sets/s9.json", 200, 1, json::parse(R"({
        "ad_set":{"id":"s9","targeting":{"genders":[]},"issues_info":"none"},"campaign_name":"Sola",
        "ad_set_insights":{"fetched_at":1767225600}})")));
    router->go("/ads/meta/ad_sets/s9");
    auto* set = loaded<MetaAdSetDetailScreen>();
    ASSERT_NE(set, nullptr);
    // Without a name, the title falls back to the id.
    EXPECT_EQ(set->title(), "s9");
    EXPECT_EQ(set->findChild<QLabel*>("adsContextLine")->text(), "Sola");
    // A number in "fetched_at" is treated as no time at all, not as a timestamp.
    EXPECT_EQ(set->headerBar()->refreshButton()->toolTip(), "Updated never");
    // Targeting with an empty gender list and issues given as text instead of a list leave nothing
    // to show, so those cards are left out just like the ones with no data.
    for (const char* card : {"adsAdSetFacts", "adsTargeting", "adsDeliveryIssues", "adsLeadForms"})
        EXPECT_EQ(set->findChild<QWidget*>(card), nullptr) << card;

    // An ad without its account's name has no breadcrumb; a creative that is no object, no card.
    ASSERT_TRUE(app.server.forceAnswer("GET", "/ads/meta/ads/d9.json", 200, 1, json::parse(R"({
        "ad":{"id":"d9","name":"Suelto","creative":"cr_1"},"campaign_name":"Sola","ad_set_name":"s9",
        "previews":{"DESKTOP_FEED_STANDARD":{"body":"<div></div>"}}})")));
    router->go("/ads/meta/ads/d9");
    auto* ad = loaded<MetaAdDetailScreen>();
    ASSERT_NE(ad, nullptr);
    // The ad set page above still shows a shorter line with the campaign's name. The ad page drops
    // the line altogether, even though the campaign and ad set names are there.
    EXPECT_EQ(ad->findChild<QLabel*>("adsContextLine"), nullptr);
    // The one preview holds markup without a link, so it gives no row, and with no rows there is
    // no previews card.
    for (const char* card : {"adsCreative", "adsPreviews", "adsTracking"})
        EXPECT_EQ(ad->findChild<QWidget*>(card), nullptr) << card;
}

} // namespace
