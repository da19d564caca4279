// E-mail answers and mail cleaning: reading a page of 100 threads and an
// opened thread of 50 messages (goal: under 3 x the raw JSON parse of the
// same bytes), and cleaning a 1 MB newsletter (goal: under 50 ms).
#include "app/models/email_records.h"
#include "app/models/email_thread.h"
#include "features/email/mail_html.h"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <QString>

namespace {

std::string inboxAnswer(int threads)
{
    boost::json::array rows;
    for (int i = 0; i < threads; ++i) {
        rows.push_back(boost::json::object{
            {"id", "th-" + std::to_string(i)},
            {"subject", "Consulta sobre el pedido número " + std::to_string(i)},
            {"snippet", "Hola, quisiera saber el estado de mi pedido y la fecha estimada de entrega del producto."},
            {"message_count", 3},
            {"last_message_at", "2025-01-05T14:05:00.123Z"},
            {"address_id", "mb-ventas"},
            {"unread", i % 3 == 0},
            {"starred", i % 7 == 0},
            {"state", "inbox"},
            {"has_attachments", i % 4 == 0},
            {"attachments", boost::json::array{"factura.pdf"}},
            {"attachment_count", 1},
            {"from_name", "Cliente " + std::to_string(i)},
            {"from_email", "cliente" + std::to_string(i) + "@correo.test"},
            {"senders", boost::json::array{"Cliente", "yo"}},
            {"participants", boost::json::array{"cliente@correo.test", "ventas@acme.test"}},
            {"sent_to", boost::json::array{"ventas@acme.test"}},
            {"undelivered", false},
            {"label_ids", boost::json::array{"lbl-clientes"}},
            {"has_draft", false}});
    }
    boost::json::array labels{boost::json::object{{"id", "lbl-clientes"}, {"name", "Clientes"}, {"color", "blue"}}};
    boost::json::object answer{
        {"addresses",
         boost::json::array{boost::json::object{{"id", "mb-ventas"}, {"address", "ventas@acme.test"}, {"labels", labels}}}},
        {"selected_address_id", nullptr},
        {"threads", rows},
        {"has_more", true},
        {"unread_counts", boost::json::object{{"mb-ventas", 12}}},
        {"mailbox_threads", boost::json::object{{"mb-ventas", 140}}},
        {"drafts_count", 2}};
    return boost::json::serialize(answer);
}

std::string threadAnswer(int messages)
{
    boost::json::array list;
    for (int i = 0; i < messages; ++i) {
        std::string html = "<div style=\"font-family:Arial\"><p>Hola equipo, mensaje " + std::to_string(i) + ".</p>";
        for (int p = 0; p < 10; ++p)
            html += "<p>Seguimos con el pedido; confirmamos fechas, precios y <a href=\"https://acme.test\">condiciones</a>.</p>";
        html += "<img src=\"https://cdn.test/logo.png\" alt=\"Logo\"></div>";
        list.push_back(boost::json::object{
            {"id", "m" + std::to_string(i)},
            {"direction", i % 2 ? "outbound" : "inbound"},
            {"from", "Laura Pérez <laura@cliente.test>"},
            {"from_name", "Laura Pérez"},
            {"from_email", "laura@cliente.test"},
            {"to", boost::json::array{"ventas@acme.test"}},
            {"cc", boost::json::array{}},
            {"body_html", html},
            {"body_text", nullptr},
            {"sent_at", "2025-01-05T14:05:00Z"},
            {"attachments", boost::json::array{boost::json::object{
                                {"filename", "logo.png"}, {"size", 1234}, {"id", "a1"}, {"content_type", "image/png"},
                                {"url", "https://acme.test/email/attachments/a1"}}}},
            {"delivery_notice", false},
            {"delivery", boost::json::array{boost::json::object{{"to", "laura@cliente.test"}, {"status", "delivered"}}}}});
    }
    boost::json::object address{{"id", "mb-ventas"}, {"address", "ventas@acme.test"}};
    boost::json::object answer{{"id", "th-1"},         {"subject", "Propuesta"}, {"state", "inbox"},
                               {"starred", false},     {"address", address},     {"addresses", boost::json::array{address}},
                               {"messages", list},     {"label_ids", boost::json::array{}},
                               {"labels", boost::json::array{}}, {"drafts", boost::json::array{}}};
    return boost::json::serialize(answer);
}

QString newsletter(qsizetype bytes)
{
    QString html = QStringLiteral("<style>body{background:url(https://news.test/bg.png)}</style><table width=\"100%\"><tbody>");
    int i = 0;
    while (html.size() < bytes) {
        html += QStringLiteral("<tr><td style=\"padding:8px;background-image:url(https://news.test/c%1.png)\">"
                               "<h2>Novedad %1</h2><img src=\"https://news.test/img/%1.jpg\" alt=\"Foto %1\" "
                               "srcset=\"https://news.test/img/%1@2x.jpg 2x\"><p>Conoce las novedades de este mes en "
                               "nuestro catálogo, con <b>precios</b> especiales y <a href=\"https://news.test/item/%1\" "
                               "onclick=\"track(%1)\">envío gratis</a>.</p></td></tr>")
                    .arg(++i);
    }
    return html + QStringLiteral("</tbody></table><img src=\"https://news.test/open.gif\" width=\"1\" height=\"1\">");
}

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

} // namespace
