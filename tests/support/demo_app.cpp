/*
 * Runs the application's HTTP client against a demo server from inside a test. The constructor
 * signs in first, puts the session cookie in the jar, then builds a client with interceptors for
 * recording, cookies and the tenant. makeContainer() passes client and jar on as raw pointers, so
 * both must outlive the container. The recorder's list feeds requestsTo() and lastBody().
 */
#include "support/demo_app.h"

#include "core/api_interceptors.h"
#include "core/api_providers.h"
#include "core/server_config.h"

#include <boost/json/parse.hpp>

namespace qm::test {

// Keeps the method, path and body of every request, for counting fetches and
// reading what was sent.
class DemoApp::Recorder : public ApiInterceptor {
public:
    struct Sent {
        QByteArray method;
        QString path;
        QByteArray body;
    };
    // The path leaves out the query: a request for /cards?page=2 is kept, and later counted, as
    // /cards.
    void onRequest(ApiRequest& request) override { sent.append({request.method, request.url.path(), request.body}); }
    QList<Sent> sent;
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
    // After the move the client owns the recorder, so this pointer is good only while client_
    // lives.
    recorder_ = recorder.get();
    client_->addInterceptor(std::move(recorder));
    client_->addInterceptor(std::make_unique<CookieInterceptor>(jar_.get(), isServerUrl));
    client_->addInterceptor(std::make_unique<TenantInterceptor>(isServerUrl));
}

DemoApp::~DemoApp()
{
    // The container's overrides point to the client, so it goes first. jar_ follows as a member,
    // after the interceptor that points to it.
    container_.reset();
    client_.reset();
}

state::Container& DemoApp::makeContainer(std::vector<state::Override> extra)
{
    // The assignment below alone would build the new container while the old one still existed.
    container_.reset();
    extra.push_back(state::overrideWithValue(apiClientProvider, client_.get()));
    extra.push_back(state::overrideWithValue(cookieJarProvider, jar_.get()));
    container_ = std::make_unique<state::Container>(std::move(extra));
    return *container_;
}

int DemoApp::requestsTo(const QByteArray& method, const QString& path) const
{
    int n = 0;
    for (const auto& r : recorder_->sent)
        if (r.method == method && r.path == path)
            ++n;
    return n;
}

boost::json::value DemoApp::lastBody(const QByteArray& method, const QString& path) const
{
    for (auto it = recorder_->sent.crbegin(); it != recorder_->sent.crend(); ++it) {
        if (it->method != method || it->path != path)
            continue;
        boost::system::error_code ec;
        auto value = boost::json::parse(boost::json::string_view(it->body.constData(), size_t(it->body.size())), ec);
        return ec ? boost::json::value() : value;
    }
    return nullptr;
}

} // namespace qm::test
