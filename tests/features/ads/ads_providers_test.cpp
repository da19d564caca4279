/*
 * Checks the ads providers against the demo server without any widgets, along with the mapping of
 * error answers to exceptions. A test reads or listens to a provider, which sends a GET with its
 * platform's date preset, and then compares the requests the server counted with the state that
 * came out. Changing a preset, refreshing a scope or switching the connection goes through the
 * notifiers, and the counts tell which pages were loaded again. Because many checks are about
 * requests that must not happen, tests hold their providers in use and let queued work run before
 * counting. Meta and Google keep separate presets.
 */
#include "features/ads/api/ads_api.h"
#include "features/ads/state/ads_providers.h"
#include "features/ads/state/ads_scopes.h"

#include "features/boards/signed_in_client.h"
#include "support/api_answer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace qm;
using namespace qm::ads;
using qm::test::SignedInClient;

namespace {

// The failure handleAdsError raises for an answer: its kind and text.
struct Raised {
    QString kind;  // "not_connected", "rate_limited", "plain", "other"
    QString text;
};

// Turns the outcome into plain values, so the table below can compare it. An answer that raises
// nothing gives an empty kind, which matches no row of the table.
Raised raisedBy(const ApiResponse& response, const QString& platform = "meta")
{
    try {
        handleAdsError(response, platform);
    } catch (const AdsNotConnectedException& e) {
        return {"not_connected", QString::fromUtf8(e.what())};
    } catch (const ApiFailure& e) {
        // The rate limit check takes an exception_ptr, and current_exception() yields the failure
        // only while this handler is running. The text is the HTTP status, or 0 when the failure
        // carries no response.
        const bool limited = isAdsRateLimited(std::current_exception());
        return {limited ? "rate_limited" : "other", QString::number(e.response() ? e.response()->status : 0)};
    } catch (const AppException& e) {
        return {"plain", e.message()};
    }
    return {};
}

TEST(AdsErrors, MappingByTable)
{
    // The body is not JSON, so the message has to come from the status text.
    ApiResponse notFound = test::apiAnswer(404, "<html>nope</html>");
    notFound.statusText = "Not Found";
    struct Case {
        ApiResponse response;
        const char* kind;
        const char* text;
    };
    // The text is taken from "message" if it is not null, else from "error", where an object is
    // written out as JSON. A JSON body with neither gives the word null. A 409 counts as not
    // connected, and a 429 as rate limited, just with the matching error code: a 429 saying "slow
    // down" is a plain failure. Even a 202 is a failure at this level; accepting it is up to the
    // refresh.
    const Case cases[] = {
        {test::apiAnswer(409, R"({"error":"not_connected"})"), "not_connected", "Not connected to meta"},
        {test::apiAnswer(409, R"({"error":"conflict"})"), "plain", "Request failed (409): conflict"},
        {test::apiAnswer(409, R"({"message":"Busy","error":"conflict"})"), "plain", "Request failed (409): Busy"},
        {test::apiAnswer(409, R"({"message":null,"error":"conflict"})"), "plain", "Request failed (409): conflict"},
        {notFound, "plain", "Request failed (404): Not Found"},
        {test::apiAnswer(400, R"({"detail":"x"})"), "plain", "Request failed (400): null"},
        {test::apiAnswer(422, R"({"error":{"code":7}})"), "plain", R"(Request failed (422): {"code":7})"},
        {test::apiAnswer(429, R"({"error":"rate_limited"})"), "rate_limited", "429"},
        {test::apiAnswer(429, R"({"error":"slow down"})"), "plain", "Request failed (429): slow down"},
        {test::apiAnswer(202, R"({"queued":true})"), "plain", "Request failed (202): null"},
    };
    for (const auto& c : cases) {
        const Raised r = raisedBy(c.response);
        EXPECT_EQ(r.kind, QString::fromLatin1(c.kind)) << c.text;
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(raisedBy(test::apiAnswer(409, R"({"error":"not_connected"})"), "google").text, "Not connected to google");
    // text() puts "Exception: " in front and message() does not, which explains the prefix in the
    // operation failures further down.
    EXPECT_EQ(AppException("Request failed (409): conflict").text(), "Exception: Request failed (409): conflict");
}

// Gives the tests a signed-in client with its container, and helpers that wait for a provider,
// keep it in use and count the server's requests.
class AdsProvidersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.ready()) << app.server.output().toStdString(); }

    state::Container& c() { return *app.container; }
    int gets(const QString& path) { return app.demo.requestsTo("GET", path); }

    // Sets the server's test flags of a platform.
    void flags(const char* platform, json::object o)
    {
        // Written last, so the platform argument wins over an entry of the same name in the flags.
        o["platform"] = platform;
        const auto r = test::waitSettled(app.demo.client()->post("/__test__/ads", std::move(o)));
        // A settled result holds its value at index 1 and its failure at index 2.
        ASSERT_EQ(r.index(), 1u);
        ASSERT_EQ(std::get<1>(r).status, 204);
    }

    // Waits for the provider's load to end; its value or its failure.
    template <typename T>
    test::Settled<T> loaded(const state::ProviderOf<state::AsyncValue<T>>& provider)
    {
        // Waits for the load without judging it, so tests that expect a failure use this one
        // directly and the others go through value().
        return test::waitSettled(c().future(provider));
    }
    template <typename T>
    T value(const state::ProviderOf<state::AsyncValue<T>>& provider)
    {
        auto s = loaded(provider);
        // The ASSERT macros need a function returning void. This one records the failure and hands
        // back an empty value, so the test goes on after it.
        if (s.index() != 1) {
            ADD_FAILURE() << test::failureText(s).toStdString();
            return T{};
        }
        return std::get<1>(s);
    }
    // Keeps a page in use, as a screen watching it does.
    template <typename S>
    void use(const state::ProviderOf<S>& provider)
    {
        // The callback does nothing; the subscription is what matters. It keeps the provider
        // listened to, so a change it depends on leads to a reload that the server can count.
        held.push_back(c().listen(provider, [](const auto&, const auto&) {}));
    }
    // Lets queued work (write-backs, rebuilds, their answers) run.
    void drain(int ms = 400) { QTest::qWait(ms); }

    SignedInClient app;
    // Declared after the client, so the subscriptions are released before the container they
    // belong to.
    std::vector<state::Subscription> held;
};

TEST_F(AdsProvidersTest, IndexLoadsWithTheDefaultPreset)
{
    const auto index = value(metaAdAccountsIndexProvider);
    // One request is enough here, because the server answers with the same preset it was asked
    // for. The next test covers the case where they differ.
    EXPECT_EQ(gets("/ads/meta/ad_accounts.json"), 1);
    EXPECT_EQ(app.demo.lastQuery("GET", "/ads/meta/ad_accounts.json"), "date_preset=last_30d");
    EXPECT_EQ(index.datePreset, "last_30d");
    ASSERT_EQ(index.accounts.size(), 3);
    EXPECT_EQ(index.accounts[1].currency(), QString("COP"));
    EXPECT_EQ(index.connection.accessible.size(), 2);
    ASSERT_TRUE(index.connection.active());
    EXPECT_EQ(index.connection.active()->id, "mc_1");
    EXPECT_TRUE(index.lastFetchedAt);

    const auto account = value(metaAdAccountDetailProvider("act_2002"));
    // One entry per day of the preset, so last_30d gives 30.
    EXPECT_EQ(account.dailySeries.size(), 30);
    EXPECT_EQ(account.dailySeries.first().currency, "COP");
    EXPECT_EQ(account.campaigns.size(), 3);
    ASSERT_TRUE(account.accountInsights);
    // The amount stays the text the server sent and is not turned into a number.
    EXPECT_TRUE(account.accountInsights->at("spend").is_string());

    const auto customers = value(googleCustomersIndexProvider);
    ASSERT_EQ(customers.customers.size(), 1);
    // From here on, ids come from the answer before, which shows that those ids open the next
    // level.
    const auto customer = value(googleCustomerDetailProvider(customers.customers[0].id()));
    EXPECT_FALSE(customer.campaigns.isEmpty());
    const auto campaign = value(googleCampaignDetailProvider(customer.campaigns[0].id()));
    EXPECT_EQ(campaign.customerId, customers.customers[0].id());
    EXPECT_EQ(campaign.budgetChanges.size(), 3);
    EXPECT_FALSE(value(googleAdGroupDetailProvider(campaign.adGroups[0].id())).ads.isEmpty());
}

TEST_F(AdsProvidersTest, ServerPresetOfTheIndexIsWrittenBackOnce)
{
    // Must be set before the index is first used, since the first answer is the one that carries
    // the other preset.
    flags("meta", {{"index_preset", "last_7d"}});
    use(metaAdAccountsIndexProvider);
    drain();
    // The first GET asks for last_30d and is answered with last_7d. That preset is written back,
    // which loads the index again with last_7d. The second answer agrees with the request, so it
    // ends at two.
    EXPECT_EQ(gets("/ads/meta/ad_accounts.json"), 2);
    EXPECT_EQ(app.demo.lastQuery("GET", "/ads/meta/ad_accounts.json"), "date_preset=last_7d");
    EXPECT_EQ(c().read(metaDatePresetProvider), "last_7d");
    EXPECT_EQ(c().read(googleDatePresetProvider), "last_30d");

    // Detail pages opened afterwards ask for the server's preset.
    EXPECT_EQ(value(metaAdAccountDetailProvider("act_1001")).dailySeries.size(), 7);
    EXPECT_EQ(app.demo.lastQuery("GET", "/ads/meta/ad_accounts/act_1001.json"), "date_preset=last_7d");

    // A detail answer with another preset changes nothing.
    ASSERT_TRUE(app.server.forceAnswer("GET", "/ads/meta/campaigns/act_1001_c1.json", 200, 1,
                                       json::parse(R"({"date_preset":"last_90d"})")));
    EXPECT_EQ(value(metaCampaignDetailProvider("act_1001_c1")).datePreset, "last_90d");
    // Gives a wrong write-back time to show up as a changed preset or a third GET of the index.
    drain(200);
    EXPECT_EQ(c().read(metaDatePresetProvider), "last_7d");
    EXPECT_EQ(gets("/ads/meta/ad_accounts.json"), 2);
}

TEST_F(AdsProvidersTest, RefreshReloadsOnlyItsOwnPage)
{
    const QString set = "act_1001_c1_s1", other = "act_1001_c1_s2";
    // Two sibling ad sets are held, so a refresh that reached the whole family and not the one id
    // would be noticed. Taking the address works because the call yields a reference and not a
    // temporary.
    for (const auto* p : {&metaAdSetDetailProvider(set), &metaAdSetDetailProvider(other)})
        use(*p);
    use(metaCampaignDetailProvider("act_1001_c1"));
    use(metaAdAccountsIndexProvider);
    drain();
    // A copy from before the refresh, needed for comparing the fetch times later.
    const auto before = value(metaAdSetDetailProvider(set));
    const int setGets = gets("/ads/meta/ad_sets/" + set + ".json");
    const int otherGets = gets("/ads/meta/ad_sets/" + other + ".json");

    auto& n = c().notifier(metaAdSetDetailProvider(set));
    // An empty text from runOperation means success; otherwise it is the failure's text.
    EXPECT_EQ(test::runOperation(n.refreshScope(scopes::metaAdSetAds(set))), "");
    const json::value body = app.demo.lastBody("POST", "/ads/meta/refreshes.json");
    EXPECT_EQ(json::serialize(body), R"({"scope":"ads:act_1001_c1_s1","date_preset":"last_30d"})");
    drain();
    EXPECT_EQ(gets("/ads/meta/ad_sets/" + set + ".json"), setGets + 1);
    EXPECT_EQ(gets("/ads/meta/ad_sets/" + other + ".json"), otherGets);
    // The campaign and the index were loaded once when put in use, and the refresh of the ad set
    // below them adds nothing.
    EXPECT_EQ(gets("/ads/meta/campaigns/act_1001_c1.json"), 1);
    EXPECT_EQ(gets("/ads/meta/ad_accounts.json"), 1);
    // The server moved the list's fetch time.
    EXPECT_GT(*value(metaAdSetDetailProvider(set)).adsLastFetchedAt, *before.adsLastFetchedAt);

    // A refused scope reaches the caller and reloads nothing.
    EXPECT_EQ(test::runOperation(n.refreshScope("bogus")), "Exception: Request failed (422): unknown scope");
    // A refresh the server only queues (202) is accepted.
    ASSERT_TRUE(app.server.forceAnswer("POST", "/ads/meta/refreshes.json", 202, 1, json::parse(R"({"queued":true})")));
    // The error mapping alone would raise a failure for a 202, so this shows that the refresh
    // accepts it and still reloads the page.
    EXPECT_EQ(test::runOperation(n.refreshScope(scopes::metaAdSetHeader(set))), "");
    drain();
    // One reload from the ads scope and one from the queued header refresh make two. The refused
    // scope in between added none.
    EXPECT_EQ(gets("/ads/meta/ad_sets/" + set + ".json"), setGets + 2);
    EXPECT_EQ(gets("/ads/meta/ad_sets/" + other + ".json"), otherGets);

    // The index refreshes its own fixed scope.
    EXPECT_EQ(test::runOperation(c().notifier(googleCustomersIndexProvider).refreshScope()), "");
    EXPECT_EQ(json::serialize(app.demo.lastBody("POST", "/ads/google/refreshes.json")),
              R"({"scope":"customers","date_preset":"last_30d"})");
}

TEST_F(AdsProvidersTest, GooglePresetLeavesMetaAlone)
{
    use(metaAdAccountsIndexProvider);
    use(metaAdAccountDetailProvider("act_1001"));
    use(googleCustomersIndexProvider);
    use(googleCustomerDetailProvider("1234567890"));
    drain();
    // Both Google pages depend on this preset, so each goes from one GET to two, while the Meta
    // pages stay at one.
    c().notifier(googleDatePresetProvider).set("last_14d");
    drain();
    EXPECT_EQ(gets("/ads/google/customers.json"), 2);
    EXPECT_EQ(gets("/ads/google/customers/1234567890.json"), 2);
    EXPECT_EQ(app.demo.lastQuery("GET", "/ads/google/customers/1234567890.json"), "date_preset=last_14d");
    EXPECT_EQ(value(googleCustomerDetailProvider("1234567890")).dailySeries.size(), 14);
    EXPECT_EQ(gets("/ads/meta/ad_accounts.json"), 1);
    EXPECT_EQ(gets("/ads/meta/ad_accounts/act_1001.json"), 1);
    EXPECT_EQ(c().read(metaDatePresetProvider), "last_30d");
}

TEST_F(AdsProvidersTest, SwitchingConnectionReloadsOnlyTheIndex)
{
    use(metaAdAccountsIndexProvider);
    use(metaAdAccountDetailProvider("act_1001"));
    drain();
    auto& index = c().notifier(metaAdAccountsIndexProvider);
    // The notifier posts the new connection and then loads its own page again, which makes two
    // GETs of the index. The account page held beside it keeps its single load.
    EXPECT_EQ(test::runOperation(index.switchConnection("mc_2")), "");
    EXPECT_EQ(json::serialize(app.demo.lastBody("POST", "/ads/meta/active_connection.json")), R"({"connection_id":"mc_2"})");
    drain();
    EXPECT_EQ(value(metaAdAccountsIndexProvider).connection.activeId, QString("mc_2"));
    EXPECT_EQ(gets("/ads/meta/ad_accounts.json"), 2);
    EXPECT_EQ(gets("/ads/meta/ad_accounts/act_1001.json"), 1);
    EXPECT_EQ(test::runOperation(index.switchConnection("nope")), "Exception: Request failed (404): connection_not_found");
    drain(200);
    // Still two, so a refused switch does not reload the index.
    EXPECT_EQ(gets("/ads/meta/ad_accounts.json"), 2);
}

TEST_F(AdsProvidersTest, FailureStatesAreToldApart)
{
    // Set before the first load, so the provider never had a value and the failure is what it
    // settles with.
    flags("google", {{"connected", false}});
    auto s = loaded(googleCustomersIndexProvider);
    ASSERT_EQ(s.index(), 2u);
    EXPECT_TRUE(isAdsNotConnected(std::get<2>(s)));
    EXPECT_EQ(test::failureText(s), "Not connected to google");
    // A refresh meets the same failure as the load, and its text has no "Exception: " prefix.
    EXPECT_EQ(test::runOperation(c().notifier(googleCustomersIndexProvider).refreshScope()), "Not connected to google");

    flags("meta", {{"rate_limited", true}});
    auto m = loaded(metaAdAccountDetailProvider("act_1001"));
    ASSERT_EQ(m.index(), 2u);
    EXPECT_TRUE(isAdsRateLimited(std::get<2>(m)));
    // Turned off again, or the following Meta loads would run into the limit as well.
    flags("meta", {{"rate_limited", false}});

    // A 5xx is the client's own failure, not "Request failed".
    ASSERT_TRUE(app.server.forceAnswer("GET", "/ads/meta/campaigns/act_1001_c2.json", 503));
    auto f = loaded(metaCampaignDetailProvider("act_1001_c2"));
    ASSERT_EQ(f.index(), 2u);
    // Rethrown to check the type. A rate limit is raised as an ApiFailure too, so the check below
    // is needed to tell the two apart.
    EXPECT_THROW(std::rethrow_exception(std::get<2>(f)), ApiFailure);
    EXPECT_FALSE(isAdsRateLimited(std::get<2>(f)));

    // A 200 that is no map, and a page that fails to parse.
    ASSERT_TRUE(app.server.forceAnswer("GET", "/ads/meta/ads/x.json", 200, 1, json::parse("[1]")));
    // The JSON itself is valid, but a page must be an object, so an array is refused before any
    // field is read.
    EXPECT_EQ(test::failureText(loaded(metaAdDetailProvider("x"))), "ads page: expected a map");
    ASSERT_TRUE(app.server.forceAnswer("GET", "/ads/meta/ads/y.json", 200, 1, json::parse(R"({"daily_series":[{"date":"no"}]})")));
    // The failure's text names the field that could not be read, here the date of a daily entry.
    EXPECT_TRUE(test::failureText(loaded(metaAdDetailProvider("y"))).contains("AdsInsightDaily.date"));
}

TEST_F(AdsProvidersTest, IdsGoIntoThePathAsOneSegment)
{
    const auto s = loaded(metaCampaignDetailProvider("../a/b?c"));
    // The slashes become %2F and the question mark %3F, while the dots stay as they are. Left
    // unencoded, the id would add path segments and start a query.
    EXPECT_EQ(app.demo.lastEncodedPath(), "/ads/meta/campaigns/..%2Fa%2Fb%3Fc.json");
    EXPECT_EQ(test::failureText(s), "Exception: Request failed (404): Not found");
}

TEST_F(AdsProvidersTest, SupersededLoadNeverSetsTheState)
{
    QStringList seen;
    auto sub = c().listen(metaAdAccountsIndexProvider, [&](const auto&, const state::AsyncValue<MetaAdAccountsIndex>& v) {
        // While a reload runs, the state may still carry a value. Skipping the loading states
        // leaves just the results of finished loads.
        if (v.hasValue() && !v.isLoading())
            seen << v.value().datePreset;
    });
    // The first load is still on the wire when the preset changes.
    c().notifier(metaDatePresetProvider).set("last_90d");
    drain();
    // Both requests reached the server, but just the second one's result is seen. An entry for
    // last_30d in the list would mean that the outdated answer was let through.
    EXPECT_EQ(gets("/ads/meta/ad_accounts.json"), 2);
    EXPECT_EQ(seen, QStringList{"last_90d"});
    const auto& loads = static_cast<const AdsPageLoads&>(c().notifier(metaAdAccountsIndexProvider));
    // The mark for a load caused by a new preset must be gone once that load has ended, even
    // though another load was dropped on the way.
    EXPECT_FALSE(loads.loadingNewPreset());
}

} // namespace
