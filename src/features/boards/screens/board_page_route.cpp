/*
 * Builds the routed board page together with the callbacks through which it reaches the
 * application. The callbacks share one holder of the page pointer, and those for navigation, the
 * filter sheet and the e-mail look up the container anew at each call. While no container is
 * found, navigation and the sheet do nothing and the e-mail is none.
 */
#include "features/boards/screens/board_page_route.h"

#include "shared/navigation/page_navigation.h"
#include "core/router/router_provider.h"
#include "features/auth/auth_notifier.h"
#include "features/boards/screens/card_filter_sheet.h"
#include "framework/routing/router.h"
#include "framework/state/provider_scope.h"

namespace qm {

namespace {

state::Container* containerOf(const std::shared_ptr<QPointer<QWidget>>& page)
{
    return *page ? state::ProviderScope::containerOf(*page) : nullptr;
}

} // namespace

BoardPageEnvironment appBoardPageEnvironment(std::shared_ptr<QPointer<QWidget>> page)
{
    BoardPageEnvironment environment;
    environment.go = [page](const QString& location) {
        state::Container* c = containerOf(page);
        if (routing::Router* router = c ? c->read(routerProvider) : nullptr)
            router->go(location);
    };
    environment.openFilterSheet = [page](const Board& board) {
        if (state::Container* c = containerOf(page))
            boards::showCardFilterSheet(*page, *c, board);
    };
    environment.push = [page](const QString& location) {
        state::Container* c = containerOf(page);
        if (routing::Router* router = c ? c->read(routerProvider) : nullptr)
            router->push(location);
    };
    environment.canOpen = openableFor([page]() -> const QWidget* { return *page; });
    environment.signedInEmail = [page]() -> std::optional<QString> {
        state::Container* c = containerOf(page);
        if (!c)
            return std::nullopt;
        const auto session = c->read(authProvider);
        // Having no session value yet and having a value that is empty both count as not signed
        // in.
        if (!session.hasValue() || !session.value())
            return std::nullopt;
        return session.value()->email;
    };
    return environment;
}

QWidget* boardDetailPage(const routing::RouterState& state)
{
    std::optional<QString> column = state.query(QStringLiteral("column"));
    if (column && column->isEmpty())
        column.reset();
    // The callbacks must exist before the screen they look for, so they share this holder, which
    // is filled right after construction. The QPointer inside reads as null again once the screen
    // is destroyed.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* screen = new BoardDetailScreen(state.pathParam(QStringLiteral("id")), column, appBoardPageEnvironment(page));
    *page = screen;
    return screen;
}

} // namespace qm
