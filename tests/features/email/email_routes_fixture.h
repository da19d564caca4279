#pragma once

// The e-mail routes ("/email" and its children) for tests that go through
// the router: a router starting at the inbox, and a view of its pages in a
// provider scope over a container that holds that router.

#include "core/router/router_provider.h"
#include "features/email/screens/email_thread_screen.h"
#include "framework/routing/router.h"
#include "framework/routing/router_view.h"
#include "framework/state/provider_scope.h"
#include "support/demo_app.h"

#include <memory>

namespace qm::test {

// The router and its view. `scope` (deleted first when set) becomes a new
// scope, 900 by 800 and not yet shown, over a new container of `app` that
// holds the router; the caller keeps owning it.
class EmailRoutes {
public:
    EmailRoutes(DemoApp& app, state::ProviderScope*& scope)
    {
        routing::RouteConfig config;
        config.initialLocation = QStringLiteral("/email");
        config.routes = {emailRoute()};
        router_ = std::make_unique<routing::Router>(std::move(config));
        delete scope;
        app.makeContainer({state::overrideWithValue(routerProvider, router_.get())});
        scope = new state::ProviderScope(&app.container());
        view_ = new routing::RouterView;
        scope->setChild(view_);
        view_->setRouter(router_.get());
        scope->resize(900, 800);
    }
    routing::Router& router() { return *router_; }
    routing::RouterView* view() const { return view_; }

private:
    std::unique_ptr<routing::Router> router_;
    routing::RouterView* view_ = nullptr;
};

} // namespace qm::test
