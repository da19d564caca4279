#include "features/whatsapp/screens/session_routes.h"

#include "shared/navigation/page_navigation.h"
#include "features/whatsapp/screens/session_detail_screen.h"
#include "features/whatsapp/screens/session_list_screen.h"
#include "features/whatsapp/screens/shared_session_screen.h"

namespace qm {

std::vector<routing::Route> whatsappSessionRoutes()
{
    routing::Route lines = pushingRoute<SessionsScreen>(QStringLiteral("/whatsapp/sessions"));
    routing::Route line;
    line.path = QStringLiteral(":id");
    line.builder = [](const routing::RouterState& state) -> QWidget* {
        return new SessionDetailScreen(state.pathParam(QStringLiteral("id")));
    };
    lines.routes.push_back(std::move(line));
    return {std::move(lines)};
}

routing::Route sharedSessionRoute()
{
    routing::Route route;
    route.path = QStringLiteral("/shared/whatsapp/:token");
    route.builder = [](const routing::RouterState& state) -> QWidget* {
        return new SharedSessionScreen(state.pathParam(QStringLiteral("token")));
    };
    return route;
}

} // namespace qm
