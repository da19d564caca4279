#pragma once

#include "core/api_client.h"
#include "core/cookie_jar.h"
#include "demo_server.h"
#include "framework/state/container.h"

#include <memory>

namespace qm::test {

// The application's real HTTP client, signed in on the demo server as one
// user, and a root state container that holds it as the start-up does.
class SignedInApp {
public:
    // Signs `email` in through the server's REST API; check ok() before use.
    SignedInApp(DemoServer& server, const QString& email);
    ~SignedInApp();

    bool ok() const { return ok_; }
    ApiClient& api() const { return *client_; }
    state::Container& container() const { return *container_; }
    // Replaces the root container by a new one over the same client and jar.
    void restart();

private:
    std::shared_ptr<ApiClient> client_;
    std::shared_ptr<PersistentCookieJar> jar_;
    std::unique_ptr<state::Container> container_;
    bool ok_ = false;
};

} // namespace qm::test
