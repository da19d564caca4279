/*
 * Builds the HTTP client and its cookie jar, puts the cookie from the demo server's sign-in into
 * that jar, then opens a state container over both. The container's overrides hold bare pointers,
 * so client and jar must outlive it.
 */
#include "signed_in_app.h"

#include "core/api_providers.h"
#include "core/create_api_client.h"
#include "framework/state/providers.h"

#include <qcoro/qcorotask.h>

namespace qm::test {

SignedInApp::SignedInApp(DemoServer& server, const QString& email)
{
    ApiClientSetup setup;
    setup.baseUrl = server.baseUrl();
    setup.cookieFolders = {};  // a memory jar: nothing touches the user's folders
    ApiClientAndJar made = QCoro::waitFor(createApiClient(setup));
    client_ = made.client;
    jar_ = made.jar;
    QNetworkCookie cookie = server.signIn(email);
    if (!cookie.name().isEmpty()) {
        // The jar is filled by hand, with no response URL to supply a missing domain or path.
        if (cookie.domain().isEmpty())
            cookie.setDomain(server.baseUrl().host());
        if (cookie.path().isEmpty())
            cookie.setPath(QStringLiteral("/"));
        ok_ = jar_->insertCookie(cookie);
    }
    restart();
}

SignedInApp::~SignedInApp()
{
    container_.reset();
}

void SignedInApp::restart()
{
    container_.reset();
    container_ = std::make_unique<state::Container>(std::vector<state::Override>{
        state::overrideWithValue(apiClientProvider, client_.get()),
        state::overrideWithValue(cookieJarProvider, jar_.get()),
    });
}

} // namespace qm::test
