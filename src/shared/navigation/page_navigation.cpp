/*
 * Finds the router through the container a page sits under and pushes, pops or resolves with it.
 * The lookup is repeated on each call, so a page may be created before it is placed in the tree.
 */
#include "shared/navigation/page_navigation.h"

#include "core/router/router_provider.h"
#include "framework/state/provider_scope.h"

namespace qm {

namespace {

routing::Router* routerOf(const QWidget* page)
{
    state::Container* c = page ? state::ProviderScope::containerOf(page) : nullptr;
    return c ? c->read(routerProvider) : nullptr;
}

} // namespace

void pushFromPage(const QWidget* page, const QString& location)
{
    if (routing::Router* router = routerOf(page))
        router->push(location);
}

void popFromPage(const QWidget* page)
{
    if (routing::Router* router = routerOf(page))
        router->pop();
}

std::function<void(const QString&)> pusherFor(std::function<const QWidget*()> pageSlot)
{
    // The slot is copied into the callback but called only when a location is pushed, so it may
    // still be empty now.
    return [pageSlot](const QString& location) { pushFromPage(pageSlot(), location); };
}

bool canOpenFromPage(const QWidget* page, const QString& location)
{
    routing::Router* router = routerOf(page);
    return !router || router->resolve(location, {}).ok();
}

std::function<bool(const QString&)> openableFor(std::function<const QWidget*()> pageSlot)
{
    return [pageSlot](const QString& location) { return canOpenFromPage(pageSlot(), location); };
}

} // namespace qm
