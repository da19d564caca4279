// The projects pages offscreen, from held values to the first painted frame:
// the list's first page of 25 projects and a project with 12 linked chats.
// Each should open within one frame (16 ms).
#include "offscreen_main.h"
#include "page_first_frame.h"

#include "features/vexa/screens/projects_screens.h"
#include "features/vexa/state/projects_provider.h"

#include <functional>

namespace {

using namespace qm;
using namespace qm::vexa;

// The index alone decides the fields, so runs compare like with like. Optional fields are left out
// on purpose-made steps: 0, 3, 6 have no city and even indexes no nit, while 7 has both, its nit
// being 900.107.456-7.
VexaProject project(int i)
{
    VexaProject p;
    p.id = QString::number(i);
    p.name = QStringLiteral("Proyecto Residencial Altos del Río %1").arg(i);
    if (i % 3)
        p.city = QStringLiteral("Medellín");
    if (i % 2)
        p.nit = QStringLiteral("900.%1.456-7").arg(100 + i);
    p.canManageChats = true;
    return p;
}

// The first page as the server would give it, without a server.
class HeldProjects : public ProjectsNotifier {
public:
    QCoro::Task<QList<VexaProject>> build() override
    {
        QList<VexaProject> out;
        for (int i = 0; i < 25; ++i)
            out << project(i);
        // Nothing is awaited above, so the body runs to its end without suspending and no waiting
        // enters the measured time.
        co_return out;
    }
};

// Stands in for the chats of project 7; that id must match the provider key and the screen's id in
// the detail benchmark.
class HeldChats : public ProjectChatsNotifier {
public:
    HeldChats() : ProjectChatsNotifier(QStringLiteral("7")) {}
    QCoro::Task<QList<ProjectChat>> build() override
    {
        QList<ProjectChat> out;
        for (int i = 0; i < 12; ++i) {
            ProjectChat c;
            c.id = QString::number(i);
            c.sessionId = i % 2 ? QStringLiteral("acme-ventas") : QStringLiteral("acme-soporte");
            c.chatJid = QStringLiteral("5730100%1@s.whatsapp.net").arg(10000 + i);
            // Chats 0, 4 and 8 stay without a name, so the list mixes 9 named rows with 3 unnamed
            // ones.
            if (i % 4)
                c.chatName = QStringLiteral("Cliente interesado %1").arg(i);
            out << c;
        }
        co_return out;
    }
};

void firstFrame(benchmark::State& state, std::vector<state::Override> overrides,
                const std::function<state::ConsumerWidget*()>& make,
                const std::function<int(state::ConsumerWidget*)>& shown)
{
    // One container serves all iterations, and it outlives the scope that points to it, which is
    // gone when the measuring call returns.
    state::Container c(std::move(overrides));
    bench::measureFirstFrames(state, c, make, shown);
}

void BM_ProjectsPageFirstFrame(benchmark::State& state)
{
    // The cast holds because the factory beside it makes that very type. A count of 0 makes the
    // loop rebuild the page once before painting.
    firstFrame(state, {state::overrideWith(projectsProvider, [] { return std::make_unique<HeldProjects>(); })},
               [] { return new ProjectsScreen; },
               [](state::ConsumerWidget* p) { return int(static_cast<ProjectsScreen*>(p)->shownRows().size()); });
}
BENCHMARK(BM_ProjectsPageFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ProjectDetailPageFirstFrame(benchmark::State& state)
{
    // Both overrides are keyed by the id the screen is given; with another id they would not apply
    // to it.
    firstFrame(state,
               {state::overrideWith(projectDetailProvider(QStringLiteral("7")),
                                    [](state::Ref) -> QCoro::Task<VexaProject> { co_return project(7); }),
                state::overrideWith(projectChatsProvider(QStringLiteral("7")),
                                    [] { return std::make_unique<HeldChats>(); })},
               [] { return new ProjectDetailScreen(QStringLiteral("7")); },
               [](state::ConsumerWidget* p) { return int(static_cast<ProjectDetailScreen*>(p)->shownChats().size()); });
}
BENCHMARK(BM_ProjectDetailPageFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The BENCHMARK lines have registered both cases before main starts.
    return runOffscreenBenchmarks(argc, argv);
}
