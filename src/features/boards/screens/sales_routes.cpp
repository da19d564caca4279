/*
 * Registers the four sales pages as child routes of a board's route. Each route's builder reads
 * the board id from the path, makes the screen and gives it a navigation that works through the
 * app's router. The navigation has to exist before the screen does, so the two are joined by a
 * shared pointer that the builder fills in last.
 */
#include "features/boards/screens/sales_routes.h"

#include "app/api_path.h"
#include "app/router/router_provider.h"
#include "features/boards/screens/agenda_screen.h"
#include "features/boards/screens/informe_screen.h"
#include "features/boards/screens/recorrido_screen.h"
#include "features/boards/screens/tiempos_screen.h"
#include "framework/routing/router.h"
#include "framework/state/provider_scope.h"

#include <QPointer>

#include <memory>

namespace qm::boards {

namespace {

// The navigation of a routed sales page, through the router of the page's
// root container (found once the page exists): back pops the page, or goes
// to the board when there is nothing to pop.
SalesNavigation routedNavigation(std::shared_ptr<QPointer<QWidget>> page, QString boardId)
{
    // Looked up on each call, because the page pointer is still empty while the navigation is
    // being built. A page that is not set yet or already deleted gives null, and then push and
    // back do nothing.
    const auto router = [page]() -> routing::Router* {
        state::Container* c = *page ? state::ProviderScope::containerOf(*page) : nullptr;
        return c ? c->read(routerProvider) : nullptr;
    };
    SalesNavigation navigation;
    navigation.push = [router](const QString& location) {
        if (routing::Router* r = router())
            r->push(location);
    };
    navigation.back = [router, boardId] {
        if (routing::Router* r = router()) {
            if (r->canPop())
                r->pop();
            else
                r->go(apiPath("/boards/", boardId));
        }
    };
    return navigation;
}

template <typename Make>
routing::Route salesRoute(const char* path, Make make)
{
    routing::Route route;
    route.path = QString::fromLatin1(path);
    route.builder = [make](const routing::RouterState& state) -> QWidget* {
        const QString boardId = state.pathParam(QStringLiteral("id"));
        // The screen takes its navigation in the constructor, while the navigation needs the
        // screen to find the router. This shared pointer breaks the circle: it is handed over
        // empty and filled once make returns. Being a QPointer inside, it goes back to null when
        // the screen is deleted.
        auto page = std::make_shared<QPointer<QWidget>>();
        QWidget* screen = make(state, boardId, routedNavigation(page, boardId));
        *page = screen;
        return screen;
    };
    return route;
}

} // namespace

void addSalesRoutes(routing::Route& boardRoute)
{
    boardRoute.routes.push_back(salesRoute("agenda", [](const routing::RouterState&, QString id, SalesNavigation nav) {
        return new AgendaScreen(std::move(id), std::move(nav));
    }));
    boardRoute.routes.push_back(salesRoute("informe", [](const routing::RouterState& s, QString id, SalesNavigation nav) {
        return new InformeScreen(std::move(id), s.query(QStringLiteral("periodo")), std::move(nav));
    }));
    boardRoute.routes.push_back(salesRoute("tiempos", [](const routing::RouterState&, QString id, SalesNavigation nav) {
        return new TiemposScreen(std::move(id), std::move(nav));
    }));
    boardRoute.routes.push_back(salesRoute("recorrido", [](const routing::RouterState&, QString id, SalesNavigation nav) {
        return new RecorridoScreen(std::move(id), std::move(nav));
    }));
}

} // namespace qm::boards
