// The ads dashboards: what the server keeps of the workspace's Meta and
// Google Ads accounts, served from fixed seeds. Meta has three ad accounts (USD,
// COP and EUR) with campaigns, ad sets and ads; Google one manager customer with
// campaigns, ad groups and ads. Every page carries 90 days of daily insights
// (as many as its date preset asks for), budget changes where the level has a
// budget, and the platform's two connections with the active one. Refreshes
// answer 200 and move the scope's "fetched_at"; a platform without a
// connection answers 409 {"error": "not_connected"}, a rate-limited one 429
// {"error": "rate_limited"} (both set by a test control).
#include "endpoints.h"

#include <QBuffer>
#include <QHash>
#include <QImage>

#include <cmath>
#include <map>

namespace qm::demo {

namespace {

// The first four levels are Meta's and the rest Google's, which isMeta() rests on. The level is
// part of each lookup by id.
enum class Level { account, campaign, adSet, ad, customer, googleCampaign, adGroup, googleAd };

// One object of either platform in a flat list. The tree exists only through parentId, which is
// empty for the roots.
struct AdsSeed {
    QString id, name, parentId;
    Level level;
    QString currency;
    // Sets the size of the figures: dayOf() applies it to the volume, or for pesos to the price of
    // a click.
    double scale = 1.0;
    json::object extra; // further keys of the object, as the platform sends them
};

bool isMeta(Level l)
{
    return l == Level::account || l == Level::campaign || l == Level::adSet || l == Level::ad;
}

// Every seeded object by id, in seed order.
struct AdsSeeds {
    std::vector<AdsSeed> all;
    // Holds indexes, not pointers, since growth of the vector would leave pointers dangling.
    std::map<QString, std::size_t> byId;

    // The size before the push is the index of the new element, so the map entry has to be written
    // first. With a repeated id, both objects would stay in the list and the lookup would give the
    // later one.
    void add(AdsSeed s)
    {
        byId[s.id] = all.size();
        all.push_back(std::move(s));
    }
    // Null for an unknown id and also for one of another level, so a campaign's id asked for as an
    // ad set counts as missing.
    const AdsSeed* find(const QString& id, Level level) const
    {
        const auto it = byId.find(id);
        return it == byId.end() || all[it->second].level != level ? nullptr : &all[it->second];
    }
    // Scans the whole list, which keeps seed order in the answers. An empty parent id selects the
    // roots of the given level.
    std::vector<const AdsSeed*> children(const QString& parentId, Level level) const
    {
        std::vector<const AdsSeed*> out;
        for (const auto& s : all)
            if (s.level == level && s.parentId == parentId)
                out.push_back(&s);
        return out;
    }
};

// Builds the list once, on first use, and hands it out as const, so pointers and references into
// it hold until the program ends. Meta gets 3 accounts, 9 campaigns, 18 ad sets and 36 ads; Google
// 1 customer, 3 campaigns, 6 groups and 12 ads.
const AdsSeeds& seeds()
{
    static const AdsSeeds s = [] {
        AdsSeeds out;
        struct Account {
            const char *id, *name, *currency, *business;
            double scale;
        };
        const Account accounts[] = {{"act_1001", "Quelmar US", "USD", "Quelmar Inc.", 1.0},
                                    {"act_2002", "Quelmar Colombia", "COP", "Quelmar Colombia SAS", 4000.0},
                                    {"act_3003", "Quelmar España", "EUR", "Quelmar Iberia SL", 0.9}};
        const char* objectives[] = {"OUTCOME_LEADS", "OUTCOME_TRAFFIC", "LINK_CLICKS"};
        const char* campaignNames[] = {"Leads — Bogotá", "Tráfico web", "Remarketing"};
        for (const auto& a : accounts) {
            // Below the account the scale is 0.4, 0.2 and 0.1 of the account's, by level. Each
            // object draws its own figures, so those of the children are not made to add up to
            // their parent's.
            out.add({a.id, a.name, {}, Level::account, a.currency, a.scale,
                     json::object{{"account_status", 1}, {"business_name", a.business}, {"timezone_name", "America/Bogota"}}});
            for (int c = 0; c < 3; ++c) {
                // Child ids extend the parent's: act_1001 leads to act_1001_c1, then
                // act_1001_c1_s1 and act_1001_c1_s1_a1.
                const QString cid = QStringLiteral("%1_c%2").arg(QString::fromLatin1(a.id)).arg(c + 1);
                // The third campaign is paused, which empties its latest days in dayOf(). The
                // budget is text in whole units: 50 for the dollar account, 200000 for the peso
                // account.
                out.add({cid, QString::fromUtf8(campaignNames[c]), a.id, Level::campaign, a.currency, a.scale * 0.4,
                         json::object{{"status", c == 2 ? "PAUSED" : "ACTIVE"},
                                      {"effective_status", c == 2 ? "PAUSED" : "ACTIVE"},
                                      {"objective", objectives[c]},
                                      {"daily_budget", std::to_string(int(50 * a.scale))}}});
                for (int g = 0; g < 2; ++g) {
                    const QString sid = QStringLiteral("%1_s%2").arg(cid).arg(g + 1);
                    // The first set of each campaign gathers leads, the second sends people to a
                    // website and carries two issues. metaAdSet() reads optimization_goal with
                    // at(), which throws on a missing key, so a set can't go without it.
                    json::object set{{"status", "ACTIVE"},
                                     {"effective_status", "ACTIVE"},
                                     {"optimization_goal", g == 0 ? "LEAD_GENERATION" : "LINK_CLICKS"},
                                     {"daily_budget", std::to_string(int(25 * a.scale))},
                                     {"billing_event", "IMPRESSIONS"},
                                     {"bid_strategy", "LOWEST_COST_WITHOUT_CAP"},
                                     {"destination_type", g == 0 ? "ON_AD" : "WEBSITE"},
                                     {"targeting",
                                      json::object{{"age_min", 25},
                                                   {"age_max", 45},
                                                   {"genders", json::array{1, 2}},
                                                   {"geo_locations", json::object{{"countries", json::array{"CO"}}}},
                                                   {"flexible_spec",
                                                    json::array{json::object{
                                                        {"interests", json::array{json::object{{"id", "6003"}, {"name", "Real estate"}}}}}}},
                                                   {"publisher_platforms", json::array{"facebook", "instagram"}}}},
                                     {"issues_info", g == 1 ? json::array{json::object{{"level", "AD_SET"},
                                                                                      {"error_summary", "Audiencia pequeña"},
                                                                                      {"error_message", "La audiencia es muy pequeña."}},
                                                                          json::object{{"level", "ERROR"},
                                                                                       {"error_summary", " "},
                                                                                       {"error_message", "El método de pago fue rechazado."}}}
                                                            : json::array{}}};
                    out.add({sid, QStringLiteral("Conjunto %1").arg(g + 1), cid, Level::adSet, a.currency, a.scale * 0.2,
                             std::move(set)});
                    for (int d = 0; d < 2; ++d) {
                        const QString did = QStringLiteral("%1_a%2").arg(sid).arg(d + 1);
                        const std::string link = "https://quelmar.example/oferta/" + std::to_string(d + 1);
                        // The second ad differs in effective_status only. dayOf() looks at status,
                        // so this ad still has figures for the last week.
                        json::object ad{
                            {"status", "ACTIVE"},
                            {"effective_status", d == 1 ? "PAUSED" : "ACTIVE"},
                            {"creative",
                             json::object{{"id", (did + QStringLiteral("_cr")).toStdString()},
                                          {"title", d == 0 ? "Tu casa nueva" : ""},
                                          {"body", "Agenda una visita hoy."},
                                          {"thumbnail_url", "https://quelmar.example/img/thumb.png"},
                                          {"object_story_spec",
                                           json::object{{"link_data",
                                                         json::object{{"link", link},
                                                                      {"message", "Agenda una visita hoy."},
                                                                      {"name", "Casa en Chía"},
                                                                      {"caption", "quelmar.example"},
                                                                      {"call_to_action",
                                                                       json::object{{"type", "LEARN_MORE"},
                                                                                    {"value", json::object{{"link", link}}}}}}}}}}},
                            {"tracking_specs",
                             json::array{json::object{{"action.type", json::array{"offsite_conversion"}}, {"fb_pixel", json::array{"889900"}}}}},
                            {"conversion_specs", json::array{json::object{{"action.type", json::array{"lead"}}}}}};
                        out.add({did, QStringLiteral("Anuncio %1").arg(d + 1), sid, Level::ad, a.currency, a.scale * 0.1,
                                 std::move(ad)});
                    }
                }
            }
        }
        // The root of the Google tree. Its id is repeated below as the parent of each campaign, so
        // both places must change together.
        out.add({QStringLiteral("1234567890"), QStringLiteral("Quelmar Ads MCC"), {}, Level::customer, QStringLiteral("USD"), 1.2,
                 json::object{{"formatted_id", "123-456-7890"},
                              {"currency_code", "USD"},
                              {"time_zone", "America/Bogota"},
                              {"status", "ENABLED"},
                              {"manager", true},
                              {"test_account", false}}});
        const char* channels[] = {"SEARCH", "DISPLAY", "PERFORMANCE_MAX"};
        const char* googleNames[] = {"Búsqueda — marca", "Display remarketing", "Máximo rendimiento"};
        for (int c = 0; c < 3; ++c) {
            const QString cid = QStringLiteral("gc_%1").arg(c + 1);
            // Google says ENABLED where Meta says ACTIVE, but both say PAUSED, which lets dayOf()
            // test a single word.
            out.add({cid, QString::fromUtf8(googleNames[c]), QStringLiteral("1234567890"), Level::googleCampaign,
                     QStringLiteral("USD"), 0.5,
                     json::object{{"status", c == 1 ? "PAUSED" : "ENABLED"}, {"advertising_channel_type", channels[c]}}});
            for (int g = 0; g < 2; ++g) {
                const QString gid = QStringLiteral("%1_g%2").arg(cid).arg(g + 1);
                out.add({gid, QStringLiteral("Grupo %1").arg(g + 1), cid, Level::adGroup, QStringLiteral("USD"), 0.25,
                         json::object{{"status", "ENABLED"}, {"type", "SEARCH_STANDARD"}}});
                for (int d = 0; d < 2; ++d)
                    out.add({QStringLiteral("%1_a%2").arg(gid).arg(d + 1), QStringLiteral("Anuncio %1").arg(d + 1), gid,
                             Level::googleAd, QStringLiteral("USD"), 0.1,
                             json::object{{"status", "ENABLED"}, {"type", "RESPONSIVE_SEARCH_AD"}}});
            }
        }
        return out;
    }();
    return s;
}

// ---- platform state ----

AdsPlatformState& platformState(Context& ctx, bool meta)
{
    // Created on first access, one per workspace with both platforms side by side. The workspace
    // pointer must be set, which is why the routes that lead here are registered with workspace
    // access.
    AdsWorkspaceState& ws = ctx.state.ads[ctx.workspace->id];
    AdsPlatformState& p = meta ? ws.meta : ws.google;
    // Filled once per workspace and platform, so a later switch of the connection is kept. The
    // owner's address is that of the user whose request comes first.
    if (!p.seeded) {
        p.seeded = true;
        const QString owner = ctx.user ? ctx.user->email : QString();
        if (meta) {
            p.connections = {{QStringLiteral("mc_1"), QStringLiteral("Quelmar Business"), owner, true},
                             {QStringLiteral("mc_2"), QStringLiteral("Agencia Norte"), QStringLiteral("agencia@norte.example"), false}};
            p.activeId = QStringLiteral("mc_1");
        } else {
            p.connections = {{QStringLiteral("gc_conn_1"), QStringLiteral("Quelmar Google"), owner, true},
                             {QStringLiteral("gc_conn_2"), QStringLiteral("Agencia Norte Google"),
                              QStringLiteral("agencia@norte.example"), false}};
            p.activeId = QStringLiteral("gc_conn_1");
        }
    }
    return p;
}

// The platform's state, after the checks every ads request passes.
AdsPlatformState& usablePlatform(Context& ctx, bool meta)
{
    // With both flags set, the missing connection is reported and the rate limit is not.
    AdsPlatformState& p = platformState(ctx, meta);
    if (!p.connected)
        throw HttpError(409, json::object{{"error", "not_connected"}});
    if (p.rateLimited)
        throw HttpError(429, json::object{{"error", "rate_limited"}});
    return p;
}

// The time shown for a scope nobody has refreshed: two hours before the first call. Being static,
// it stays the same for the whole run, so repeated answers agree.
QDateTime seededFetch()
{
    static const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
    return at;
}

// Uses find() so that asking doesn't add an entry. The scope must be spelled exactly as a client
// sends it to refresh(), including the ids behind the colon, or the page keeps showing the seeded
// time.
json::value fetchedAt(const AdsPlatformState& p, const QString& scope)
{
    const auto it = p.fetchedAt.find(scope);
    return js(isoTime(it == p.fetchedAt.end() ? seededFetch() : it->second));
}

// Shared by the pages and the answer to a switch. The active connection is given by id only and
// has to be looked up in the accessible list.
json::object connectionJson(const AdsPlatformState& p)
{
    json::array accessible;
    for (const auto& c : p.connections)
        accessible.push_back(json::object{
            {"id", js(c.id)}, {"label", js(c.label)}, {"is_owner", c.isOwner}, {"owner_email", js(c.ownerEmail)}});
    return json::object{{"active_id", js(p.activeId)}, {"accessible", std::move(accessible)}};
}

// ---- presets and insights ----

// The days a preset covers, as offsets from today (0), oldest first.
std::optional<std::vector<int>> presetDays(const QString& preset)
{
    // Each pair is the offset of the newest day and the number of days. Only "today" includes the
    // current day, and "lifetime" covers the same 90 days as "last_90d".
    static const std::map<QString, std::pair<int, int>> spans{
        {QStringLiteral("today"), {0, 1}},    {QStringLiteral("yesterday"), {1, 1}}, {QStringLiteral("last_7d"), {1, 7}},
        {QStringLiteral("last_14d"), {1, 14}}, {QStringLiteral("last_30d"), {1, 30}}, {QStringLiteral("last_90d"), {1, 90}},
        {QStringLiteral("lifetime"), {1, 90}}};
    const auto it = spans.find(preset);
    if (it == spans.end())
        return std::nullopt;
    std::vector<int> days;
    // Counts down so that the oldest day comes first: for "last_7d", the pair 1 and 7, i starts at
    // 1 + 7 - 1 = 7 and stops after 1, which makes seven days.
    for (int i = it->second.first + it->second.second - 1; i >= it->second.first; --i)
        days.push_back(i);
    return days;
}

// The preset a page answers for: the one asked for, "last_30d" when it is
// none the server knows.
QString askedPreset(const Context& ctx)
{
    // A missing parameter reads as empty text and gets the default too. The result is a known
    // preset in each case, so callers dereference presetDays() of it without a test.
    const QString asked = ctx.request.query.queryItemValue(QStringLiteral("date_preset"), QUrl::FullyDecoded);
    return presetDays(asked) ? asked : QStringLiteral("last_30d");
}

// A number in [0, 1) fixed by the object, the day and the metric.
double noise(const QString& id, int day, int metric)
{
    // Nothing is stored: the same id, day and metric give the same number again within a run, so a
    // series and its totals agree. The arithmetic is unsigned because overflow then wraps by
    // definition.
    quint64 x = quint64(qHash(id, 7)) * 6364136223846793005ULL + quint64(day) * 1442695040888963407ULL + quint64(metric);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    // The remainder is at most 999999, so the largest result is 0.999999 and 1 is not reached.
    return double(x % 1000000) / 1000000.0;
}

// One object's figures for a single day. The zero defaults matter, since a paused day is returned
// with nothing but its date set.
struct Day {
    QDate date;
    qint64 impressions = 0, clicks = 0, reach = 0;
    double spend = 0;
};

// Computes the figures on each call. Metrics 1, 2 and 3 draw separate noise for impressions, click
// rate and price per click. The offset feeds the noise, while the date only decides whether it is
// a weekend.
Day dayOf(const AdsSeed& s, int offset)
{
    Day d;
    d.date = QDate::currentDate().addDays(-offset);
    // Weekends run a little lower; a paused object spends nothing the last week.
    const bool weekend = d.date.dayOfWeek() >= 6;
    const json::value* status = s.extra.if_contains("status");
    // Offsets 0 to 7 are empty for a paused object, today included; offset 8 has figures again.
    // Accounts have no "status" key and so don't count as paused.
    const bool paused = status && status->is_string() && status->get_string() == "PAUSED" && offset <= 7;
    if (paused)
        return d;
    // For pesos the scale goes into the price and not the volume: the peso account with scale 4000
    // has a base of 1000, the euro account with 0.9 one of 900. Otherwise a weak currency would
    // show up as millions of impressions.
    const double base = 1000.0 * (isMeta(s.level) ? 1.0 : 0.8) * (s.currency == QLatin1String("COP") ? 1.0 : s.scale);
    // The factor runs from 0.6 to just under 1.4. With a base of 1000 and noise of 0.5 a weekday
    // gets about 1000 impressions and a weekend day about 700.
    d.impressions = qint64(base * (0.6 + 0.8 * noise(s.id, offset, 1)) * (weekend ? 0.7 : 1.0));
    // The click rate lies between 1 and just under 4 percent; 1000 impressions at noise 0.5 give
    // about 25 clicks.
    d.clicks = qint64(double(d.impressions) * (0.01 + 0.03 * noise(s.id, offset, 2)));
    // Kept below the impressions, which puts the frequency above 1: 1000 impressions reach about
    // 720 people, a frequency of 1.39.
    d.reach = qint64(double(d.impressions) * 0.72);
    const double money = s.currency == QLatin1String("COP") ? s.scale : 1.0;
    // A click costs from 0.3 to just under 1.2 units before the currency factor. 25 clicks at
    // noise 0.5 come to 25 * 0.75 = 18.75, or 75000 in the peso account.
    d.spend = std::round(double(d.clicks) * (0.3 + 0.9 * noise(s.id, offset, 3)) * money * 100.0) / 100.0;
    return d;
}

// Halves are rounded away from zero, so 0.125 becomes 0.13.
double round2(double v) { return std::round(v * 100.0) / 100.0; }
// Four places are needed for a click rate given as a fraction: 0.0254 would shrink to 0.03 with
// two.
double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

// One row per offset in the order given, so oldest first with presetDays(). Days without figures
// keep their row. The key names follow the platform, such as "spend" for Meta and "cost" for
// Google.
json::array dailySeries(const AdsSeed& s, const std::vector<int>& days)
{
    json::array out;
    const bool meta = isMeta(s.level);
    for (int offset : days) {
        const Day d = dayOf(s, offset);
        // The ratios here and below test their divisor first, because a paused day has zeros
        // throughout.
        const double ctr = d.impressions ? double(d.clicks) / double(d.impressions) : 0.0;
        // Meta states the click rate in percent and Google as a fraction: 25 clicks on 1000
        // impressions are 2.5 for one and 0.025 for the other.
        json::object row{{"date", js(d.date.toString(Qt::ISODate))},
                         {"currency", js(s.currency)},
                         {"impressions", d.impressions},
                         {"clicks", d.clicks},
                         {"ctr", meta ? round4(ctr * 100.0) : round4(ctr)}};
        const double cpc = d.clicks ? round2(d.spend / double(d.clicks)) : 0.0;
        // The price of a thousand impressions: 18.75 spent on 1500 impressions gives 12.5.
        const double cpm = d.impressions ? round2(d.spend / double(d.impressions) * 1000.0) : 0.0;
        if (meta) {
            row["spend"] = d.spend;
            row["cpc"] = cpc;
            row["cpm"] = cpm;
            row["reach"] = d.reach;
            row["frequency"] = d.reach ? round2(double(d.impressions) / double(d.reach)) : 0.0;
            // Whole-number division: 39 clicks count as one lead, 19 as none.
            row["leads"] = d.clicks / 20;
        } else {
            row["cost"] = d.spend;
            row["average_cpc"] = cpc;
            row["cpm"] = cpm;
            // Divided as whole numbers before the conversion to double, so there are no partial
            // conversions: 60 clicks give 2, worth 80 in the next row.
            row["conversions"] = double(d.clicks / 25);
            row["conversions_value"] = double(d.clicks / 25) * 40.0;
        }
        out.push_back(std::move(row));
    }
    return out;
}

// Sums over the days of a preset. Reach is the plain sum of the daily values, so it doesn't stand
// for distinct people over the whole span.
struct Totals {
    qint64 impressions = 0, clicks = 0, reach = 0;
    double spend = 0;
};

// Asks dayOf() for the same offsets as dailySeries(), which is what makes a page's totals match
// its rows.
Totals totalsOf(const AdsSeed& s, const std::vector<int>& days)
{
    Totals t;
    for (int offset : days) {
        const Day d = dayOf(s, offset);
        t.impressions += d.impressions;
        t.clicks += d.clicks;
        t.reach += d.reach;
        t.spend += d.spend;
    }
    // Adding many two-decimal doubles leaves a binary residue in the last digits; one rounding at
    // the end removes it.
    t.spend = round2(t.spend);
    return t;
}

// A page's own insights the way Meta sends them: every value as text.
json::object metaPageInsights(const AdsSeed& s, const std::vector<int>& days)
{
    // The ratios below come from the totals and are not averages of daily ratios. Days with 25
    // clicks of 1000 and 10 of 200 give 35 / 1200, so 2.92 percent, where the mean of the two
    // rates would be 3.75.
    const Totals t = totalsOf(s, days);
    // Always two decimals and a point whatever the locale, so 75 is sent as 75.00.
    const auto text = [](double v) { return json::string(QString::number(v, 'f', 2).toStdString()); };
    return json::object{{"spend", text(t.spend)},
                        {"impressions", js(QString::number(t.impressions))},
                        {"clicks", js(QString::number(t.clicks))},
                        {"ctr", text(t.impressions ? double(t.clicks) / double(t.impressions) * 100.0 : 0.0)},
                        {"cpc", text(t.clicks ? t.spend / double(t.clicks) : 0.0)},
                        {"reach", js(QString::number(t.reach))},
                        {"account_currency", js(s.currency)}};
}

// An object in a list with its insights as numbers.
json::object entityJson(const AdsSeed& s, const std::vector<int>& days, const json::value& fetched)
{
    json::object o{{"id", js(s.id)}, {"name", js(s.name)}};
    // Only Meta accounts carry this key; the Google customer has a currency_code among its extra
    // keys.
    if (s.level == Level::account)
        o["currency"] = js(s.currency);
    // Copied after id and name but before insights and fetched_at, so an extra key could replace
    // the former and not the latter.
    for (const auto& kv : s.extra)
        o[kv.key()] = kv.value();
    const Totals t = totalsOf(s, days);
    if (isMeta(s.level)) {
        o["insights"] = json::object{{"spend", t.spend},
                                     {"impressions", t.impressions},
                                     {"clicks", t.clicks},
                                     {"reach", t.reach},
                                     {"account_currency", js(s.currency)}};
    } else {
        // Google counts money in millionths: 18.75 becomes 18750000. Rounding matters because the
        // product can land just below a whole number, which a plain cast would cut down by one.
        o["insights"] = json::object{
            {"cost_micros", qint64(std::llround(t.spend * 1000000.0))}, {"clicks", t.clicks}, {"impressions", t.impressions}};
    }
    o["fetched_at"] = fetched;
    return o;
}

// All objects of a list get the same fetch time, since a refresh covers the list's scope as a
// whole.
json::array entities(const std::vector<const AdsSeed*>& list, const std::vector<int>& days, const json::value& fetched)
{
    json::array out;
    for (const AdsSeed* s : list)
        out.push_back(entityJson(*s, days, fetched));
    return out;
}

// Three changes of the object's daily budget over the last weeks, not in
// the order they were made.
json::array budgetChanges(const AdsSeed& s, const QString& objectType)
{
    // The base is 50, or 200000 for pesos; the object's own scale doesn't enter.
    const double base = 50.0 * (s.currency == QLatin1String("COP") ? 4000.0 : 1.0);
    struct Change {
        int daysAgo;
        const char* type;
        double from, to;
    };
    // By time the factors form a chain: 1.0 to 1.4 forty days ago, down to 1.2 twelve days ago, up
    // to 1.5 three days ago. Old and new values only join up once a reader sorts by event_time.
    const Change changes[] = {{12, "budget_decrease", 1.4, 1.2}, {3, "update_campaign_budget", 1.2, 1.5}, {40, "budget_increase", 1.0, 1.4}};
    json::array out;
    int n = 0;
    // The ids count in array order, not by time, so the one ending in _b1 is the change of twelve
    // days ago.
    for (const auto& c : changes)
        out.push_back(json::object{{"id", js(s.id + QStringLiteral("_b") + QString::number(++n))},
                                   {"event_time", js(isoTime(QDateTime::currentDateTimeUtc().addDays(-c.daysAgo)))},
                                   {"event_type", c.type},
                                   {"budget_kind", "daily"},
                                   {"currency", js(s.currency)},
                                   {"old_value", round2(base * c.from)},
                                   {"new_value", round2(base * c.to)},
                                   {"actor_name", "Ana Torres"},
                                   {"object_name", js(s.name)},
                                   {"object_type", js(objectType)}});
    return out;
}

// Takes the route's id and insists on the level of the page, so an id of another level or platform
// answers 404.
const AdsSeed& seedOf(Context& ctx, Level level)
{
    const AdsSeed* s = seeds().find(ctx.param(QStringLiteral("id")), level);
    if (!s)
        throw notFound();
    return *s;
}

// Dereferences without a test, so the level must be the one directly above the object. seeds()
// adds each child under a parent of that level; a root object has none and must not be passed.
const AdsSeed& parentOf(const AdsSeed& s, Level level)
{
    return *seeds().find(s.parentId, level);
}

// The two keys each page begins with. The preset is the one answered for, which can differ from
// the one in the query.
json::object pageStart(const AdsPlatformState& p, const QString& preset)
{
    return json::object{{"connection", connectionJson(p)}, {"date_preset", js(preset)}};
}

// ---- Meta ----

HttpResponse metaAccounts(Context& ctx)
{
    AdsPlatformState& p = usablePlatform(ctx, true);
    // A preset set by the test control wins over the query. Only the two index pages look at it.
    const QString preset = p.indexPreset.value_or(askedPreset(ctx));
    const auto days = *presetDays(preset);
    json::object o = pageStart(p, preset);
    o["last_fetched_at"] = fetchedAt(p, QStringLiteral("ad_accounts"));
    // Accounts are roots, hence the empty parent id. Here the numeric insights stay in each row.
    o["accounts"] = entities(seeds().children({}, Level::account), days, fetchedAt(p, QStringLiteral("ad_accounts")));
    return HttpResponse::json(200, o);
}

// The account's own figures, its daily rows and its campaigns all cover the same days. The
// platform is checked before the id, so without a connection even an unknown account answers 409.
HttpResponse metaAccount(Context& ctx)
{
    AdsPlatformState& p = usablePlatform(ctx, true);
    const AdsSeed& a = seedOf(ctx, Level::account);
    const QString preset = askedPreset(ctx);
    const auto days = *presetDays(preset);
    json::object o = pageStart(p, preset);
    json::object account = entityJson(a, days, fetchedAt(p, QStringLiteral("ad_accounts")));
    // entityJson() adds numeric insights, but the page's own figures go out as text under
    // account_insights, so the numeric ones are taken out.
    account.erase("insights");
    o["account"] = std::move(account);
    o["account_insights"] = metaPageInsights(a, days);
    // Moves on its own: this scope, the account list and the campaigns list are refreshed
    // separately, so one page can show three different times.
    o["account_insight_fetched_at"] = fetchedAt(p, QStringLiteral("insights_daily:account:") + a.id);
    o["daily_series"] = dailySeries(a, days);
    // Taken once for the rows and the list, so both show the same time.
    const json::value campaignsAt = fetchedAt(p, QStringLiteral("campaigns:") + a.id);
    o["campaigns"] = entities(seeds().children(a.id, Level::campaign), days, campaignsAt);
    o["campaigns_last_fetched_at"] = campaignsAt;
    return HttpResponse::json(200, o);
}

// The short form used by the campaign and ad set pages, next to the separate account_id and
// account_name keys.
json::object accountRef(const AdsSeed& a)
{
    return json::object{{"id", js(a.id)}, {"name", js(a.name)}, {"currency", js(a.currency)}};
}

HttpResponse metaCampaign(Context& ctx)
{
    AdsPlatformState& p = usablePlatform(ctx, true);
    const AdsSeed& c = seedOf(ctx, Level::campaign);
    const AdsSeed& a = parentOf(c, Level::account);
    const QString preset = askedPreset(ctx);
    const auto days = *presetDays(preset);
    json::object o = pageStart(p, preset);
    // The scope of the account's campaign list, not one of the campaign itself, so this time
    // equals the one in that list.
    json::object campaign = entityJson(c, days, fetchedAt(p, QStringLiteral("campaigns:") + a.id));
    campaign.erase("insights");
    o["campaign"] = std::move(campaign);
    o["account"] = accountRef(a);
    o["account_id"] = js(a.id);
    o["account_name"] = js(a.name);
    o["campaign_insights"] = metaPageInsights(c, days);
    o["campaign_insight_fetched_at"] = fetchedAt(p, QStringLiteral("insights_daily:campaign:") + c.id);
    o["daily_series"] = dailySeries(c, days);
    o["budget_changes"] = budgetChanges(c, QStringLiteral("campaign"));
    // Refreshing "ad_sets:act_1001_c1" moves this time and also the one on the pages of the sets
    // in that campaign.
    const json::value setsAt = fetchedAt(p, QStringLiteral("ad_sets:") + c.id);
    o["ad_sets"] = entities(seeds().children(c.id, Level::adSet), days, setsAt);
    o["ad_sets_last_fetched_at"] = setsAt;
    return HttpResponse::json(200, o);
}

// Climbs to the campaign and the account, as the page names both and the set's fetch time hangs on
// the campaign's scope.
HttpResponse metaAdSet(Context& ctx)
{
    AdsPlatformState& p = usablePlatform(ctx, true);
    const AdsSeed& s = seedOf(ctx, Level::adSet);
    const AdsSeed& c = parentOf(s, Level::campaign);
    const AdsSeed& a = parentOf(c, Level::account);
    const QString preset = askedPreset(ctx);
    const auto days = *presetDays(preset);
    json::object o = pageStart(p, preset);
    json::object set = entityJson(s, days, fetchedAt(p, QStringLiteral("ad_sets:") + c.id));
    set.erase("insights");
    o["ad_set"] = std::move(set);
    o["account"] = accountRef(a);
    o["account_id"] = js(a.id);
    o["account_name"] = js(a.name);
    o["campaign_id"] = js(c.id);
    o["campaign_name"] = js(c.name);
    json::object insights = metaPageInsights(s, days);
    // The time goes inside the insights object here, while the account and campaign pages send it
    // as a key of the page.
    insights["fetched_at"] = fetchedAt(p, QStringLiteral("insights_daily:adset:") + s.id);
    o["ad_set_insights"] = std::move(insights);
    o["daily_series"] = dailySeries(s, days);
    o["budget_changes"] = budgetChanges(s, QStringLiteral("adset"));
    const json::value adsAt = fetchedAt(p, QStringLiteral("ads:") + s.id);
    o["ads"] = entities(seeds().children(s.id, Level::ad), days, adsAt);
    o["ads_last_fetched_at"] = adsAt;
    const json::value& goal = s.extra.at("optimization_goal");
    // Only sets that gather leads have forms. One id is text and the other a number, so a reader
    // has to accept both.
    o["lead_form_ids"] = goal.is_string() && goal.get_string() == "LEAD_GENERATION" ? json::array{"778899001", 778899002}
                                                                                      : json::array{};
    return HttpResponse::json(200, o);
}

// The lowest Meta page, with all three parents by id and name. It has no children and no budget
// changes, and its figures go under plain "insights".
HttpResponse metaAd(Context& ctx)
{
    AdsPlatformState& p = usablePlatform(ctx, true);
    const AdsSeed& d = seedOf(ctx, Level::ad);
    const AdsSeed& s = parentOf(d, Level::adSet);
    const AdsSeed& c = parentOf(s, Level::campaign);
    const AdsSeed& a = parentOf(c, Level::account);
    const QString preset = askedPreset(ctx);
    const auto days = *presetDays(preset);
    json::object o = pageStart(p, preset);
    // A scope of the ad alone: refreshing it leaves the time in the ad set's list of ads as it
    // was.
    json::object ad = entityJson(d, days, fetchedAt(p, QStringLiteral("ad_detail:") + d.id));
    ad.erase("insights");
    // The first ad's picture is served here; the second names one that is gone.
    const bool second = d.id.endsWith(QLatin1String("_a2"));
    // A reference into the local object, so the change has to happen before that object is moved
    // into the page.
    json::object& creative = ad["creative"].as_object();
    // Replaces the seed's address with one on this server. Picture 0 is drawn by creativeImage(),
    // while 99 answers 404.
    creative["thumbnail_url"] = js(ctx.baseUrl + QStringLiteral("/ads/meta/creative-images/%1.png").arg(second ? 99 : 0));
    o["ad"] = std::move(ad);
    o["account_id"] = js(a.id);
    o["account_name"] = js(a.name);
    o["campaign_id"] = js(c.id);
    o["campaign_name"] = js(c.name);
    o["ad_set_id"] = js(s.id);
    o["ad_set_name"] = js(s.name);
    o["insights"] = metaPageInsights(d, days);
    const std::string frame = "<iframe src=\"https://quelmar.example/preview/" + d.id.toStdString()
                              + "\" width=\"540\" height=\"690\"></iframe>";
    // The second ad's previews as a careless page might send them: an address
    // with its "&" written as "&amp;", addresses that are no web address, and
    // a body without one.
    if (second)
        o["previews"] = json::object{
            {"MOBILE_FEED_STANDARD",
             json::object{{"body", "<iframe src=\"https://quelmar.example/preview/" + d.id.toStdString() + "?fmt=mobile&amp;t=1\"></iframe>"}}},
            {"DESKTOP_FEED_STANDARD", json::object{{"body", "<iframe src=\"javascript:alert(document.cookie)\"></iframe>"}}},
            {"INSTAGRAM_STANDARD", "<iframe src=\"file:///etc/passwd\"></iframe>"},
            {"RIGHT_COLUMN_STANDARD", json::object{{"body", "<div>Sin vista previa</div>"}}}};
    else
        o["previews"] = json::object{{"DESKTOP_FEED_STANDARD", json::object{{"body", frame}}},
                                     {"MOBILE_FEED_STANDARD", json::object{{"body", frame}}}};
    o["daily_series"] = dailySeries(d, days);
    return HttpResponse::json(200, o);
}

// A creative's picture, as a CDN would serve it to anyone: "0.png" is a
// 640 by 360 gradient, any other name is gone.
HttpResponse creativeImage(Context& ctx)
{
    if (ctx.param(QStringLiteral("name")) != QLatin1String("0"))
        throw notFound();
    // Drawn and encoded on the first request only; later answers share the same bytes.
    static const QByteArray png = [] {
        QImage image(640, 360, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(40 + x * 150 / 640, 90 + y * 100 / 360, 170));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The buffer writes into the byte array and must be open before the image is saved to it.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    HttpResponse r;
    r.contentType = "image/png";
    r.body = png;
    return r;
}

// ---- Google ----

HttpResponse googleCustomers(Context& ctx)
{
    AdsPlatformState& p = usablePlatform(ctx, false);
    // Same order as in metaAccounts(): the test control's preset first, then the query's.
    const QString preset = p.indexPreset.value_or(askedPreset(ctx));
    const auto days = *presetDays(preset);
    json::object o = pageStart(p, preset);
    o["last_fetched_at"] = fetchedAt(p, QStringLiteral("customers"));
    json::array customers = entities(seeds().children({}, Level::customer), days, fetchedAt(p, QStringLiteral("customers")));
    // Unlike Meta's accounts, the customers are listed without figures. Each element is an object
    // because entities() adds nothing else.
    for (auto& c : customers)
        c.as_object().erase("insights");
    o["customers"] = std::move(customers);
    return HttpResponse::json(200, o);
}

HttpResponse googleCustomer(Context& ctx)
{
    AdsPlatformState& p = usablePlatform(ctx, false);
    const AdsSeed& u = seedOf(ctx, Level::customer);
    const QString preset = askedPreset(ctx);
    const auto days = *presetDays(preset);
    json::object o = pageStart(p, preset);
    // "customer:" with an id is a different scope from the "customers" list, so the two times move
    // independently.
    json::object customer = entityJson(u, days, fetchedAt(p, QStringLiteral("customer:") + u.id));
    // No text version takes their place as on Meta's pages; the customer's own figures appear in
    // daily_series only.
    customer.erase("insights");
    o["customer"] = std::move(customer);
    o["daily_series"] = dailySeries(u, days);
    const json::value campaignsAt = fetchedAt(p, QStringLiteral("campaigns:") + u.id);
    o["campaigns"] = entities(seeds().children(u.id, Level::googleCampaign), days, campaignsAt);
    o["campaigns_last_fetched_at"] = campaignsAt;
    return HttpResponse::json(200, o);
}

HttpResponse googleCampaign(Context& ctx)
{
    AdsPlatformState& p = usablePlatform(ctx, false);
    const AdsSeed& c = seedOf(ctx, Level::googleCampaign);
    const AdsSeed& u = parentOf(c, Level::customer);
    const QString preset = askedPreset(ctx);
    const auto days = *presetDays(preset);
    json::object o = pageStart(p, preset);
    // The scope of the customer's campaign list, so both pages show one time for this campaign.
    json::object campaign = entityJson(c, days, fetchedAt(p, QStringLiteral("campaigns:") + u.id));
    campaign.erase("insights");
    o["campaign"] = std::move(campaign);
    o["customer_id"] = js(u.id);
    o["customer_name"] = js(u.name);
    o["daily_series"] = dailySeries(c, days);
    o["budget_changes"] = budgetChanges(c, QStringLiteral("campaign"));
    // Google's scopes below the campaign level carry the customer's id as well, as in
    // "ad_groups:1234567890:gc_1", where Meta's have the parent's id alone.
    const json::value groupsAt = fetchedAt(p, QStringLiteral("ad_groups:") + u.id + QLatin1Char(':') + c.id);
    o["ad_groups"] = entities(seeds().children(c.id, Level::adGroup), days, groupsAt);
    o["ad_groups_last_fetched_at"] = groupsAt;
    return HttpResponse::json(200, o);
}

// The lowest Google page, as single Google ads have no route. The customer is needed for the
// scopes and not only for its name.
HttpResponse googleAdGroup(Context& ctx)
{
    AdsPlatformState& p = usablePlatform(ctx, false);
    const AdsSeed& g = seedOf(ctx, Level::adGroup);
    const AdsSeed& c = parentOf(g, Level::googleCampaign);
    const AdsSeed& u = parentOf(c, Level::customer);
    const QString preset = askedPreset(ctx);
    const auto days = *presetDays(preset);
    json::object o = pageStart(p, preset);
    // Has to match the scope in googleCampaign() letter for letter, or the group would show
    // another time here than in the list.
    json::object group = entityJson(g, days, fetchedAt(p, QStringLiteral("ad_groups:") + u.id + QLatin1Char(':') + c.id));
    group.erase("insights");
    o["ad_group"] = std::move(group);
    o["customer_id"] = js(u.id);
    o["customer_name"] = js(u.name);
    o["campaign_id"] = js(c.id);
    o["campaign_name"] = js(c.name);
    o["daily_series"] = dailySeries(g, days);
    o["budget_changes"] = budgetChanges(g, QStringLiteral("ad_group"));
    // Built from the customer and the group, without the campaign: "ads:1234567890:gc_1_g1".
    const json::value adsAt = fetchedAt(p, QStringLiteral("ads:") + u.id + QLatin1Char(':') + g.id);
    o["ads"] = entities(seeds().children(g.id, Level::googleAd), days, adsAt);
    o["ads_last_fetched_at"] = adsAt;
    return HttpResponse::json(200, o);
}

// ---- refreshes and connections ----

// The scopes each platform refreshes, by their fixed beginning.
bool knownScope(const QString& scope, bool meta)
{
    // Only the beginning is compared; whether the id behind it exists isn't looked up. A new kind
    // of scope on a page must be added here too, or its refresh answers 422.
    static const QStringList metaScopes{QStringLiteral("insights_daily:account:"), QStringLiteral("campaigns:"),
                                        QStringLiteral("insights_daily:campaign:"), QStringLiteral("ad_sets:"),
                                        QStringLiteral("insights_daily:adset:"),   QStringLiteral("ads:"),
                                        QStringLiteral("ad_detail:")};
    static const QStringList googleScopes{QStringLiteral("customer:"), QStringLiteral("campaigns:"),
                                          QStringLiteral("insights_daily:campaign:"), QStringLiteral("ad_groups:"),
                                          QStringLiteral("insights_daily:ad_group:"), QStringLiteral("ads:")};
    // The two index scopes have no id behind them and need an exact match.
    if (scope == (meta ? QLatin1String("ad_accounts") : QLatin1String("customers")))
        return true;
    // The size test turns away a bare prefix such as "ads:" with nothing behind it.
    for (const QString& prefix : meta ? metaScopes : googleScopes)
        if (scope.startsWith(prefix) && scope.size() > prefix.size())
            return true;
    return false;
}

// Records a new time for one scope and touches no figures, as these are computed when a page is
// read. The preset is checked but not stored. Both checks come before the write, so a refused
// request leaves the old time in place.
HttpResponse refresh(Context& ctx, bool meta)
{
    AdsPlatformState& p = usablePlatform(ctx, meta);
    const json::object& body = ctx.body();
    const QString scope = requireString(body, "scope");
    const QString preset = optionalString(body, "date_preset").value_or(QStringLiteral("last_30d"));
    if (!knownScope(scope, meta))
        throw unprocessable(QStringLiteral("unknown scope"));
    if (!presetDays(preset))
        throw unprocessable(QStringLiteral("unknown date_preset"));
    // One instant is both stored and answered, so the page later shows the time the client was
    // given.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    p.fetchedAt[scope] = now;
    return HttpResponse::json(200, json::object{{"ok", true}, {"scope", js(scope)}, {"fetched_at", js(isoTime(now))}});
}

// Changes only which connection is active. Figures and fetch times belong to the workspace and
// platform, so they stay the same after a switch.
HttpResponse switchConnection(Context& ctx, bool meta)
{
    AdsPlatformState& p = usablePlatform(ctx, meta);
    const QString id = requireId(ctx.body(), "connection_id");
    const auto it = std::find_if(p.connections.begin(), p.connections.end(), [&](const auto& c) { return c.id == id; });
    // Tested before the assignment, so an unknown id leaves the active connection as it was. The
    // answer carries its own error key, not the general not-found one.
    if (it == p.connections.end())
        throw HttpError(404, json::object{{"error", "connection_not_found"}});
    p.activeId = id;
    return HttpResponse::json(200, json::object{{"ok", true}, {"connection", connectionJson(p)}});
}

// {"platform": "meta" | "google", "connected": bool, "rate_limited": bool,
//  "index_preset": text or null}: each key given changes that flag.
HttpResponse testFlags(Context& ctx)
{
    const json::object& o = ctx.body();
    const QString platform = requireString(o, "platform");
    if (platform != QLatin1String("meta") && platform != QLatin1String("google"))
        throw unprocessable(QStringLiteral("\"platform\" must be meta or google"));
    // Goes past usablePlatform(), which would refuse this request once the flags are set and so
    // leave no way to clear them.
    AdsPlatformState& p = platformState(ctx, platform == QLatin1String("meta"));
    // The condition asks whether the key was given, not for its value, so an explicit false is
    // applied as well.
    if (const auto v = optionalBool(o, "connected"))
        p.connected = *v;
    if (const auto v = optionalBool(o, "rate_limited"))
        p.rateLimited = *v;
    // The separate test keeps a missing key, which leaves the forced preset alone, apart from
    // null, which clears it.
    if (has(o, "index_preset"))
        p.indexPreset = optionalString(o, "index_preset");
    return HttpResponse::noContent();
}

} // namespace

// Registers the pages and the two kinds of POST. All routes ask for workspace access, which
// platformState() depends on, except the picture, whose handler uses neither user nor workspace.
void addAdsEndpoints(Router& router)
{
    // The name behind the colon is the parameter the handler reads, so it must stay "id" for
    // seedOf() and "name" for creativeImage().
    const auto get = [&](const char* path, Handler h) { router.add(QStringLiteral("GET"), QString::fromLatin1(path), Access::Workspace, std::move(h)); };
    get("/ads/meta/ad_accounts.json", metaAccounts);
    get("/ads/meta/ad_accounts/:id.json", metaAccount);
    get("/ads/meta/campaigns/:id.json", metaCampaign);
    get("/ads/meta/ad_sets/:id.json", metaAdSet);
    get("/ads/meta/ads/:id.json", metaAd);
    router.add(QStringLiteral("GET"), QStringLiteral("/ads/meta/creative-images/:name.png"), Access::Public, creativeImage);
    get("/ads/google/customers.json", googleCustomers);
    get("/ads/google/customers/:id.json", googleCustomer);
    get("/ads/google/campaigns/:id.json", googleCampaign);
    get("/ads/google/ad_groups/:id.json", googleAdGroup);
    for (const bool meta : {true, false}) {
        const QString base = meta ? QStringLiteral("/ads/meta/") : QStringLiteral("/ads/google/");
        // The flag is captured by value: the handler runs long after the loop variable is gone.
        router.add(QStringLiteral("POST"), base + QStringLiteral("refreshes.json"), Access::Workspace,
                   [meta](Context& ctx) { return refresh(ctx, meta); });
        router.add(QStringLiteral("POST"), base + QStringLiteral("active_connection.json"), Access::Workspace,
                   [meta](Context& ctx) { return switchConnection(ctx, meta); });
    }
}

// Registered apart from the pages, so a server can offer those without this control. The flags
// apply to the caller's workspace, hence the access level.
void addAdsTestControls(Router& router)
{
    router.add(QStringLiteral("POST"), QStringLiteral("/__test__/ads"), Access::Workspace, testFlags);
}

} // namespace qm::demo
