/*
 * Defines both providers with mustOverride in place of a real builder, so their values come from a
 * container's overrides.
 */
#include "core/api_providers.h"

namespace qm {

const state::Provider<ApiClient*> apiClientProvider{
    QStringLiteral("apiClientProvider"), state::mustOverride<ApiClient*>(QStringLiteral("apiClientProvider"))};
const state::Provider<PersistentCookieJar*> cookieJarProvider{
    QStringLiteral("cookieJarProvider"),
    state::mustOverride<PersistentCookieJar*>(QStringLiteral("cookieJarProvider"))};

} // namespace qm
