#include "features/more/more_routes.h"

#include "app/router/page_navigation.h"
#include "features/more/screens/more_screen.h"
#include "features/settings/settings_routes.h"

namespace qm {

std::vector<routing::Route> moreRoutes()
{
    std::vector<routing::Route> routes{pushingRoute<MoreScreen>(QStringLiteral("/more"))};
    for (routing::Route& route : settingsRoutes())
        routes.push_back(std::move(route));
    return routes;
}

} // namespace qm
