#include "features/settings/settings_routes.h"

#include "shared/navigation/page_navigation.h"
#include "features/settings/screens/api_tokens_screen.h"
#include "features/settings/screens/labels_screen.h"
#include "features/settings/screens/profile_screen.h"
#include "features/settings/screens/users_screen.h"
#include "features/settings/screens/whatsapp_account_screen.h"

namespace qm {

std::vector<routing::Route> settingsRoutes()
{
    return {
        screenRoute<UsersScreen>(QStringLiteral("/users")),
        screenRoute<AdminUsersScreen>(QStringLiteral("/admin/users")),
        screenRoute<ProfileScreen>(QStringLiteral("/profile")),
        screenRoute<WhatsappAccountScreen>(QStringLiteral("/whatsapp/account")),
        screenRoute<ApiTokensScreen>(QStringLiteral("/settings/api-tokens")),
    };
}

routing::Route boardLabelsRoute()
{
    routing::Route route;
    route.path = QStringLiteral("labels");
    route.builder = [](const routing::RouterState& state) -> QWidget* {
        return new LabelsScreen(state.pathParam(QStringLiteral("id")));
    };
    return route;
}

} // namespace qm
