/*
 * Maps the path "/notifications" to NotificationsScreen through pushingRoute, as the branch's
 * single route.
 */
#include "features/notifications/notifications_routes.h"

#include "shared/navigation/page_navigation.h"
#include "features/notifications/screens/notifications_screen.h"

namespace qm {

std::vector<routing::Route> notificationsRoutes()
{
    return {pushingRoute<NotificationsScreen>(QStringLiteral("/notifications"))};
}

} // namespace qm
