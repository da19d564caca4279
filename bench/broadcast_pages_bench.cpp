// The broadcast pages offscreen, from a held value to the first painted
// frame: the lists page with 100 lists, a list's page with 20 runs and 300
// members, and a run's page with 250 recipients (200 shown). Each should
// open within one frame (16 ms).
#include "offscreen_main.h"
#include "page_first_frame.h"

#include "features/broadcast/api/broadcast_api.h"
#include "features/broadcast/screens/bulk_send_run_screen.h"
#include "features/broadcast/screens/chat_list_detail_screen.h"
#include "features/broadcast/screens/chat_lists_screen.h"
#include "features/cards/state/card_detail_notifier.h"
#include "framework/state/provider_scope.h"

#include <QCoreApplication>
#include <QImage>

#include <boost/json.hpp>

#include <functional>
#include <string>

namespace {

namespace json = boost::json;
using namespace qm;

// Built as records, without JSON. Row i has 10 * i members and i % 3 runs, so the rows run from an
// empty list with no runs up to 990 members.
QList<ChatList> manyLists()
{
    QList<ChatList> out;
    for (int i = 0; i < 100; ++i) {
        ChatList l;
        l.id = QStringLiteral("cl%1").arg(i);
        l.name = QStringLiteral("Lista de clientes número %1").arg(i);
        // Every fourth list, starting with the first, is dynamic, which gives 25 of the 100. The
        // line below tests the same remainder, so kind and isStatic always agree.
        l.kind = i % 4 ? QStringLiteral("static") : QStringLiteral("dynamic");
        l.isStatic = i % 4 != 0;
        l.membersCount = 10 * i;
        l.runsCount = i % 3;
        out << l;
    }
    return out;
}

// Goes through JSON and ChatListDetail::fromJson, so the page gets a record made by the same
// reader as a body in that shape.
ChatListDetail bigList()
{
    json::array members, runs;
    // Adding i to 1000000 keeps the last part at seven digits, so all phone numbers have equal
    // length and differ from row to row.
    for (int i = 0; i < 300; ++i)
        members.push_back(json::object{{"id", "m" + std::to_string(i)},
                                       {"name", "Cliente " + std::to_string(i)},
                                       {"phone", "+57300" + std::to_string(1000000 + i)}});
    // Only run 0 is "running", because 0 tests as false; the other 19 are "finished".
    for (int i = 0; i < 20; ++i)
        runs.push_back(json::object{{"id", i}, {"state", i ? "finished" : "running"}, {"total", 300}, {"sent", 280},
                                    {"started_at", "2026-01-02T10:00:00Z"}, {"finished_at", "2026-01-02T12:00:00Z"}});
    json::object o{{"id", "cl1"}, {"name", "Clientes VIP"}, {"description", "Plan empresarial"}, {"kind", "static"},
                   {"static", true}, {"members", members}, {"runs", runs}};
    return ChatListDetail::fromJson(o);
}

BulkSendRunDetail bigRun()
{
    json::array targets;
    // Every ninth recipient (0, 9, 18 and so on) is failed and carries an error text; the others
    // have a null error. Both branches are wrapped in json::value because the conditional operator
    // needs one common type.
    for (int i = 0; i < 250; ++i)
        targets.push_back(json::object{{"jid", "57300" + std::to_string(1000000 + i) + "@s.whatsapp.net"},
                                       {"name", "Cliente " + std::to_string(i)},
                                       {"status", i % 9 ? "sent" : "failed"},
                                       {"error", i % 9 ? json::value(nullptr) : json::value("Número no válido")},
                                       {"sent_at", "2026-01-02T10:00:00Z"}});
    // The counts are fixed figures, not computed from the targets: 200 sent, 20 failed and 30
    // pending make up the total of 250.
    json::object o{{"id", 7}, {"state", "running"}, {"total", 250}, {"sent", 200}, {"failed", 20}, {"pending", 30},
                   {"started_at", "2026-01-02T10:00:00Z"}, {"targets", targets}};
    return BulkSendRunDetail::fromJson(o);
}

// From a new page to its first painted frame, with its value already held.
void firstFrame(benchmark::State& state, const std::function<state::ConsumerWidget*()>& make)
{
    // Must name the same list and run as the screens built below. With another id a page would ask
    // for a provider that has no value held here.
    const broadcast::BulkSendRunKey key{QStringLiteral("cl1"), QStringLiteral("7")};
    // All three values are supplied whichever page is measured, so the three benchmarks share one
    // setup. They are built before measureFirstFrames is called.
    state::Container c({state::overrideWithValue(cards::chatListsProvider, manyLists()),
                        state::overrideWithValue(broadcast::chatListDetailProvider(QStringLiteral("cl1")), bigList()),
                        state::overrideWithValue(broadcast::bulkSendRunProvider(key), bigRun())});
    bench::measureFirstFrames(state, c, make);
}

void BM_ChatListsPageFirstFrame(benchmark::State& state)
{
    firstFrame(state, [] { return new broadcast::ChatListsScreen({}); });
}
BENCHMARK(BM_ChatListsPageFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ChatListPageFirstFrame(benchmark::State& state)
{
    firstFrame(state, [] { return new broadcast::ChatListDetailScreen(QStringLiteral("cl1"), {}); });
}
BENCHMARK(BM_ChatListPageFirstFrame)->Unit(benchmark::kMillisecond);

void BM_BulkSendRunPageFirstFrame(benchmark::State& state)
{
    firstFrame(state, [] { return new broadcast::BulkSendRunScreen(QStringLiteral("cl1"), QStringLiteral("7")); });
}
BENCHMARK(BM_BulkSendRunPageFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

// The BENCHMARK macros register their functions during static initialisation, so main does not
// name them.
int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
