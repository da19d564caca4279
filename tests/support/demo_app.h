#pragma once

#include "core/api_client.h"
#include "core/cookie_jar.h"
#include "framework/state/container.h"
#include "support/demo_server.h"

#include <QNetworkCookie>

#include <boost/json/value.hpp>

#include <memory>
#include <vector>

namespace qm::test {

// The application's own HTTP client, cookie jar and a root container, signed
// in to a running demo server as one user: the client side of integration
// tests. The client is built as at start-up (cookie and tenant interceptors);
// the jar lives in memory. The server base address of the process is set to
// the server's.
class DemoApp {
public:
    DemoApp(DemoServer& server, const QString& email);
    ~DemoApp();
    DemoApp(const DemoApp&) = delete;
    DemoApp& operator=(const DemoApp&) = delete;

    bool signedIn() const { return !cookie_.name().isEmpty(); }
    ApiClient* client() const { return client_.get(); }
    PersistentCookieJar* jar() const { return jar_.get(); }

    // A root container with the client and the jar, plus `extra` overrides.
    // The previous container, if any, is destroyed first.
    state::Container& makeContainer(std::vector<state::Override> extra = {});
    state::Container& container() const { return *container_; }
    void dropContainer() { container_.reset(); }

    // The number of requests sent with this method whose path is `path`.
    int requestsTo(const QByteArray& method, const QString& path) const;
    // The body of the last such request as JSON; null when none was sent, it
    // was empty or it is not JSON.
    boost::json::value lastBody(const QByteArray& method, const QString& path) const;

private:
    class Recorder;
    std::unique_ptr<PersistentCookieJar> jar_;
    std::unique_ptr<ApiClient> client_;
    std::unique_ptr<state::Container> container_;
    Recorder* recorder_ = nullptr;
    QNetworkCookie cookie_;
};

} // namespace qm::test
