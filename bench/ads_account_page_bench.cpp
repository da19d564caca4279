// The Meta ad account page of an account with 90 days of daily insights (six
// metrics a day) and 200 campaigns, offscreen: from the answer's text to the
// record and to the first painted frame of the page, beside the raw JSON parse
// of the same text (counter "x_parse"; the goal is under 2). The page is fed
// through its provider, as in the app: a container whose API client answers
// from memory is too much machinery here, so the provider's family member is
// given the record once it is read.
#include "ads_answers.h"
#include "offscreen_main.h"

#include "core/api_providers.h"
#include "features/ads/screens/meta_account_screens.h"
#include "framework/state/provider_scope.h"

#include <QImage>

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace json = boost::json;

const std::string& accountAnswer()
{
    static const std::string text = [] {
        json::array days = adsNinetyDays(), campaigns;
        for (int i = 0; i < 200; ++i)
            campaigns.push_back({{"id", "23850" + std::to_string(100000 + i)},
                                 {"name", "Campaña " + std::to_string(i) + " — Bogotá"},
                                 {"status", "ACTIVE"},
                                 {"effective_status", i % 4 ? "ACTIVE" : "PAUSED"},
                                 {"objective", i % 2 ? "OUTCOME_LEADS" : "LINK_CLICKS"},
                                 {"daily_budget", "5000"},
                                 {"start_time", "2026-09-01T00:00:00-0500"},
                                 {"insights",
                                  {{"spend", 120.5 + i}, {"clicks", 300 + i}, {"impressions", 12000 + i}, {"account_currency", "USD"}}},
                                 {"fetched_at", "2026-12-31T10:00:00Z"}});
        json::object answer{
            {"connection",
             {{"active_id", "mc_1"},
              {"accessible", json::array{{{"id", "mc_1"}, {"label", "Quelmar Business"}, {"is_owner", true}},
                                         {{"id", "mc_2"}, {"label", "Agencia Norte"}, {"is_owner", false}}}}}},
            {"date_preset", "last_90d"},
            {"account",
             {{"id", "act_1001"}, {"name", "Quelmar US"}, {"currency", "USD"}, {"account_status", 1}, {"business_name", "Quelmar Inc."}}},
            {"account_insights",
             {{"spend", "12345.67"}, {"impressions", "987654"}, {"clicks", "23456"}, {"ctr", "2.37"}, {"cpc", "0.53"}, {"reach", "654321"}}},
            {"account_insight_fetched_at", "2026-12-31T10:00:00Z"},
            {"daily_series", std::move(days)},
            {"campaigns", std::move(campaigns)},
            {"campaigns_last_fetched_at", "2026-12-31T10:00:00Z"}};
        return json::serialize(answer);
    }();
    return text;
}

double medianMs(const std::function<void()>& run)
{
    std::vector<double> runs;
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        run();
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

double parseMs()
{
    static const double ms = medianMs([] { benchmark::DoNotOptimize(json::parse(accountAnswer())); });
    return ms;
}

// As the page's provider reads it: the record keeps the parsed answer.
qm::MetaAdAccountDetail readAccount()
{
    return qm::readAdsAnswer<qm::MetaAdAccountDetail>(json::parse(accountAnswer()));
}

void BM_ParseAccountAnswer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(accountAnswer()));
}
BENCHMARK(BM_ParseAccountAnswer)->Unit(benchmark::kMillisecond);

void BM_ReadAccountRecord(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(readAccount());
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    state.counters["x_parse"] = total / double(state.iterations()) / parseMs();
}
BENCHMARK(BM_ReadAccountRecord)->Unit(benchmark::kMillisecond);

// A detail notifier that answers with the record read in its build.
class FixedAccount : public qm::ads::MetaAdAccountDetailNotifier {
public:
    using MetaAdAccountDetailNotifier::MetaAdAccountDetailNotifier;
    QCoro::Task<qm::MetaAdAccountDetail> build() override { co_return readAccount(); }
};

void BM_AccountPageFirstFrame(benchmark::State& state)
{
    QWidget host;
    host.resize(1000, 800);
    host.show();
    QCoreApplication::processEvents();
    double total = 0, buildMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto container = std::make_unique<qm::state::Container>(std::vector<qm::state::Override>{
            qm::state::overrideWith(qm::ads::metaAdAccountDetailProvider("act_1001"),
                                    [] { return std::make_unique<FixedAccount>(QStringLiteral("act_1001")); })});
        auto* scope = new qm::state::ProviderScope(container.get(), &host);
        scope->resize(host.size());
        state.ResumeTiming();

        const auto start = Clock::now();
        auto* page = new qm::ads::MetaAdAccountDetailScreen(QStringLiteral("act_1001"));
        scope->setChild(page);
        scope->show();
        page->rebuildNow();  // reads the answer into the record
        if (page->body()->shown() != qm::ads::AdsBody::Shown::content)
            page->rebuildNow();  // the record's content, when the load ended after the first look
        const auto built = Clock::now();
        QImage frame(scope->size(), QImage::Format_ARGB32_Premultiplied);
        scope->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        buildMs += std::chrono::duration<double, std::milli>(built - start).count();
        if (page->body()->shown() != qm::ads::AdsBody::Shown::content)
            state.SkipWithError("the page did not show its record");

        state.PauseTiming();
        delete scope;
        container.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["parse_ms"] = parseMs();
    state.counters["x_parse"] = total / double(state.iterations()) / parseMs();
    state.counters["build_ms"] = buildMs / double(state.iterations());
}
BENCHMARK(BM_AccountPageFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
