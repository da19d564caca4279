// E-mail answers and mail cleaning: reading a page of 100 threads and an
// opened thread of 50 messages (goal: under 3 x the raw JSON parse of the
// same bytes), and cleaning a 1 MB newsletter (goal: under 2.5 x libxml2's
// plain parse of the same bytes, BM_Libxml2ParseNewsletter).
#include "core/models/email_records.h"
#include "core/models/email_thread.h"
#include "features/email/mail_html.h"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <QString>

#include <libxml/HTMLparser.h>

#include "email_answers.h"

namespace {

using namespace qm::bench;

void BM_InboxRawJson(benchmark::State& state)
{
    const std::string bytes = inboxAnswer(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(boost::json::parse(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_InboxRawJson)->Unit(benchmark::kMicrosecond);

void BM_InboxRead(benchmark::State& state)
{
    const std::string bytes = inboxAnswer(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::EmailInbox::fromJson(boost::json::parse(bytes).as_object()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_InboxRead)->Unit(benchmark::kMicrosecond);

void BM_ThreadRawJson(benchmark::State& state)
{
    const std::string bytes = threadAnswer(50);
    for (auto _ : state)
        benchmark::DoNotOptimize(boost::json::parse(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ThreadRawJson)->Unit(benchmark::kMicrosecond);

// Without "remote_images" in the answer, each message's HTML is searched for
// remote images too.
void BM_ThreadRead(benchmark::State& state)
{
    const std::string bytes = threadAnswer(50);
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::EmailThread::fromJson(boost::json::parse(bytes).as_object()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ThreadRead)->Unit(benchmark::kMicrosecond);

void BM_CleanNewsletter(benchmark::State& state)
{
    const QString html = newsletter(qsizetype(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::safeEmailHtml(html));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.toUtf8().size()));
}
BENCHMARK(BM_CleanNewsletter)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The partner of the cleaning: libxml2 reads the same newsletter's bytes into
// its own tree and frees it, with the options the cleaner parses with.
void BM_Libxml2ParseNewsletter(benchmark::State& state)
{
    const QByteArray html = newsletter(qsizetype(state.range(0))).toUtf8();
    for (auto _ : state) {
        htmlDocPtr doc = htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8",
                                        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                            HTML_PARSE_NONET | HTML_PARSE_NODEFDTD | HTML_PARSE_NOIMPLIED |
                                            XML_PARSE_HUGE);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.size()));
}
BENCHMARK(BM_Libxml2ParseNewsletter)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
