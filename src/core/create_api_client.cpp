/*
 * Builds the HTTP client and its cookie jar in one coroutine: the jar is opened first, then the
 * base URL is settled and published, then the client is made and given its interceptors. These
 * share one predicate that asks the client itself which URLs are the server's.
 */
#include "core/create_api_client.h"

#include "core/api_interceptors.h"
#include "core/server_config.h"
#include "core/server_url.h"

namespace qm {

QCoro::Task<ApiClientAndJar> createApiClient(ApiClientSetup setup)
{
    ApiClientAndJar made;
    made.jar = co_await openCookieJar(setup.cookieFolders, setup.cookieFolderLookupLimit);

    ApiClientOptions options;
    options.baseUrl = setup.baseUrl;
    if (options.baseUrl.isEmpty())
        options.baseUrl = serverBaseUrl();
    if (options.baseUrl.isEmpty())
        options.baseUrl = QUrl(QString::fromLatin1(kDefaultServerUrl));
    // Records make relative media addresses absolute against the same address.
    setServerBaseUrl(options.baseUrl);
    options.timeouts = setup.timeouts;
    options.limits = setup.limits;
    made.client = std::make_shared<ApiClient>(std::move(options));

    // A bare pointer, since the client owns the interceptors holding this predicate: a shared_ptr
    // here would be a cycle that keeps the client alive.
    ApiClient* client = made.client.get();
    auto isServerUrl = [client](const QUrl& url) { return client->isServerUrl(url); };
    // The interceptor does not own the jar, so the returned jar must be kept as long as the
    // client.
    client->addInterceptor(std::make_unique<CookieInterceptor>(made.jar.get(), isServerUrl));
    client->addInterceptor(std::make_unique<TenantInterceptor>(isServerUrl));
    client->addInterceptor(std::make_unique<AuthInterceptor>(isServerUrl));
    co_return made;
}

} // namespace qm
