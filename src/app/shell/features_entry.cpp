// The signed-in screens' library: its shell branches (the route table of
// the signed-in app), its shell and the other pieces the rest of the app
// takes from it (core/features_library.h).
#include "core/features_library.h"

#include "app/router/app_routes.h"
#include "app/shell/app_shell.h"
#include "core/router/router_provider.h"
#include "features/ads/screens/ads_routes.h"
#include "features/boards/screens/board_admin_routes.h"
#include "features/boards/screens/board_page_route.h"
#include "features/boards/screens/boards_screen.h"
#include "features/boards/screens/sales_routes.h"
#include "features/broadcast/screens/broadcast_routes.h"
#include "features/calendar/screens/calendar_routes.h"
#include "features/cards/screens/card_routes.h"
#include "features/cards/screens/thread_chat_screen.h"
#include "features/demos/screens/book_demo_screen.h"
#include "features/email/screens/email_thread_screen.h"
#include "features/knowledge/screens/knowledge_entries_screen.h"
#include "features/more/more_routes.h"
#include "features/notifications/notifications_routes.h"
#include "features/reports/screens/engineering_routes.h"
#include "features/settings/settings_routes.h"
#include "features/vexa/screens/projects_screens.h"
#include "features/whatsapp/screens/chats_routes.h"
#include "features/whatsapp/screens/session_routes.h"
#include "features/whatsapp/state/whatsapp_disk_cache.h"
#include "framework/state/provider_scope.h"

#include <QPointer>

#include <algorithm>
#include <iterator>

namespace qm {

using routing::Branch;
using routing::Route;

namespace {

// The boards list; opening a board goes to its page in the boards branch.
QWidget* boardsPage(const routing::RouterState&)
{
    // The callback is built before the screen exists, so it shares a pointer that is filled in
    // afterwards. As a QPointer it becomes null when the screen is destroyed, and the callback
    // then does nothing.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* screen = new boards::BoardsScreen([page](const QString& boardId) {
        // The container is looked up when a board is opened, not when the page is built.
        state::Container* c = *page ? state::ProviderScope::containerOf(*page) : nullptr;
        // Reading the provider at this moment gives the current router; one kept from the page's
        // construction could have been replaced by a session change.
        if (routing::Router* router = c ? c->read(routerProvider) : nullptr)
            router->go(boards::boardLocation(boardId));
    });
    *page = screen;
    return screen;
}

} // namespace

std::vector<Branch> shellBranches()
{
    // The branch constants 0 to 4 index this vector directly, so its size has to grow along with
    // them.
    std::vector<Branch> branches(5);
    // Branch 0: "/boards", the boards list, with the pages of one board under it.
    Route boards{QStringLiteral("/boards"), &boardsPage, {}, {}};
    // The ":id" route becomes routes[0], which is also routes.front(); the additions below rely on
    // it being there and nest their pages under a single board.
    boards.routes = {
        Route{QStringLiteral(":id"), &boardDetailPage, {}, {}},
    };
    boards.routes[0].routes.push_back(boardLabelsRoute());
    for (auto& route : boards::boardAdminRoutes()) boards.routes[0].routes.push_back(std::move(route));
    boards::addSalesRoutes(boards.routes.front());
    boards.routes.front().routes.push_back(calendar::boardCalendarRoute());
    boards.routes.front().routes.push_back(knowledge::knowledgeRoute());
    reports::addEngineeringRoutes(boards.routes.front());
    // This copies the finished tree. Anything added to the local boards route after this line
    // would not reach the branch.
    branches[branch::boards].routes = {boards};
    // These routes are siblings of "/boards" in the same branch, not children of ":id", so they do
    // not extend a board's path.
    for (auto& route : cards::cardRoutes())
        branches[branch::boards].routes.push_back(std::move(route));
    std::ranges::move(demos::demoRoutes(), std::back_inserter(branches[branch::boards].routes));
    std::ranges::move(cards::threadChatRoutes(), std::back_inserter(branches[branch::boards].routes));
    // The initial location has to name a route of its own branch; here it is the list route built
    // above.
    branches[branch::boards].initialLocation = QStringLiteral("/boards");
    branches[branch::chats].routes = {chatsRoute()};
    branches[branch::chats].initialLocation = QStringLiteral("/chats");
    branches[branch::email].routes = {emailRoute()};
    branches[branch::email].initialLocation = QStringLiteral("/email");
    branches[branch::notifications].routes = notificationsRoutes();
    branches[branch::notifications].initialLocation = QStringLiteral("/notifications");
    // This assignment replaces the whole list, so it has to come before the appends that follow.
    branches[branch::more].routes = moreRoutes();
    std::ranges::move(whatsappSessionRoutes(), std::back_inserter(branches[branch::more].routes));
    std::ranges::move(ads::adsRoutes(), std::back_inserter(branches[branch::more].routes));
    std::ranges::move(calendar::calendarRoutes(), std::back_inserter(branches[branch::more].routes));
    branches[branch::more].routes.push_back(broadcast::broadcastRoute());
    std::ranges::move(vexa::projectRoutes(), std::back_inserter(branches[branch::more].routes));
    branches[branch::more].initialLocation = QStringLiteral("/more");
    // The position in the result is the branch number, the same one that the shell's tabs pass to
    // the router.
    return branches;
}

namespace {

// The entries are matched to the struct's members by position, so their order must follow its
// declaration. The lambdas capture nothing and hold no state between calls.
const SignedInFeatures features{
    &shellBranches,
    [](routing::Router& router, QWidget* branchArea) -> QWidget* { return new AppShell(&router, branchArea); },
    [](const routing::RouterState& state) -> QWidget* { return sharedSessionRoute().builder(state); },
    [] { return WhatsappDiskCache::clear(); },
};

} // namespace

} // namespace qm

// C linkage keeps the exported name free of C++ mangling, so it can be found by this plain name.
// The function stands outside the namespace and returns a pointer to a static object, which the
// caller must not delete.
extern "C" const qm::SignedInFeatures* quelmar_features_entry()
{
    return &qm::features;
}
