/*
 * Builds the page for "/cards/:id" and joins it to the router around it. cardRoutes() names
 * cardDetailPage() as builder, which gives the screen callbacks that look the router up only when
 * called.
 */
#include "features/cards/screens/card_routes.h"

#include "core/router/go_back.h"
#include "shared/navigation/page_navigation.h"
#include "core/router/router_provider.h"
#include "framework/routing/router.h"
#include "framework/state/provider_scope.h"

namespace qm::cards {

namespace {

routing::Router* routerOf(const std::shared_ptr<QPointer<QWidget>>& page)
{
    state::Container* c = *page ? state::ProviderScope::containerOf(*page) : nullptr;
    return c ? c->read(routerProvider) : nullptr;
}

} // namespace

CardPageEnvironment appCardPageEnvironment(std::shared_ptr<QPointer<QWidget>> page)
{
    CardPageEnvironment environment;
    environment.push = [page](const QString& location) { pushFromPage(*page, location); };
    environment.back = [page] {
        if (routing::Router* router = routerOf(page))
            goBack(*router);
    };
    return environment;
}

QWidget* cardDetailPage(const routing::RouterState& state)
{
    // The callbacks need the page before it exists, so they share this holder, filled once the
    // screen is built. It turns null when the page is destroyed, and back then does nothing.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* screen = new CardDetailScreen(state.pathParam(QStringLiteral("id")), appCardPageEnvironment(page));
    *page = screen;
    return screen;
}

std::vector<routing::Route> cardRoutes()
{
    return {routing::Route{QStringLiteral("/cards/:id"), &cardDetailPage, {}, {}}};
}

} // namespace qm::cards
