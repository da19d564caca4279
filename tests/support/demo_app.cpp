#include "support/demo_app.h"

#include "app/api_interceptors.h"
#include "app/api_providers.h"
#include "app/server_config.h"

namespace qm::test {

// Keeps the method and path of every request, for counting fetches.
class DemoApp::Recorder : public ApiInterceptor {
public:
    void onRequest(ApiRequest& request) override { sent.append({request.method, request.url.path()}); }
    QList<QPair<QByteArray, QString>> sent;
};

DemoApp::DemoApp(DemoServer& server, const QString& email)
{
    setServerBaseUrl(server.baseUrl());
    jar_ = std::make_unique<PersistentCookieJar>();
    cookie_ = server.signIn(email);
    if (!cookie_.name().isEmpty())
        jar_->setCookiesFromUrl({cookie_}, server.baseUrl());
    ApiClientOptions options;
    options.baseUrl = server.baseUrl();
    client_ = std::make_unique<ApiClient>(options);
    ApiClient* client = client_.get();
    auto isServerUrl = [client](const QUrl& url) { return client->isServerUrl(url); };
    auto recorder = std::make_unique<Recorder>();
    recorder_ = recorder.get();
    client_->addInterceptor(std::move(recorder));
    client_->addInterceptor(std::make_unique<CookieInterceptor>(jar_.get(), isServerUrl));
    client_->addInterceptor(std::make_unique<TenantInterceptor>(isServerUrl));
}

DemoApp::~DemoApp()
{
    container_.reset();
    client_.reset();
}

state::Container& DemoApp::makeContainer(std::vector<state::Override> extra)
{
    container_.reset();
    extra.push_back(state::overrideWithValue(apiClientProvider, client_.get()));
    extra.push_back(state::overrideWithValue(cookieJarProvider, jar_.get()));
    container_ = std::make_unique<state::Container>(std::move(extra));
    return *container_;
}

int DemoApp::requestsTo(const QByteArray& method, const QString& path) const
{
    int n = 0;
    for (const auto& [m, p] : recorder_->sent)
        if (m == method && p == path)
            ++n;
    return n;
}

} // namespace qm::test
