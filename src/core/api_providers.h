#pragma once

#include "core/api_client.h"
#include "core/cookie_jar.h"
#include "framework/state/providers.h"

namespace qm {

// The one HTTP client to the server and the session's cookie jar. Both are
// made once per process by createApiClient() and given to every root
// container as overrides; a container made without them fails on the first
// read with "<name> must be overridden at start-up".
extern const state::Provider<ApiClient*> apiClientProvider;

extern const state::Provider<PersistentCookieJar*> cookieJarProvider;

} // namespace qm
