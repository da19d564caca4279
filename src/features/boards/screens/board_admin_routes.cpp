/*
 * Builds the table of a board's sub-pages, where each builder makes a new screen from the path's
 * "id". Most screens need nothing else. The duplicate and edit screens also take callbacks that
 * must act on the very page being built, so an empty shared holder is made first, captured by the
 * callbacks and filled once the screen exists. A callback then goes from page to provider
 * container to router at the moment it runs.
 */
#include "features/boards/screens/board_admin_routes.h"

#include "shared/navigation/page_navigation.h"
#include "core/router/router_provider.h"
#include "features/boards/screens/archived_columns_screen.h"
#include "features/boards/screens/board_duplicate_screen.h"
#include "features/boards/screens/board_edit_screen.h"
#include "features/boards/screens/board_members_screen.h"
#include "features/boards/screens/lead_rotation_screen.h"
#include "features/boards/screens/lead_segments_screen.h"
#include "features/boards/screens/propuestas_screen.h"
#include "framework/routing/router.h"
#include "framework/state/provider_scope.h"

#include <QPointer>

#include <memory>

namespace qm::boards {

namespace {

// Replaces the location through the router of the page that `page` will point at.
std::function<void(const QString&)> goFrom(std::shared_ptr<QPointer<QWidget>> page)
{
    // The captured shared_ptr keeps the holder alive after the builder returns, while the QPointer
    // in it turns null once the page is destroyed, so a late call does nothing.
    return [page](const QString& location) {
        state::Container* c = *page ? state::ProviderScope::containerOf(*page) : nullptr;
        if (routing::Router* router = c ? c->read(routerProvider) : nullptr)
            router->go(location);
    };
}

} // namespace

std::vector<routing::Route> boardAdminRoutes()
{
    routing::Route archived;
    archived.path = QStringLiteral("archived-columns");
    archived.builder = [](const routing::RouterState& state) -> QWidget* {
        // The path above has no parameter of its own, so "id" has to come from the parent route.
        return new ArchivedColumnsScreen(state.pathParam(QStringLiteral("id")));
    };
    routing::Route duplicate;
    duplicate.path = QStringLiteral("duplicate");
    duplicate.builder = [](const routing::RouterState& state) -> QWidget* {
        auto page = std::make_shared<QPointer<QWidget>>();
        // goFrom gets the holder while it is still empty; a location sent from inside the
        // constructor would be dropped.
        auto* screen = new BoardDuplicateScreen(state.pathParam(QStringLiteral("id")), goFrom(page));
        *page = screen;
        return screen;
    };
    routing::Route members;
    members.path = QStringLiteral("members");
    members.builder = [](const routing::RouterState& state) -> QWidget* {
        return new BoardMembersScreen(state.pathParam(QStringLiteral("id")));
    };
    routing::Route edit;
    edit.path = QStringLiteral("edit");
    edit.builder = [](const routing::RouterState& state) -> QWidget* {
        auto page = std::make_shared<QPointer<QWidget>>();
        // Both callbacks share one holder, and since it doesn't own the screen, screen and
        // callbacks don't keep each other alive.
        auto* screen = new BoardEditScreen(state.pathParam(QStringLiteral("id")), goFrom(page), [page] {
            if (*page)
                popFromPage(*page);
        });
        *page = screen;
        return screen;
    };
    routing::Route rotation;
    rotation.path = QStringLiteral("rotation");
    rotation.builder = [](const routing::RouterState& state) -> QWidget* {
        return new LeadRotationScreen(state.pathParam(QStringLiteral("id")));
    };
    routing::Route segments;
    segments.path = QStringLiteral("segments");
    segments.builder = [](const routing::RouterState& state) -> QWidget* {
        return new LeadSegmentsScreen(state.pathParam(QStringLiteral("id")));
    };
    routing::Route propuestas;
    propuestas.path = QStringLiteral("propuestas");
    propuestas.builder = [](const routing::RouterState& state) -> QWidget* {
        return new PropuestasScreen(state.pathParam(QStringLiteral("id")));
    };
    // The list copies the local routes into the vector.
    return {archived, duplicate, members, edit, rotation, segments, propuestas};
}

} // namespace qm::boards
