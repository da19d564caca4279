#pragma once

#include "core/api_client.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>

#include <functional>

namespace qm {

namespace state {
class Container;
}

// Attaches the jar's cookies to requests for the server and stores the
// cookies its answers set. Nothing goes to, or is taken from, another host,
// and nothing over plain http unless the host is loopback: the cookies carry
// the session.
class CookieInterceptor : public ApiInterceptor {
public:
    CookieInterceptor(QNetworkCookieJar* jar, std::function<bool(const QUrl&)> isServerUrl);
    void onRequest(ApiRequest& request) override;
    void onResponse(const ApiRequest& request, ApiResponse& response) override;

private:
    bool allowed(const QUrl& url) const;

    QPointer<QNetworkCookieJar> jar_;
    std::function<bool(const QUrl&)> isServerUrl_;
};

// Names the chosen workspace: "X-Tenant-Slug" set to the active tenant slug
// when it is set and not empty, on requests for the server only.
class TenantInterceptor : public ApiInterceptor {
public:
    explicit TenantInterceptor(std::function<bool(const QUrl&)> isServerUrl);
    void onRequest(ApiRequest& request) override;

private:
    std::function<bool(const QUrl&)> isServerUrl_;
};

// The 401 rule: an answer with status 401 from the workspace server itself
// ends the session of the root container it holds, then reaches its caller
// unchanged. A 401 from any other host (a picture host of a mail) is only an
// answer. It holds no container until start-up gives it one, and follows
// every restart.
class AuthInterceptor : public ApiInterceptor {
public:
    explicit AuthInterceptor(std::function<bool(const QUrl&)> isServerUrl);

    // What ends a container's session; installed once by the session feature.
    // Several 401s in flight each call it; it must be harmless to repeat.
    using SessionEnder = std::function<void(state::Container&)>;
    static void setSessionEnder(SessionEnder ender);
    static bool hasSessionEnder();

    // Follows the container's life: once it is destroyed the interceptor
    // holds none, so a late 401 never reaches a dead container.
    void setContainer(state::Container* container);
    state::Container* container() const;

    void onResponse(const ApiRequest& request, ApiResponse& response) override;

private:
    std::function<bool(const QUrl&)> isServerUrl_;
    state::Container* container_ = nullptr;
    QPointer<QObject> alive_;
};

} // namespace qm
