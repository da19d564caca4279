#pragma once

// The demo server with test controls, and the application's HTTP client signed
// in to it as one user, inside a root container that holds that client. A
// recording interceptor keeps every request as it goes on the wire.

#include "app/api_client.h"
#include "app/api_interceptors.h"
#include "app/api_providers.h"
#include "framework/state/providers.h"
#include "support/demo_server.h"
#include "support/settle.h"

#include <QNetworkCookieJar>

#include <boost/json.hpp>

#include <memory>
#include <vector>

namespace qm::test {

class RequestRecorder : public ApiInterceptor {
public:
    void onRequest(ApiRequest& request) override { requests.push_back(request); }
    // The requests of that method whose path is `path`.
    std::vector<ApiRequest> sent(const QByteArray& method, const QString& path) const
    {
        std::vector<ApiRequest> out;
        for (const auto& r : requests)
            if (r.method == method && r.url.path() == path)
                out.push_back(r);
        return out;
    }
    // The body of the last such request as JSON.
    boost::json::value lastBody(const QByteArray& method, const QString& path) const
    {
        const auto matching = sent(method, path);
        if (matching.empty())
            return nullptr;
        const QByteArray& b = matching.back().body;
        return boost::json::parse(boost::json::string_view(b.constData(), size_t(b.size())));
    }
    std::vector<ApiRequest> requests;
};

// A forced answer of the server and the failure text it should give.
struct ForcedAnswer {
    int status;
    boost::json::value body;
    const char* message;
};

class SignedInClient {
public:
    explicit SignedInClient(const QString& email = QStringLiteral("ana@demo.test"))
        : server({QStringLiteral("--test-controls")})
    {
        if (!server.isRunning())
            return;
        const QNetworkCookie cookie = server.signIn(email);
        if (cookie.value().isEmpty())
            return;
        jar.setCookiesFromUrl({cookie}, server.baseUrl());
        ApiClientOptions options;
        options.baseUrl = server.baseUrl();
        api = std::make_unique<ApiClient>(options);
        const QUrl base = server.baseUrl();
        api->addInterceptor(std::make_unique<CookieInterceptor>(&jar, [base](const QUrl& url) {
            return url.host() == base.host() && url.port() == base.port();
        }));
        auto rec = std::make_unique<RequestRecorder>();
        recorder = rec.get();
        api->addInterceptor(std::move(rec));
        container = std::make_unique<state::Container>(
            std::vector<state::Override>{state::overrideWithValue(apiClientProvider, api.get())});
    }
    ~SignedInClient() { container.reset(); }

    bool ready() const { return container != nullptr; }

    DemoServer server;
    QNetworkCookieJar jar;
    std::unique_ptr<ApiClient> api;
    RequestRecorder* recorder = nullptr;
    std::unique_ptr<state::Container> container;
};

// The failure's text of a settled task ("Exception: ..." for an AppException);
// empty when the task succeeded.
template <typename T>
QString failureText(const Settled<T>& settled)
{
    if (settled.index() != 2)
        return {};
    try {
        std::rethrow_exception(std::get<2>(settled));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("(not a std::exception)");
    }
}

template <typename T>
bool succeeded(const Settled<T>& settled)
{
    return settled.index() == 1;
}

inline QCoro::Task<bool> completes(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// Runs an operation to its end: the empty text when it succeeded, else its
// failure's text.
inline QString runOperation(QCoro::Task<void> task)
{
    const auto settled = waitSettled(completes(std::move(task)));
    return succeeded(settled) ? QString() : failureText(settled);
}

} // namespace qm::test
