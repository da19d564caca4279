/*
 * Gathers the "/more" page and the settings routes into one list, "/more" first.
 */
#include "features/more/more_routes.h"

#include "shared/navigation/page_navigation.h"
#include "features/more/screens/more_screen.h"
#include "features/settings/settings_routes.h"

namespace qm {

std::vector<routing::Route> moreRoutes()
{
    routing::Route more;
    more.path = QStringLiteral("/more");
    more.builder = [](const routing::RouterState&) -> QWidget* {
        // MoreScreen needs its callbacks before it exists, so they share this empty slot, which is
        // filled right after construction. The QPointer turns null once the page is destroyed.
        auto page = std::make_shared<QPointer<QWidget>>();
        const auto slot = [page]() -> const QWidget* { return *page; };
        auto* screen = new MoreScreen(pusherFor(slot), openableFor(slot));
        *page = screen;
        return screen;
    };
    std::vector<routing::Route> routes{more};
    for (routing::Route& route : settingsRoutes())
        routes.push_back(std::move(route));
    return routes;
}

} // namespace qm
