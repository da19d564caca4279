/*
 * Checks how ads records are built from JSON: defaults for missing keys, lenient entity getters,
 * strict page and row parsing, and small derived values such as the direction of a budget change.
 * Entity getters treat a wrongly typed value as absent, while page records throw a
 * RecordParseError that names the path to the bad key. Records must outlive the JSON they came
 * from, even when it sat in an arena that is already destroyed. The last test holds readAdsAnswer,
 * which takes a whole parsed answer, to the same results and failures as fromJson on a plain
 * object.
 */
#include "core/models/ads_records.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace json = boost::json;
using namespace qm;

namespace {

// Returned by value, so callers own the tree after the parsed value is gone.
json::object obj(const char* text)
{
    return json::parse(text).as_object();
}

// The failure of parsing `text` with `parse`, or "" when it parsed.
QString failureOf(const std::function<void(const json::object&)>& parse, const char* text)
{
    // Only RecordParseError is turned into text. Any other exception, for instance from malformed
    // JSON in a case, passes through and fails the test instead of counting as an expected parse
    // failure.
    try {
        parse(obj(text));
    } catch (const RecordParseError& e) {
        return e.message();
    }
    return {};
}

TEST(AdsRecords, EmptyPageTakesEveryDefault)
{
    const auto p = MetaAdAccountDetail::fromJson(json::object{});
    EXPECT_EQ(p.datePreset, "last_30d");
    EXPECT_FALSE(p.connection.activeId);
    EXPECT_TRUE(p.connection.accessible.isEmpty());
    EXPECT_TRUE(p.dailySeries.isEmpty());
    EXPECT_TRUE(p.campaigns.isEmpty());
    EXPECT_FALSE(p.accountInsights);
    EXPECT_FALSE(p.accountInsightFetchedAt);
    EXPECT_FALSE(p.campaignsLastFetchedAt);
    EXPECT_EQ(p.account.id(), "");
    EXPECT_EQ(p.account.name(), "");
    EXPECT_TRUE(p.account.raw().contains("id"));  // the default account is {"id": ""}

    const auto c = MetaCampaignDetail::fromJson(json::object{});
    // Unlike the account, a missing campaign has an empty raw object without even an id key.
    EXPECT_TRUE(c.campaign.raw().empty());
    EXPECT_FALSE(c.account);
    const auto g = GoogleAdGroupDetail::fromJson(json::object{});
    EXPECT_EQ(g.datePreset, "last_30d");
    EXPECT_TRUE(g.ads.isEmpty());
}

TEST(AdsRecords, EntityGettersRawAndLenientKeys)
{
    const auto e = AdsEntity::fromJson(obj(
        R"({"id":123,"currency_code":"COP","insights":[1],"configured_status":"ENABLED","fetched_at":"2026-03-05T10:00:00Z","zeta":1,"alpha":2})"));
    // A numeric id is read as text. With no name present, the name falls back to that id, so a
    // title is still available.
    EXPECT_EQ(e.id(), "123");
    EXPECT_EQ(e.name(), "123");
    EXPECT_EQ(e.currency(), QString("COP"));
    EXPECT_EQ(e.status(), QString("ENABLED"));
    EXPECT_FALSE(e.effectiveStatus());
    EXPECT_EQ(e.insights(), nullptr);  // a list is no insights, and no failure
    ASSERT_TRUE(e.fetchedAt());
    EXPECT_EQ(*e.fetchedAt(), QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
    // raw keeps the object's order and never holds insights or fetched_at.
    QStringList keys;
    for (const auto& kv : e.raw())
        keys << QString::fromStdString(std::string(kv.key()));
    // Only insights and fetched_at are taken out; unknown keys stay in the order they arrived, not
    // sorted, so "zeta" comes before "alpha".
    EXPECT_EQ(keys, QStringList({"id", "currency_code", "configured_status", "zeta", "alpha"}));

    const auto f = AdsEntity::fromJson(obj(R"({"id":"a","name":"Uno","currency":"USD","currency_code":"EUR","insights":{"spend":1},"fetched_at":5})"));
    EXPECT_EQ(f.name(), "Uno");
    // With both keys present, currency takes precedence over currency_code.
    EXPECT_EQ(f.currency(), QString("USD"));
    ASSERT_NE(f.insights(), nullptr);
    EXPECT_TRUE(f.insights()->contains("spend"));
    EXPECT_FALSE(f.fetchedAt());  // not a text
}

TEST(AdsRecords, RecordsOwnTheirMaps)
{
    AdsEntity e;
    {
        // Declared before the value it backs, so it is destroyed after it. The entity is declared
        // outside the block and must not keep pointers into this memory.
        json::monotonic_resource arena;
        const json::value v = json::parse(R"({"id":"x","name":"Copy","insights":{"spend":2.5}})", &arena);
        e = AdsEntity::fromJson(v.as_object());
    }
    // The answer's arena is gone; the record still reads its own copy.
    EXPECT_EQ(e.name(), "Copy");
    EXPECT_EQ(e.insights()->at("spend").as_double(), 2.5);
}

TEST(AdsRecords, DailyRowDefaultsAndStrictNumbers)
{
    const auto d = AdsInsightDaily::fromJson(obj(R"({"date":"2026-03-05","spend":12.5})"));
    // A bare date means midnight in local time, whereas a fetched_at ending in Z is read as UTC.
    // Mixing the two would shift a day's row in some time zones.
    EXPECT_EQ(d.date, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(d.date.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(d.impressions, 0);
    EXPECT_EQ(d.clicks, 0);
    EXPECT_EQ(d.ctr, 0.0);
    EXPECT_EQ(d.currency, "USD");
    EXPECT_EQ(d.spend, 12.5);
    // Missing counts become 0 and the currency becomes USD, but a missing cost stays unset, so it
    // can be told from a cost of zero.
    EXPECT_FALSE(d.cost);
    EXPECT_EQ(AdsInsightDaily::fromJson(obj(R"({"date":"2026-03-05","impressions":10.9,"clicks":-2.7})")).impressions, 10);
    // Counts are cut toward zero, so -2.7 gives -2 where rounding down would give -3.
    EXPECT_EQ(AdsInsightDaily::fromJson(obj(R"({"date":"2026-03-05","clicks":-2.7})")).clicks, -2);
}

TEST(AdsRecords, PageFailuresByTable)
{
    // These wrappers give the differently typed fromJson functions one signature for the table.
    // The record is discarded, since only the exception matters.
    const auto account = [](const json::object& o) { (void)MetaAdAccountDetail::fromJson(o); };
    const auto campaign = [](const json::object& o) { (void)MetaCampaignDetail::fromJson(o); };
    const auto adSet = [](const json::object& o) { (void)MetaAdSetDetail::fromJson(o); };
    const auto index = [](const json::object& o) { (void)MetaAdAccountsIndex::fromJson(o); };
    struct Case {
        std::function<void(const json::object&)> parse;
        const char* json;
        bool fails;
    };
    // Wrong container types, missing required keys and numeric text in number fields are failures.
    // Timestamps that cannot be read are tolerated, and so is a campaign's account that is empty
    // or a text. Budget changes mix both rules: a list as id or a word as event time passes, while
    // "5" as old value fails.
    const Case cases[] = {
        {account, R"({"daily_series":[{"date":"2026-03-05","spend":"12.5"}]})", true},   // numeric text
        {account, R"({"daily_series":[{"date":"yesterday"}]})", true},                    // a word is no date
        {account, R"({"daily_series":[{"spend":1}]})", true},                             // no date
        {account, R"({"daily_series":[{"date":"2026-03-05","reach":"9"}]})", true},      // not stored, still checked
        {account, R"({"daily_series":[5]})", true},                                       // an item that is no map
        {account, R"({"daily_series":{}})", true},
        {account, R"({"account":[]})", true},
        {account, R"({"account_insights":"x"})", true},
        {account, R"({"date_preset":7})", true},
        {account, R"({"connection":{"accessible":[{"label":"No id"}]}})", true},
        {account, R"({"connection":{"active_id":3}})", true},
        {account, R"({"connection":[]})", true},
        {account, R"({"campaigns_last_fetched_at":"not a date","account_insight_fetched_at":17})", false},
        {campaign, R"({"account":{}})", false},
        {campaign, R"({"account":"act_1"})", false},
        {campaign, R"({"account_id":12})", true},
        {campaign, R"({"budget_changes":[{"id":[1],"old_value":"5"}]})", true},
        {campaign, R"({"budget_changes":[{"id":[1],"event_time":"later"}]})", false},
        {adSet, R"({"lead_form_ids":"123"})", true},
        {index, R"({"last_fetched_at":"garbage","accounts":[{"id":"a"}]})", false},
        {index, R"({"accounts":["a"]})", true},
    };
    // A non-empty message stands for a failure, and it must appear exactly where the table says.
    for (const auto& c : cases)
        EXPECT_EQ(!failureOf(c.parse, c.json).isEmpty(), c.fails) << c.json;
    // The failure names the chain down to the key.
    EXPECT_EQ(failureOf(account, R"({"daily_series":[{"date":"2026-03-05"},{"date":"2026-03-06","spend":"1"}]})"),
              "MetaAdAccountDetail.daily_series[1] > AdsInsightDaily.spend: expected a number");
}

TEST(AdsRecords, NestedValues)
{
    const auto c = MetaCampaignDetail::fromJson(obj(R"({"account":{"id":"act_1","name":"Uno"},"account_name":"Uno"})"));
    ASSERT_TRUE(c.account);
    EXPECT_EQ(c.account->name(), "Uno");
    const auto s = MetaAdSetDetail::fromJson(obj(R"({"lead_form_ids":[123,"456"]})"));
    // Ids may arrive as numbers or texts and are stored as text in the order given.
    EXPECT_EQ(s.leadFormIds, QStringList({"123", "456"}));
    const auto d = MetaAdDetail::fromJson(obj(R"({"ad":{"id":"d","creative":{"title":"T"}}})"));
    EXPECT_EQ(d.creative().at("title").as_string(), "T");
    // A creative that is a text reads as an empty object, so callers can look up keys without
    // testing its type first.
    EXPECT_TRUE(MetaAdDetail::fromJson(obj(R"({"ad":{"creative":"none"}})")).creative().empty());
}

TEST(AdsRecords, ActiveConnection)
{
    // %1 is replaced with the active id of each case, while the two accessible connections stay
    // the same.
    const char* two = R"({"connection":{"active_id":"%1","accessible":[{"id":"c1","label":"Uno"},{"id":"c2","label":"Dos","is_owner":true,"owner_email":"a@b"}]}})";
    const auto page = [&](const char* active) {
        return GoogleCustomersIndex::fromJson(obj(QString::fromLatin1(two).arg(QLatin1String(active)).toUtf8().constData()));
    };
    // The page is a temporary destroyed after this statement, so the result must not point into
    // it.
    const auto second = page("c2").connection.active();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->label, "Dos");
    EXPECT_TRUE(second->isOwner);
    // An active id that matches no accessible connection gives none rather than the first one.
    EXPECT_FALSE(page("c9").connection.active());
    EXPECT_FALSE(AdsConnectionState::fromJson(nullptr).active());
}

TEST(AdsRecords, BudgetDirection)
{
    using D = BudgetChange::Direction;
    struct Case {
        const char* json;
        D direction;
    };
    // The event type is searched before the amounts are compared: "budget_increase" wins even
    // though 9 to 1 is a drop. Only a type without a telling word, such as "changed", leaves it to
    // the amounts, where 10 to 5 is a decrease. Equal or missing amounts give none.
    const Case cases[] = {
        {R"({"event_type":"budget_increase","old_value":9,"new_value":1})", D::increase},
        {R"({"event_type":"UPDATE_CAMPAIGN_BUDGET","old_value":9,"new_value":1})", D::increase},  // "up" in any case
        {R"({"event_type":"decrease_setup"})", D::increase},  // "up" is tested before "decre"
        {R"({"event_type":"budget_decrease","old_value":1,"new_value":9})", D::decrease},
        {R"({"event_type":"slow_down"})", D::decrease},
        {R"({"event_type":"changed","old_value":10,"new_value":5})", D::decrease},
        {R"({"event_type":"changed","old_value":5,"new_value":10})", D::increase},
        {R"({"event_type":"changed","old_value":5,"new_value":5})", D::none},
        {R"({"old_value":5})", D::none},
        {R"({})", D::none},
    };
    // Despite its name, isIncrease returns one of three directions and not a bool.
    for (const auto& c : cases)
        EXPECT_EQ(BudgetChange::fromJson(obj(c.json)).isIncrease(), c.direction) << c.json;
}

TEST(AdsRecords, PresetLabels)
{
    EXPECT_EQ(adsDatePresets().size(), 7);
    EXPECT_EQ(adsDatePresets().first(), "today");
    EXPECT_EQ(adsDatePresetLabel("last_7d"), "Last 7 days");
    EXPECT_EQ(adsDatePresetLabel("lifetime"), "Lifetime");
    // An unknown code is its own label, so a preset that is not in the list still shows something.
    EXPECT_EQ(adsDatePresetLabel("this_quarter"), "this_quarter");
}

} // namespace

TEST(AdsRecords, APageReadFromItsAnswerKeepsItAndReadsAsACopyWould)
{
    // The two campaigns hold insights and fetched_at in different places, because taking them out
    // must not disturb the order of the rest. Plain erase in Boost.JSON moves the last pair into
    // the gap, which would put "zeta" before "status" in the first campaign. The second one has
    // both values in the wrong type.
    const std::string text = R"({"date_preset":"last_7d","account":{"id":"act_1","name":"Uno","currency":"COP"},
        "account_insights":{"spend":"10.5"},
        "campaigns":[{"id":"c1","name":"Primera","insights":{"spend":1.5},"status":"ACTIVE","fetched_at":"2026-03-05T10:00:00Z","zeta":1},
                     {"fetched_at":7,"id":"c2","insights":[1],"alpha":"a"}],
        "daily_series":[{"date":"2026-03-05","spend":2}]})";
    // Each entry pairs a key with its serialized value, so one list comparison covers order, keys
    // and contents.
    const auto keysOf = [](const AdsEntity& e) {
        QStringList keys;
        for (const auto& kv : e.raw())
            keys << QString::fromStdString(std::string(kv.key())) + "=" + QString::fromStdString(json::serialize(kv.value()));
        return keys;
    };
    const auto copied = MetaAdAccountDetail::fromJson(json::parse(text).as_object());
    MetaAdAccountDetail kept;
    {
        // The answer in an arena of the caller's, gone before the record is used.
        json::monotonic_resource arena;
        // A raw pointer to an arena does not keep it alive, so the record must hold a copy of its
        // own by the end of this block.
        kept = readAdsAnswer<MetaAdAccountDetail>(json::parse(text, &arena));
    }
    // Here the value shares ownership of its arena, so the memory can live on for as long as
    // something made from the answer still holds it.
    const auto shared = readAdsAnswer<MetaAdAccountDetail>(json::parse(text, json::make_shared_resource<json::monotonic_resource>()));
    // The cast gives both pointers one type, which the braced list needs: `kept` is not const and
    // `shared` is.
    for (const MetaAdAccountDetail* read : {static_cast<const MetaAdAccountDetail*>(&kept), &shared}) {
        ASSERT_EQ(read->campaigns.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(keysOf(read->campaigns[i]), keysOf(copied.campaigns[i]));
            EXPECT_EQ(read->campaigns[i].fetchedAt(), copied.campaigns[i].fetchedAt());
            // Compares presence only. The second campaign's insights are a list, so both readings
            // must give null.
            EXPECT_EQ(bool(read->campaigns[i].insights()), bool(copied.campaigns[i].insights()));
        }
        EXPECT_EQ(keysOf(read->campaigns[0]), QStringList({"id=\"c1\"", "name=\"Primera\"", "status=\"ACTIVE\"", "zeta=1"}));
        EXPECT_EQ(read->campaigns[0].insights()->at("spend").as_double(), 1.5);
        EXPECT_EQ(read->account.name(), "Uno");
        EXPECT_EQ(read->accountInsights->at("spend").as_string(), "10.5");
        EXPECT_EQ(read->dailySeries.size(), 1);
    }
    // A wrong type fails the page read from its answer as it fails a copy.
    EXPECT_THROW(readAdsAnswer<MetaAdAccountDetail>(json::parse(R"({"campaigns":[{"id":"c1"}, 3]})")), RecordParseError);
    EXPECT_THROW(readAdsAnswer<MetaAdAccountDetail>(json::parse(R"({"daily_series":[{"date":"soon"}]})")), RecordParseError);
    // A default account read meanwhile is a copy of its own.
    EXPECT_EQ(readAdsAnswer<MetaAdAccountDetail>(json::parse("{}")).account.id(), "");
}
