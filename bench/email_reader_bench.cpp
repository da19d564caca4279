// The thread reader, offscreen: a 50-message thread with HTML bodies from the
// server's answer to the first painted frame (goal: under 200 ms). Long
// threads fold to their first and last two messages, and only expanded
// messages render a body, so the work does not grow with the thread.
#include "email_answers.h"
#include "offscreen_main.h"

#include "core/api_client.h"
#include "core/api_providers.h"
#include "features/email/screens/email_thread_screen.h"
#include "features/email/state/email_providers.h"
#include "framework/state/provider_scope.h"

#include <QImage>

namespace {

void BM_OpenThreadToFirstFrame(benchmark::State& state)
{
    const std::string answer = qm::bench::threadAnswer(int(state.range(0)));
    qm::ApiClientOptions options;
    options.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:9"));
    qm::ApiClient client(options);
    for (auto _ : state) {
        const qm::EmailThread thread = qm::EmailThread::fromJson(boost::json::parse(answer).as_object());
        qm::state::Container container({
            qm::state::overrideWithValue(qm::apiClientProvider, &client),
            qm::state::overrideWithValue(qm::emailThreadProvider(thread.id), thread),
        });
        qm::state::ProviderScope scope(&container);
        auto* screen = new qm::EmailThreadScreen(thread.id);
        scope.setChild(screen);
        scope.resize(900, 700);
        screen->rebuildNow();
        QImage frame(scope.size(), QImage::Format_ARGB32_Premultiplied);
        scope.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_OpenThreadToFirstFrame)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
