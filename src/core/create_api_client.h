#pragma once

#include "core/api_client.h"
#include "core/cookie_jar.h"

#include <memory>

namespace qm {

// The HTTP client and its cookie jar, made once per process and shared by
// every root container.
struct ApiClientAndJar {
    std::shared_ptr<ApiClient> client;
    std::shared_ptr<PersistentCookieJar> jar;
};

struct ApiClientSetup {
    QUrl baseUrl; // empty: serverBaseUrl(), else the built-in default
    ApiTimeouts timeouts;
    ApiLimits limits;
    QList<CookieFolderCandidate> cookieFolders = defaultCookieFolderCandidates();
    std::chrono::milliseconds cookieFolderLookupLimit = kCookieFolderLookupLimit;
};

// Opens the cookie jar, then makes the client with the interceptors in their
// order: cookies, tenant header, AuthInterceptor.
QCoro::Task<ApiClientAndJar> createApiClient(ApiClientSetup setup = {});

} // namespace qm
