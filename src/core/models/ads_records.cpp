/*
 * Reads the JSON of the ads pages into records. Pages and rows read their object through a
 * JsonReader and nest one another with recordList, while an AdsEntity keeps its object as a raw
 * map and looks most fields up when asked. Whether such maps are copies or point into the answer
 * itself depends on a thread-local pointer that AdsAnswerKept sets for its lifetime. Without it
 * the source JSON is left untouched; with it, reading an entity takes keys out of the source, so
 * each entity can be read in full only once.
 */
#include "core/models/ads_records.h"

#include "core/models/json_reader.h"

#include <algorithm>
#include <utility>

namespace qm {

namespace json = boost::json;

// Only top-level keys are skipped: with "fetched_at" in `skip`, {"id": 1, "fetched_at": "x"} gives
// {"id": 1}, but a "fetched_at" inside a nested object stays.
AdsMap ownedAdsMap(const json::object& source, std::initializer_list<std::string_view> skip)
{
    // Uses the default memory resource. emplace builds each value in the storage of `out`, so the
    // copy does not depend on the storage the source was parsed into.
    auto out = std::make_shared<json::object>(json::storage_ptr{});
    out->reserve(source.size());
    for (const auto& kv : source) {
        if (std::find(skip.begin(), skip.end(), std::string_view(kv.key())) != skip.end())
            continue;
        out->emplace(kv.key(), kv.value());
    }
    return out;
}

namespace {

// The answer the records being read on this thread keep, if any.
thread_local std::shared_ptr<json::value>* keptAnswer = nullptr;

// `map` as a record's own: the kept answer's object itself while an answer
// is kept (it is that answer's), else a copy.
AdsMap recordMap(const json::object& map)
{
    // The aliasing constructor: the pointer is to `map`, the ownership is of the whole answer. One
    // record therefore keeps the entire answer in memory, and `map` must lie inside that answer or
    // the pointer could outlive it.
    if (keptAnswer)
        return AdsMap(*keptAnswer, &map);
    return ownedAdsMap(map);
}

const AdsMap& emptyMap()
{
    // One empty map shared by default-made entities, so their getters can dereference raw_ without
    // a null check.
    static const AdsMap empty = std::make_shared<const json::object>();
    return empty;
}

std::optional<QString> textFormOf(const json::object& map, std::string_view key)
{
    // Missing and null are alike here; a value of another type is turned into text, not refused.
    const auto* v = map.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    return jsonTextForm(*v);
}

std::optional<QString> firstTextForm(const json::object& map, std::string_view key, std::string_view fallbackKey)
{
    auto t = textFormOf(map, key);
    // The fallback is read only when the first key is missing or null, so an empty text under
    // `key` still wins.
    return t ? t : textFormOf(map, fallbackKey);
}

// A strict optional map, the record's own.
AdsMap strictMap(const JsonReader& r, std::string_view key)
{
    const auto* o = r.mapOrNone(key);
    // A missing key gives a null pointer, not the shared empty map, so the result must be tested
    // before it is dereferenced.
    return o ? recordMap(*o) : AdsMap();
}

// A nested entity: missing gives `fallback`, a value that is not a map fails.
AdsEntity strictEntity(const JsonReader& r, std::string_view key, const AdsEntity& fallback = AdsEntity())
{
    const auto* o = r.mapOrNone(key);
    return o ? AdsEntity::fromJson(*o) : fallback;
}

// The optional "account" of a campaign or ad set: only a non-empty map counts.
std::optional<AdsEntity> lenientAccount(const JsonReader& r)
{
    const auto* o = r.mapIfMap("account");
    // Without the test for empty, {} would give an entity with no id that looks like a real
    // account.
    if (!o || o->empty())
        return std::nullopt;
    return AdsEntity::fromJson(*o);
}

AdsConnectionState connectionOf(const JsonReader& r)
{
    const auto* o = r.mapOrNone("connection");
    if (!o)
        return {};
    try {
        return AdsConnectionState::fromJson(o);
    } catch (const RecordParseError& e) {
        // Passes the error on with the place where the connection was being read, such as
        // "MetaAdDetail.connection", since the inner reader knows only its own record.
        throw e.within(std::string(r.record()) + ".connection");
    }
}

QString presetOf(const JsonReader& r)
{
    return r.text("date_preset", QString::fromLatin1(kDefaultAdsDatePreset));
}

} // namespace

// ---- AdsEntity ----

AdsEntity::AdsEntity() : raw_(emptyMap()) {}

AdsEntity AdsEntity::fromJson(const json::object& map)
{
    AdsEntity e;
    // Read before anything else because the kept path below erases this key. A value that is not a
    // string is ignored and does not fail the entity.
    if (const auto* v = map.if_contains("fetched_at"); v && v->is_string())
        e.fetchedAt_ = parseIsoDate(std::string_view(v->get_string()));
    if (!keptAnswer) {
        // "insights" leaves the raw map even when it is not an object; in that case insights_ is
        // simply not set.
        e.raw_ = ownedAdsMap(map, {"insights", "fetched_at"});
        if (const auto* v = map.if_contains("insights"); v && v->is_object())
            e.insights_ = ownedAdsMap(v->get_object());
        return e;
    }
    // The kept answer is the records' alone: its object becomes the raw map
    // once the two keys are out; the insights move to a map of their own, in
    // the answer's storage, which they keep alive.
    auto& own = const_cast<json::object&>(map);
    // The move must come before the erase, which would destroy the object being moved. Casting
    // const away is defined only because the answer is held as a non-const value.
    if (auto* v = own.if_contains("insights"); v && v->is_object())
        e.insights_ = std::make_shared<const json::object>(std::move(v->get_object()));
    // stable_erase keeps the remaining keys in their order, where a plain erase would put the last
    // one in the gap. Later values shift, so pointers into this object taken earlier no longer
    // hold.
    own.stable_erase("insights");
    own.stable_erase("fetched_at");
    e.raw_ = AdsMap(*keptAnswer, &own);
    return e;
}

AdsAnswerKept::AdsAnswerKept(std::shared_ptr<json::value> answer) : answer_(std::move(answer)), outer_(keptAnswer)
{
    // The thread-local points at this object's own member, so the object must stay in place and be
    // destroyed on the thread that made it; it must not live across a suspension that may resume
    // elsewhere. The answer must not be null: recordMap tests this address, not the answer, and
    // its maps would then own nothing.
    keptAnswer = &answer_;
}

AdsAnswerKept::~AdsAnswerKept()
{
    // Puts back the enclosing scope's answer, not null, so scopes can nest: when B ends inside A,
    // records are kept in A's answer again. Scopes must end in the reverse order of their making.
    keptAnswer = outer_;
}

QString AdsEntity::id() const
{
    return textFormOf(*raw_, "id").value_or(QString());
}

QString AdsEntity::name() const
{
    auto n = textFormOf(*raw_, "name");
    // The id stands in only when the name is missing or null, so the result is empty if there is
    // no id either.
    return n ? *n : id();
}

std::optional<QString> AdsEntity::currency() const
{
    return firstTextForm(*raw_, "currency", "currency_code");
}

std::optional<QString> AdsEntity::status() const
{
    return firstTextForm(*raw_, "status", "configured_status");
}

std::optional<QString> AdsEntity::effectiveStatus() const
{
    return firstTextForm(*raw_, "effective_status", "primary_status");
}

std::optional<QString> AdsEntity::text(std::string_view key) const
{
    return textFormOf(*raw_, key);
}

// ---- connections ----

AdsConnectionRef AdsConnectionRef::fromJson(const json::object& map)
{
    const JsonReader r(map, "AdsConnectionRef");
    AdsConnectionRef c;
    c.id = r.requiredText("id");
    c.label = r.text("label");
    c.isOwner = r.flag("is_owner");
    (void)r.textOrNone("owner_email");
    return c;
}

AdsConnectionState AdsConnectionState::fromJson(const json::object* map)
{
    AdsConnectionState s;
    // No connection is a valid state: no active id and an empty list.
    if (!map)
        return s;
    const JsonReader r(*map, "AdsConnectionState");
    s.activeId = r.textOrNone("active_id");
    s.accessible = r.recordList<AdsConnectionRef>("accessible");
    return s;
}

std::optional<AdsConnectionRef> AdsConnectionState::active() const
{
    if (!activeId)
        return std::nullopt;
    // An active id that is not among the accessible connections gives nullopt as well, so a set
    // activeId alone does not prove there is a connection to use.
    for (const auto& c : accessible)
        if (c.id == *activeId)
            return c;
    return std::nullopt;
}

// ---- rows ----

AdsInsightDaily AdsInsightDaily::fromJson(const json::object& map)
{
    const JsonReader r(map, "AdsInsightDaily");
    AdsInsightDaily d;
    auto date = r.strictDate("date");
    // strictDate reports a missing date as empty. fail must not return, or the dereference below
    // would read an empty optional.
    if (!date)
        r.fail("date", "required date missing");
    d.date = *date;
    // The fallback is the field's own initial value, so the default currency is defined in one
    // place, the struct.
    d.currency = r.text("currency", d.currency);
    d.impressions = r.whole("impressions", 0);
    d.clicks = r.whole("clicks", 0);
    d.ctr = r.real("ctr");
    // These amounts stay empty when missing, so an absent figure can be told from a real zero; the
    // counts above become 0 instead.
    d.spend = r.realOrNone("spend");
    d.cost = r.realOrNone("cost");
    d.cpc = r.realOrNone("cpc");
    d.averageCpc = r.realOrNone("average_cpc");
    d.cpm = r.realOrNone("cpm");
    // Read and thrown away: the row has no use for these figures, but a value the reader refuses
    // still fails the record.
    for (const char* key : {"reach", "frequency", "leads", "conversions", "conversions_value"})
        (void)r.realOrNone(key);
    return d;
}

BudgetChange BudgetChange::fromJson(const json::object& map)
{
    const JsonReader r(map, "BudgetChange");
    BudgetChange b;
    b.eventTime = r.lenientDate("event_time");
    b.eventType = r.textOrNone("event_type");
    b.budgetKind = r.textOrNone("budget_kind");
    b.currency = r.textOrNone("currency");
    b.oldValue = r.realOrNone("old_value");
    b.newValue = r.realOrNone("new_value");
    b.actorName = r.textOrNone("actor_name");
    (void)r.textOrNone("object_name");
    (void)r.textOrNone("object_type");
    return b;
}

BudgetChange::Direction BudgetChange::isIncrease() const
{
    // The type's wording decides before the amounts do: "BUDGET_DECREASED" is a decrease even with
    // an old value of 10 and a new one of 20. Lower-casing is needed because contains() is
    // case-sensitive.
    const QString type = eventType.value_or(QString()).toLower();
    if (type.contains(QLatin1String("incre")) || type.contains(QLatin1String("up")))
        return Direction::increase;
    if (type.contains(QLatin1String("decre")) || type.contains(QLatin1String("down")))
        return Direction::decrease;
    // When the type says nothing, both amounts are needed: 50 to 80 is an increase, 80 to 50 a
    // decrease, and equal amounts or a missing one give none.
    if (!oldValue || !newValue)
        return Direction::none;
    if (*newValue > *oldValue)
        return Direction::increase;
    if (*newValue < *oldValue)
        return Direction::decrease;
    return Direction::none;
}

// ---- pages ----

MetaAdAccountsIndex MetaAdAccountsIndex::fromJson(const json::object& map)
{
    const JsonReader r(map, "MetaAdAccountsIndex");
    MetaAdAccountsIndex p;
    p.connection = connectionOf(r);
    p.datePreset = presetOf(r);
    p.lastFetchedAt = r.lenientDate("last_fetched_at");
    p.accounts = r.recordList<AdsEntity>("accounts");
    return p;
}

GoogleCustomersIndex GoogleCustomersIndex::fromJson(const json::object& map)
{
    const JsonReader r(map, "GoogleCustomersIndex");
    GoogleCustomersIndex p;
    p.connection = connectionOf(r);
    p.datePreset = presetOf(r);
    p.lastFetchedAt = r.lenientDate("last_fetched_at");
    p.customers = r.recordList<AdsEntity>("customers");
    return p;
}

MetaAdAccountDetail MetaAdAccountDetail::fromJson(const json::object& map)
{
    // Made on the first call and shared by later pages that lack an account. Unlike a default
    // AdsEntity, its raw map has an "id" key.
    static const AdsEntity noAccount = [] {
        // Its own copy, also when the first page read keeps its answer.
        std::shared_ptr<json::value>* kept = std::exchange(keptAnswer, nullptr);
        // The temporary object dies with this statement. Were an answer still kept, raw_ would
        // point into it after its end, and the static would hold that answer for the life of the
        // process.
        AdsEntity e = AdsEntity::fromJson(json::object{{"id", ""}});
        keptAnswer = kept;
        return e;
    }();
    const JsonReader r(map, "MetaAdAccountDetail");
    MetaAdAccountDetail p;
    p.connection = connectionOf(r);
    p.datePreset = presetOf(r);
    p.account = strictEntity(r, "account", noAccount);
    p.accountInsights = strictMap(r, "account_insights");
    p.accountInsightFetchedAt = r.lenientDate("account_insight_fetched_at");
    p.dailySeries = r.recordList<AdsInsightDaily>("daily_series");
    p.campaigns = r.recordList<AdsEntity>("campaigns");
    p.campaignsLastFetchedAt = r.lenientDate("campaigns_last_fetched_at");
    return p;
}

MetaCampaignDetail MetaCampaignDetail::fromJson(const json::object& map)
{
    const JsonReader r(map, "MetaCampaignDetail");
    MetaCampaignDetail p;
    p.connection = connectionOf(r);
    p.datePreset = presetOf(r);
    p.campaign = strictEntity(r, "campaign");
    p.account = lenientAccount(r);
    p.accountName = r.textOrNone("account_name");
    (void)r.textOrNone("account_id");
    p.campaignInsights = strictMap(r, "campaign_insights");
    p.campaignInsightFetchedAt = r.lenientDate("campaign_insight_fetched_at");
    p.dailySeries = r.recordList<AdsInsightDaily>("daily_series");
    p.budgetChanges = r.recordList<BudgetChange>("budget_changes");
    p.adSets = r.recordList<AdsEntity>("ad_sets");
    p.adSetsLastFetchedAt = r.lenientDate("ad_sets_last_fetched_at");
    return p;
}

MetaAdSetDetail MetaAdSetDetail::fromJson(const json::object& map)
{
    const JsonReader r(map, "MetaAdSetDetail");
    MetaAdSetDetail p;
    p.connection = connectionOf(r);
    p.datePreset = presetOf(r);
    p.adSet = strictEntity(r, "ad_set");
    p.account = lenientAccount(r);
    p.accountName = r.textOrNone("account_name");
    p.campaignName = r.textOrNone("campaign_name");
    (void)r.textOrNone("account_id");
    (void)r.textOrNone("campaign_id");
    p.adSetInsights = strictMap(r, "ad_set_insights");
    p.dailySeries = r.recordList<AdsInsightDaily>("daily_series");
    p.budgetChanges = r.recordList<BudgetChange>("budget_changes");
    p.ads = r.recordList<AdsEntity>("ads");
    p.adsLastFetchedAt = r.lenientDate("ads_last_fetched_at");
    p.leadFormIds = r.textList("lead_form_ids");
    return p;
}

MetaAdDetail MetaAdDetail::fromJson(const json::object& map)
{
    const JsonReader r(map, "MetaAdDetail");
    MetaAdDetail p;
    p.connection = connectionOf(r);
    p.datePreset = presetOf(r);
    p.ad = strictEntity(r, "ad");
    p.accountName = r.textOrNone("account_name");
    p.campaignName = r.textOrNone("campaign_name");
    p.adSetName = r.textOrNone("ad_set_name");
    // Checked only, like the unused figures of a daily row; the record keeps the names and not
    // these ids.
    for (const char* key : {"account_id", "campaign_id", "ad_set_id"})
        (void)r.textOrNone(key);
    // These are the page's own insights, beside "ad". Reading the ad above takes out only the
    // "insights" inside its own object, so this key is still there.
    p.insights = strictMap(r, "insights");
    p.previews = strictMap(r, "previews");
    p.dailySeries = r.recordList<AdsInsightDaily>("daily_series");
    return p;
}

json::object MetaAdDetail::creative() const
{
    // Missing, null and any other type all give an empty object, so a caller cannot tell them
    // apart.
    const auto* v = ad.raw().if_contains("creative");
    if (!v || !v->is_object())
        return {};
    // A deep copy in default storage, independent of the answer the ad may point into. Every call
    // copies again, so keep the result when using it more than once.
    return json::object(v->get_object(), json::storage_ptr{});
}

GoogleCustomerDetail GoogleCustomerDetail::fromJson(const json::object& map)
{
    const JsonReader r(map, "GoogleCustomerDetail");
    GoogleCustomerDetail p;
    p.connection = connectionOf(r);
    p.datePreset = presetOf(r);
    p.customer = strictEntity(r, "customer");
    p.dailySeries = r.recordList<AdsInsightDaily>("daily_series");
    p.campaigns = r.recordList<AdsEntity>("campaigns");
    p.campaignsLastFetchedAt = r.lenientDate("campaigns_last_fetched_at");
    return p;
}

GoogleCampaignDetail GoogleCampaignDetail::fromJson(const json::object& map)
{
    const JsonReader r(map, "GoogleCampaignDetail");
    GoogleCampaignDetail p;
    p.connection = connectionOf(r);
    p.datePreset = presetOf(r);
    p.campaign = strictEntity(r, "campaign");
    // The customer comes as two plain texts here, where MetaCampaignDetail also has an optional
    // nested account.
    p.customerId = r.textOrNone("customer_id");
    p.customerName = r.textOrNone("customer_name");
    p.dailySeries = r.recordList<AdsInsightDaily>("daily_series");
    p.budgetChanges = r.recordList<BudgetChange>("budget_changes");
    p.adGroups = r.recordList<AdsEntity>("ad_groups");
    p.adGroupsLastFetchedAt = r.lenientDate("ad_groups_last_fetched_at");
    return p;
}

GoogleAdGroupDetail GoogleAdGroupDetail::fromJson(const json::object& map)
{
    const JsonReader r(map, "GoogleAdGroupDetail");
    GoogleAdGroupDetail p;
    p.connection = connectionOf(r);
    p.datePreset = presetOf(r);
    p.adGroup = strictEntity(r, "ad_group");
    p.customerId = r.textOrNone("customer_id");
    p.customerName = r.textOrNone("customer_name");
    p.campaignName = r.textOrNone("campaign_name");
    (void)r.textOrNone("campaign_id");
    p.dailySeries = r.recordList<AdsInsightDaily>("daily_series");
    p.budgetChanges = r.recordList<BudgetChange>("budget_changes");
    p.ads = r.recordList<AdsEntity>("ads");
    p.adsLastFetchedAt = r.lenientDate("ads_last_fetched_at");
    return p;
}

// ---- presets ----

const QStringList& adsDatePresets()
{
    static const QStringList codes{QStringLiteral("today"),   QStringLiteral("yesterday"), QStringLiteral("last_7d"),
                                   QStringLiteral("last_14d"), QStringLiteral("last_30d"),  QStringLiteral("last_90d"),
                                   QStringLiteral("lifetime")};
    return codes;
}

QString adsDatePresetLabel(const QString& code)
{
    // Paired with adsDatePresets() by position: "last_14d" is at index 3 and gives "Last 14 days".
    // A code added or moved there needs the same change here, or labels[i] is the wrong text or
    // past the end.
    static const QStringList labels{QStringLiteral("Today"),        QStringLiteral("Yesterday"),
                                    QStringLiteral("Last 7 days"),  QStringLiteral("Last 14 days"),
                                    QStringLiteral("Last 30 days"), QStringLiteral("Last 90 days"),
                                    QStringLiteral("Lifetime")};
    const qsizetype i = adsDatePresets().indexOf(code);
    // An unknown code is shown as it is, so a preset the app does not list still has a label.
    return i < 0 ? code : labels[i];
}

} // namespace qm
