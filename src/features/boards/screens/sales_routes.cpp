#include "features/boards/screens/sales_routes.h"

#include "features/boards/screens/agenda_screen.h"
#include "features/boards/screens/informe_screen.h"
#include "features/boards/screens/recorrido_screen.h"
#include "features/boards/screens/tiempos_screen.h"

namespace qm::boards {

namespace {

// A sales page of the board in the path; it navigates through its own
// container's router.
template <typename Make>
routing::Route salesRoute(const char* path, Make make)
{
    routing::Route route;
    route.path = QString::fromLatin1(path);
    route.builder = [make](const routing::RouterState& state) -> QWidget* {
        return make(state, state.pathParam(QStringLiteral("id")));
    };
    return route;
}

} // namespace

void addSalesRoutes(routing::Route& boardRoute)
{
    boardRoute.routes.push_back(salesRoute("agenda", [](const routing::RouterState&, QString id) {
        return new AgendaScreen(std::move(id), SalesNavigation{});
    }));
    boardRoute.routes.push_back(salesRoute("informe", [](const routing::RouterState& s, QString id) {
        return new InformeScreen(std::move(id), s.query(QStringLiteral("periodo")), SalesNavigation{});
    }));
    boardRoute.routes.push_back(salesRoute("tiempos", [](const routing::RouterState&, QString id) {
        return new TiemposScreen(std::move(id), SalesNavigation{});
    }));
    boardRoute.routes.push_back(salesRoute("recorrido", [](const routing::RouterState&, QString id) {
        return new RecorridoScreen(std::move(id), SalesNavigation{});
    }));
}

} // namespace qm::boards
