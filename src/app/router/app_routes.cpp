#include "app/router/app_routes.h"

#include "app/session_gate.h"

#include "core/router/pending_deep_link_provider.h"
#include "core/router/router_provider.h"
#include "features/ads/screens/ads_routes.h"
#include "features/auth/auth_screen.h"
#include "features/boards/screens/board_admin_routes.h"
#include "features/boards/screens/board_page_route.h"
#include "features/boards/screens/boards_screen.h"
#include "features/calendar/screens/calendar_routes.h"
#include "features/broadcast/screens/broadcast_routes.h"
#include "features/email/screens/email_thread_screen.h"
#include "features/knowledge/screens/knowledge_entries_screen.h"
#include "features/more/more_routes.h"
#include "features/vexa/screens/projects_screens.h"
#include "features/notifications/notifications_routes.h"
#include "features/cards/screens/card_routes.h"
#include "features/cards/screens/thread_chat_screen.h"
#include "features/demos/screens/book_demo_screen.h"
#include "features/settings/settings_routes.h"
#include "features/boards/screens/sales_routes.h"
#include "features/reports/screens/engineering_routes.h"
#include "features/whatsapp/screens/session_routes.h"
#include "features/whatsapp/screens/chats_routes.h"
#include "framework/state/provider_scope.h"
#include "app/shell/app_shell.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace qm {

using routing::Branch;
using routing::Route;

std::vector<Route> topLevelRoutes()
{
    // Outside the shell: "/login" (its page fades over 300 ms) and
    // "/shared/whatsapp/:token", which opens without sign-in. A verified
    // code changes the session, which rebuilds the router; its redirect then
    // leaves "/login" for "/boards".
    std::vector<Route> routes;
    Route login;
    login.path = QStringLiteral("/login");
    login.builder = [](const routing::RouterState&) -> QWidget* {
        if (QWidget* shown = SessionGate::takeFirstSignInForm())
            return shown;
        return new AuthScreen;
    };
    login.transition = routing::Transition::fade(300);
    routes.push_back(std::move(login));
    routes.push_back(sharedSessionRoute());
    return routes;
}

namespace {

// The boards list; opening a board goes to its page in the boards branch.
QWidget* boardsPage(const routing::RouterState&)
{
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* screen = new boards::BoardsScreen([page](const QString& boardId) {
        state::Container* c = *page ? state::ProviderScope::containerOf(*page) : nullptr;
        if (routing::Router* router = c ? c->read(routerProvider) : nullptr)
            router->go(boards::boardLocation(boardId));
    });
    *page = screen;
    return screen;
}

} // namespace

std::vector<Branch> shellBranches()
{
    std::vector<Branch> branches(5);
    // Branch 0: "/boards", the boards list, with the pages of one board under it.
    Route boards{QStringLiteral("/boards"), &boardsPage, {}, {}};
    boards.routes = {
        Route{QStringLiteral(":id"), &boardDetailPage, {}, {}},
    };
    boards.routes[0].routes.push_back(boardLabelsRoute());
    for (auto& route : boards::boardAdminRoutes()) boards.routes[0].routes.push_back(std::move(route));
    boards::addSalesRoutes(boards.routes.front());
    boards.routes.front().routes.push_back(calendar::boardCalendarRoute());
    boards.routes.front().routes.push_back(knowledge::knowledgeRoute());
    reports::addEngineeringRoutes(boards.routes.front());
    branches[branch::boards].routes = {boards};
    for (auto& route : cards::cardRoutes())
        branches[branch::boards].routes.push_back(std::move(route));
    std::ranges::move(demos::demoRoutes(), std::back_inserter(branches[branch::boards].routes));
    std::ranges::move(cards::threadChatRoutes(), std::back_inserter(branches[branch::boards].routes));
    branches[branch::boards].initialLocation = QStringLiteral("/boards");
    branches[branch::chats].routes = {chatsRoute()};
    branches[branch::chats].initialLocation = QStringLiteral("/chats");
    branches[branch::email].routes = {emailRoute()};
    branches[branch::email].initialLocation = QStringLiteral("/email");
    branches[branch::notifications].routes = notificationsRoutes();
    branches[branch::notifications].initialLocation = QStringLiteral("/notifications");
    branches[branch::more].routes = moreRoutes();
    std::ranges::move(whatsappSessionRoutes(), std::back_inserter(branches[branch::more].routes));
    std::ranges::move(ads::adsRoutes(), std::back_inserter(branches[branch::more].routes));
    std::ranges::move(calendar::calendarRoutes(), std::back_inserter(branches[branch::more].routes));
    branches[branch::more].routes.push_back(broadcast::broadcastRoute());
    std::ranges::move(vexa::projectRoutes(), std::back_inserter(branches[branch::more].routes));
    branches[branch::more].initialLocation = QStringLiteral("/more");
    return branches;
}

namespace {

// Applies the redirect's write to the pending deep link after the current
// task, so the redirect itself never changes state while it is asked.
void applyLater(state::Container& container, RedirectDecision decision)
{
    if (decision.pending == RedirectDecision::Pending::keep)
        return;
    QTimer::singleShot(0, container.context(), [c = &container, decision] {
        auto& pending = c->notifier(pendingDeepLinkProvider);
        if (decision.pending == RedirectDecision::Pending::store)
            pending.set(decision.stored);
        else
            pending.clear();
    });
}

} // namespace

routing::RouteConfig appRouteConfig(SessionPhase phase, state::Container& container)
{
    routing::RouteConfig config;
    config.initialLocation = QStringLiteral("/boards");
    config.redirectLimit = 5;
    config.routes = topLevelRoutes();
    routing::ShellRoute shell;
    shell.branches = shellBranches();
    shell.builder = [](routing::Router& router, QWidget* branchArea) -> QWidget* {
        return new AppShell(&router, branchArea);
    };
    shell.branchFadeMs = 200;
    config.shell = std::move(shell);
    state::Container* c = &container;
    config.redirect = [phase, c](const routing::RouterState& s) -> std::optional<QString> {
        const RedirectDecision d = decideRedirect(s, phase, c->read(pendingDeepLinkProvider));
        applyLater(*c, d);
        return d.location;
    };
    return config;
}

std::unique_ptr<routing::Router> makeAppRouter(SessionPhase phase, state::Container& container)
{
    return std::make_unique<routing::Router>(appRouteConfig(phase, container));
}

} // namespace qm
