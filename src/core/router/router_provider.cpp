/*
 * Keeps the installed router builder in a static and lets routerProvider call it on demand.
 */
#include "core/router/router_provider.h"

#include <stdexcept>

namespace qm {

// Only the function's address is taken here, so the builder may be installed later, but before the
// first read.
const state::Provider<routing::Router*> routerProvider{QStringLiteral("routerProvider"),
                                                       &buildInstalledRouter};

namespace {

RouterBuilder& installedBuilder()
{
    static RouterBuilder builder;
    return builder;
}

} // namespace

void installRouterBuilder(RouterBuilder builder)
{
    installedBuilder() = std::move(builder);
}

routing::Router* buildInstalledRouter(state::Ref& ref)
{
    const RouterBuilder& builder = installedBuilder();
    if (!builder)
        throw std::logic_error("routerProvider has no router builder");
    return builder(ref);
}

} // namespace qm
