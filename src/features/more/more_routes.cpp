#include "features/more/more_routes.h"

#include "app/router/page_navigation.h"
#include "features/more/screens/more_screen.h"

namespace qm {

std::vector<routing::Route> moreRoutes()
{
    return {pushingRoute<MoreScreen>(QStringLiteral("/more"))};
}

} // namespace qm
