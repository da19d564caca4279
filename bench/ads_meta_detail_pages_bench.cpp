// The lower Meta pages offscreen, from the answer's text to the first painted
// frame: a campaign with 90 days of insights, three budget changes and 100 ad
// sets; an ad set with its facts, a full targeting, two delivery issues, lead
// forms and 100 ads; an ad with its creative, four previews and its tracking.
// Each page is fed through its provider, whose family member is given the
// record read from the text (see ads_account_page_bench.cpp). The goal of
// each: one frame, 16 ms.
#include "ads_answers.h"
#include "offscreen_main.h"

#include "features/ads/screens/meta_detail_screens.h"
#include "framework/state/provider_scope.h"

#include <QImage>

#include <boost/json.hpp>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
namespace json = boost::json;

// Every answer in this program embeds this block by value. json::array is spelled out because
// Boost.JSON turns a braced list into an object when each of its elements is a pair that starts
// with a string; the inner lists rely on that, while the outer one must stay an array.
json::object connection()
{
    return {{"active_id", "mc_1"},
            {"accessible", json::array{{{"id", "mc_1"}, {"label", "Quelmar Business"}, {"is_owner", true}},
                                       {{"id", "mc_2"}, {"label", "Agencia Norte"}, {"is_owner", false}}}}};
}

json::array budgetChanges()
{
    json::array out;
    // The days come out as 10, 15 and 20 of December, two digits each, so the timestamp needs no
    // zero padding. All three fall inside the daily series, which ends on 29 December.
    for (int i = 0; i < 3; ++i)
        out.push_back({{"event_time", "2026-12-" + std::to_string(10 + i * 5) + "T10:00:00Z"},
                       {"event_type", i == 1 ? "budget_decrease" : "budget_increase"},
                       {"budget_kind", "daily"},
                       {"currency", "USD"},
                       {"old_value", 50.0 + i},
                       {"new_value", 60.0 - i},
                       {"actor_name", "Ana Torres"}});
    return out;
}

json::object insights()
{
    // The metrics are strings here, while the child rows and the daily series carry them as
    // numbers, so one answer holds both forms.
    return {{"spend", "12345.67"}, {"impressions", "987654"}, {"clicks", "23456"}, {"ctr", "2.37"},
            {"cpc", "0.53"},       {"reach", "654321"},      {"account_currency", "USD"}, {"fetched_at", "2026-12-31T10:00:00Z"}};
}

json::array children(const char* prefix, int n)
{
    json::array out;
    // With n = 100 and the prefix "set" the ids run from set100000 to set100099, unique and of one
    // length. Each fourth child (0, 4, ... 96) is PAUSED in effective_status although its status
    // stays ACTIVE, which gives 25 paused rows in a list of 100.
    for (int i = 0; i < n; ++i)
        out.push_back({{"id", prefix + std::to_string(100000 + i)},
                       {"name", std::string(prefix) + " " + std::to_string(i) + " — Bogotá"},
                       {"status", "ACTIVE"},
                       {"effective_status", i % 4 ? "ACTIVE" : "PAUSED"},
                       {"optimization_goal", "LEAD_GENERATION"},
                       {"insights", {{"spend", 120.5 + i}, {"clicks", 300 + i}, {"account_currency", "USD"}}},
                       {"fetched_at", "2026-12-31T10:00:00Z"}});
    return out;
}

// The function itself is passed as the Answer template argument of firstFrame and Fixed, so its
// signature has to stay exactly this one. The text is built on the first call, and later calls
// return the same string.
const std::string& campaignAnswer()
{
    static const std::string text = json::serialize(json::object{
        {"connection", connection()},
        {"date_preset", "last_90d"},
        {"campaign", {{"id", "c1"}, {"name", "Leads — Bogotá"}, {"objective", "OUTCOME_LEADS"}}},
        {"account", {{"id", "act_1001"}, {"name", "Quelmar US"}, {"currency", "USD"}}},
        {"account_name", "Quelmar US"},
        {"campaign_insights", insights()},
        {"campaign_insight_fetched_at", "2026-12-31T10:00:00Z"},
        {"daily_series", adsNinetyDays()},
        {"budget_changes", budgetChanges()},
        {"ad_sets", children("set", 100)},
        {"ad_sets_last_fetched_at", "2026-12-31T10:00:00Z"}});
    return text;
}

const std::string& adSetAnswer()
{
    static const std::string text = [] {
        json::array interests;
        // Fourteen interests, with ids 6000 to 6013, go into the single flexible_spec entry below
        // and make it the longest list of the targeting.
        for (int i = 0; i < 14; ++i)
            interests.push_back({{"id", std::to_string(6000 + i)}, {"name", "Interés " + std::to_string(i)}});
        // The two entries of issues_info keep their text in different fields, error_summary in the
        // first and error_message in the second, so the answer covers both shapes.
        return json::serialize(json::object{
            {"connection", connection()},
            {"date_preset", "last_90d"},
            {"ad_set",
             {{"id", "s1"},
              {"name", "Conjunto 1"},
              {"daily_budget", "5000"},
              {"billing_event", "IMPRESSIONS"},
              {"bid_strategy", "LOWEST_COST_WITHOUT_CAP"},
              {"destination_type", "ON_AD"},
              {"targeting",
               {{"age_min", 25},
                {"age_max", 45},
                {"genders", json::array{1, 2}},
                {"geo_locations", {{"countries", json::array{"CO", "MX"}}, {"cities", json::array{{{"name", "Bogotá"}}}}}},
                {"flexible_spec", json::array{{{"interests", interests}}}},
                {"publisher_platforms", json::array{"facebook", "instagram"}},
                {"device_platforms", json::array{"mobile", "desktop"}},
                {"facebook_positions", json::array{"feed", "story"}}}},
              {"issues_info",
               json::array{{{"level", "ERROR"}, {"error_summary", "Pago rechazado"}},
                           {{"level", "WARNING"}, {"error_message", "La audiencia es muy pequeña."}}}}}},
            {"account", {{"id", "act_1001"}, {"name", "Quelmar US"}, {"currency", "USD"}}},
            {"account_name", "Quelmar US"},
            {"campaign_name", "Leads — Bogotá"},
            {"ad_set_insights", insights()},
            {"daily_series", adsNinetyDays()},
            {"budget_changes", budgetChanges()},
            {"ads", children("ad", 100)},
            {"ads_last_fetched_at", "2026-12-31T10:00:00Z"},
            {"lead_form_ids", json::array{"778899001", "778899002", "778899003"}}});
    }();
    return text;
}

const std::string& adAnswer()
{
    static const std::string text = [] {
        // Three of the four previews share this body; the fourth holds a plain div without a
        // frame. The ampersand is written as an HTML entity because the address sits inside an
        // attribute.
        const std::string frame = "<iframe src=\"https://quelmar.example/preview/a1?f=1&amp;t=2\" width=\"540\"></iframe>";
        return json::serialize(json::object{
            {"connection", connection()},
            {"date_preset", "last_90d"},
            {"ad",
             {{"id", "a1"},
              {"name", "Anuncio 1"},
              {"creative",
               {{"title", "Tu casa nueva"},
                {"body", "Agenda una visita hoy."},
                {"thumbnail_url", "https://cdn.quelmar.invalid/thumb.png"},
                {"object_story_spec",
                 {{"link_data",
                   {{"link", "https://quelmar.example/oferta/1"},
                    {"description", "Casas en Chía"},
                    {"call_to_action", {{"type", "LEARN_MORE"}}}}}}}}},
              {"tracking_specs", json::array{{{"action.type", json::array{"offsite_conversion"}}, {"fb_pixel", json::array{"889900"}}}}},
              {"conversion_specs", json::array{{{"action.type", json::array{"lead"}}}}}}},
            {"account_name", "Quelmar US"},
            {"campaign_name", "Leads — Bogotá"},
            {"ad_set_name", "Conjunto 1"},
            {"insights", insights()},
            {"previews",
             {{"DESKTOP_FEED_STANDARD", {{"body", frame}}},
              {"MOBILE_FEED_STANDARD", {{"body", frame}}},
              {"INSTAGRAM_STANDARD", {{"body", frame}}},
              {"RIGHT_COLUMN_STANDARD", {{"body", "<div></div>"}}}}},
            {"daily_series", adsNinetyDays()}});
    }();
    return text;
}

template <typename Record>
Record readAnswer(const std::string& text)
{
    // The text must have an object at its top level. The parsed value is a temporary that lives
    // until fromJson has returned, so parsing, reading and freeing the tree all belong to the cost
    // of this call.
    return Record::fromJson(json::parse(text).as_object());
}

// A detail notifier that answers with the record read in its build.
template <typename Notifier, typename Record, const std::string& (*Answer)()>
class Fixed : public Notifier {
public:
    using Notifier::Notifier;
    // There is no co_await in the body, so once started it parses and reads without suspending.
    // The answer comes in as a template parameter, which lets the inherited constructors serve
    // unchanged.
    QCoro::Task<Record> build() override { co_return readAnswer<Record>(Answer()); }
};

// Times one detail page from its creation to a painted image, with a new container, scope and page
// in each pass. Callers name the first four parameters; Family comes last because it is deduced
// from the provider passed in.
template <typename Screen, typename Notifier, typename Record, const std::string& (*Answer)(), typename Family>
void firstFrame(benchmark::State& state, const Family& family)
{
    // One host window serves all passes. It is shown and its events are handled before the loop,
    // so that creating the window stays out of the figures.
    QWidget host;
    host.resize(1000, 800);
    host.show();
    QCoreApplication::processEvents();
    double buildMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new container keeps no record from the pass before, so each page has to load again.
        // The override and the screen must use the same key, here x1, or the screen would ask for
        // another family member. The key need not match the ids in the answers (c1, s1, a1), since
        // the fixed build ignores it.
        auto container = std::make_unique<qm::state::Container>(std::vector<qm::state::Override>{qm::state::overrideWith(
            family(QStringLiteral("x1")), [] { return std::make_unique<Fixed<Notifier, Record, Answer>>(QStringLiteral("x1")); })});
        auto* scope = new qm::state::ProviderScope(container.get(), &host);
        scope->resize(host.size());
        state.ResumeTiming();

        // This second clock stops before the painting, so build_ms can be set against the whole
        // time that the benchmark reports.
        const auto start = Clock::now();
        auto* page = new Screen(QStringLiteral("x1"));
        scope->setChild(page);
        scope->show();
        page->rebuildNow();  // reads the answer into the record
        // The load may finish only after the first rebuild has looked at it; a second rebuild then
        // shows the record.
        if (page->body()->shown() != qm::ads::AdsBody::Shown::content)
            page->rebuildNow();
        buildMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        QImage frame(scope->size(), QImage::Format_ARGB32_Premultiplied);
        // render paints the widgets into the image within this call, so the frame is finished
        // inside the timed part without waiting for a paint event.
        scope->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        // A page still loading or showing an error would paint a different and probably cheaper
        // frame, so its time must not pass for a result.
        if (page->body()->shown() != qm::ads::AdsBody::Shown::content)
            state.SkipWithError("the page did not show its record");

        state.PauseTiming();
        // The scope was given a bare pointer to the container, so it goes first, and the page it
        // holds with it. The events left over are then handled off the clock, before the next pass
        // begins.
        delete scope;
        container.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["build_ms"] = buildMs / double(state.iterations());
}

void BM_CampaignPageFirstFrame(benchmark::State& state)
{
    // The four arguments belong together: the notifier is the one that this provider's family
    // creates, and the record is what its build returns. A mismatched record type does not
    // compile, because build would no longer override.
    firstFrame<qm::ads::MetaCampaignDetailScreen, qm::ads::MetaCampaignDetailNotifier, qm::MetaCampaignDetail, campaignAnswer>(
        state, qm::ads::metaCampaignDetailProvider);
}
BENCHMARK(BM_CampaignPageFirstFrame)->Unit(benchmark::kMillisecond);

// The heaviest mix of the three: 100 child rows, budget changes and the daily series, with the
// targeting, issues and lead forms on top.
void BM_AdSetPageFirstFrame(benchmark::State& state)
{
    firstFrame<qm::ads::MetaAdSetDetailScreen, qm::ads::MetaAdSetDetailNotifier, qm::MetaAdSetDetail, adSetAnswer>(
        state, qm::ads::metaAdSetDetailProvider);
}
BENCHMARK(BM_AdSetPageFirstFrame)->Unit(benchmark::kMillisecond);

// Unlike the other two answers, this one has no child list and no budget changes; its bulk is the
// daily series, beside the creative and the previews.
void BM_AdPageFirstFrame(benchmark::State& state)
{
    firstFrame<qm::ads::MetaAdDetailScreen, qm::ads::MetaAdDetailNotifier, qm::MetaAdDetail, adAnswer>(state,
                                                                                                       qm::ads::metaAdDetailProvider);
}
BENCHMARK(BM_AdPageFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
