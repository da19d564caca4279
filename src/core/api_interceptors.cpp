/*
 * Adds the session cookies and the workspace header to requests, and acts on what answers bring
 * back: new cookies go into the jar and a 401 ends the session. Each interceptor is given a
 * predicate that tells the server's addresses from others, and an empty predicate counts as "not
 * the server". The container belongs to one AuthInterceptor, while the session ender is a single
 * static shared by all of them.
 */
#include "core/api_interceptors.h"

#include "core/server_url.h"
#include "core/tenant_slug.h"
#include "framework/state/container.h"

#include <QNetworkCookie>

namespace qm {

CookieInterceptor::CookieInterceptor(QNetworkCookieJar* jar, std::function<bool(const QUrl&)> isServerUrl)
    : jar_(jar), isServerUrl_(std::move(isServerUrl))
{
}

bool CookieInterceptor::allowed(const QUrl& url) const
{
    // The QPointer reads null once the jar is destroyed, and the predicate is tested first because
    // calling an empty std::function throws.
    return jar_ && isServerUrl_ && isServerUrl_(url) && isSecureOrLoopback(url);
}

void CookieInterceptor::onRequest(ApiRequest& request)
{
    // Removed before the checks, so that a Cookie header set by the caller does not go out with an
    // anonymous or foreign request either.
    request.removeHeader(QByteArrayLiteral("Cookie"));
    if (request.anonymous || !allowed(request.url))
        return;
    QByteArray header;
    for (const QNetworkCookie& cookie : jar_->cookiesForUrl(request.url)) {
        if (!header.isEmpty())
            header += "; ";
        header += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    if (!header.isEmpty())
        request.setHeader(QByteArrayLiteral("Cookie"), header);
}

void CookieInterceptor::onResponse(const ApiRequest& request, ApiResponse& response)
{
    if (request.anonymous || !allowed(request.url))
        return;
    QList<QNetworkCookie> cookies;
    for (const auto& [name, value] : response.headers)
        if (name.compare(QByteArrayLiteral("Set-Cookie"), Qt::CaseInsensitive) == 0)
            cookies += QNetworkCookie::parseCookies(value);
    // One call for the whole answer lets a PersistentCookieJar write its file once.
    if (!cookies.isEmpty())
        jar_->setCookiesFromUrl(cookies, request.url);
}

TenantInterceptor::TenantInterceptor(std::function<bool(const QUrl&)> isServerUrl)
    : isServerUrl_(std::move(isServerUrl))
{
}

void TenantInterceptor::onRequest(ApiRequest& request)
{
    request.removeHeader(QByteArrayLiteral("X-Tenant-Slug"));
    const auto slug = activeTenantSlug();
    if (!request.anonymous && slug && !slug->isEmpty() && isServerUrl_ && isServerUrl_(request.url))
        request.setHeader(QByteArrayLiteral("X-Tenant-Slug"), slug->toUtf8());
}

namespace {

AuthInterceptor::SessionEnder& sessionEnder()
{
    // Built on first use, so it can be installed even during static initialisation.
    static AuthInterceptor::SessionEnder ender;
    return ender;
}

} // namespace

AuthInterceptor::AuthInterceptor(std::function<bool(const QUrl&)> isServerUrl) : isServerUrl_(std::move(isServerUrl)) {}

void AuthInterceptor::setSessionEnder(SessionEnder ender)
{
    sessionEnder() = std::move(ender);
}

bool AuthInterceptor::hasSessionEnder()
{
    return static_cast<bool>(sessionEnder());
}

void AuthInterceptor::setContainer(state::Container* container)
{
    container_ = container;
    alive_ = container ? container->context() : nullptr;
}

state::Container* AuthInterceptor::container() const
{
    // Once the context object is gone, container_ may dangle and is not handed out.
    return alive_ ? container_ : nullptr;
}

void AuthInterceptor::onResponse(const ApiRequest& request, ApiResponse& response)
{
    state::Container* target = container();
    if (response.status != 401 || !target || request.anonymous || !isServerUrl_ || !isServerUrl_(request.url))
        return;
    // A copy: the ender may replace itself while it runs.
    const SessionEnder ender = sessionEnder();
    if (ender)
        ender(*target);
}

} // namespace qm
