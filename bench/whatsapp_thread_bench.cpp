// One chat page of 5,000 raw items (texts with edits, reactions and
// revocations mixed in): the JSON parse and record reading, against folding it.
#include "core/models/whatsapp_message.h"
#include "features/whatsapp/state/message_folding.h"
#include "features/whatsapp/state/messages_provider.h"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

namespace {

namespace json = boost::json;

// The branches are tested in order, so a number that fits several takes the first: 99 fits both
// the edit and the revocation rule and becomes an edit, which leaves one revocation per hundred
// items, at 49, 149 and so on. Edits, revocations and reactions point three items back, as 13 does
// to 10.
std::string rawPage(int count)
{
    json::array items;
    for (int i = 0; i < count; ++i) {
        const std::string id = "wamid." + std::to_string(i);
        json::object o{{"messageId", id}, {"chatId", "573001234567@s.whatsapp.net"},
                       {"fromJid", "573001234567@s.whatsapp.net"}, {"fromMe", i % 3 == 0},
                       {"timestamp", 1'700'000'000 + i}, {"status", "READ"}};
        const std::string target = "wamid." + std::to_string(std::max(0, i - 3));
        if (i % 20 == 19) {
            o["content"] = json::object{{"protocolMessage", json::object{{"type", "MESSAGE_EDIT"}, {"key", {{"id", target}}},
                                                                        {"editedMessage", {{"conversation", "corregido"}}}}}};
        } else if (i % 50 == 49) {
            o["content"] = json::object{{"protocolMessage", json::object{{"type", "REVOKE"}, {"key", {{"id", target}}}}}};
        } else if (i % 7 == 6) {
            o["content"] = json::object{{"reactionMessage", json::object{{"text", "👍"}, {"key", {{"id", target}}}}}};
        } else {
            o["content"] = json::object{{"conversation", "¿Tienen disponibilidad mañana a las 3 pm?"}};
        }
        items.push_back(std::move(o));
    }
    return json::serialize(items);
}

void BM_ParseRawPage5000(benchmark::State& state)
{
    const std::string text = rawPage(5000);
    for (auto _ : state) {
        // v owns the array that parseMessagePage reads, so it is a named local that outlives the
        // call.
        const json::value v = json::parse(text);
        benchmark::DoNotOptimize(qm::parseMessagePage(v.as_array()));
    }
}
BENCHMARK(BM_ParseRawPage5000)->Unit(benchmark::kMillisecond);

void BM_FoldPage5000(benchmark::State& state)
{
    // Parsing and record reading happen before the loop, so that only the fold is timed.
    const json::value v = json::parse(rawPage(5000));
    const QList<qm::WhatsappMessage> messages = qm::parseMessagePage(v.as_array());
    // Item 10 is a plain text that the reaction at 13 points to, so the fold also meets a reaction
    // to a hidden message.
    const QSet<QString> hidden{QStringLiteral("wamid.10")};
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::foldMessages(messages, hidden));
}
BENCHMARK(BM_FoldPage5000)->Unit(benchmark::kMillisecond);

} // namespace
