#pragma once

// A root container set up the way start-up sets it up: the real HTTP client
// and cookie jar for a server address, AppContainer with its factory, the
// 401 rule wired to the session and following every restart.

#include "core/api_interceptors.h"
#include "core/api_providers.h"
#include "app/app_container.h"
#include "core/create_api_client.h"
#include "features/auth/auth_notifier.h"
#include "features/auth/session_services.h"
#include "framework/state/providers.h"
#include "shared/connectivity/connectivity_provider.h"
#include "support/settle.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace qm::test {

using AuthValue = state::AsyncValue<std::optional<User>>;

class SessionHarness {
public:
    // With no `services` the container keeps its own (the real media headers).
    SessionHarness(QUrl serverUrl, SessionCheckSettings settings,
                   std::optional<SessionServices> services = defaultSessionServices())
        : settings_(std::move(settings)), services_(std::move(services))
    {
        ApiClientSetup setup;
        setup.baseUrl = std::move(serverUrl);
        auto made = waitSettled(createApiClient(setup));
        made_ = std::get<1>(made);
        installSessionEnder();
        auto* interceptor = made_.client->interceptor<AuthInterceptor>();
        connection_ = QObject::connect(&AppContainer::notifier(), &RootContainerNotifier::valueChanged,
                                       [interceptor, this](state::Container* c) {
                                           if (c) {
                                               interceptor->setContainer(c);
                                               ++restarts;
                                           }
                                       });
        AppContainer::start([this] {
            std::vector<state::Override> overrides{
                state::overrideWithValue(apiClientProvider, made_.client.get()),
                state::overrideWithValue(cookieJarProvider, made_.jar.get()),
                state::overrideWithValue(sessionCheckSettingsProvider, settings_),
                state::overrideWith(connectivityMonitorProvider,
                                    [this](state::Ref& ref) {
                                        ++monitorsMade;
                                        auto* monitor = new ConnectivityMonitor(ConnectivityMonitor::Source::manual);
                                        ref.onDispose([monitor] { monitor->deleteLater(); });
                                        return monitor;
                                    }),
            };
            if (services_)
                overrides.push_back(state::overrideWithValue(sessionServicesProvider, *services_));
            return std::make_unique<state::Container>(std::move(overrides));
        });
        restarts = 0;
    }
    ~SessionHarness()
    {
        QObject::disconnect(connection_);
        made_.client->interceptor<AuthInterceptor>()->setContainer(nullptr);
        AppContainer::shutdown();
        QCoreApplication::processEvents();
    }

    // How many connectivity monitors the containers made (one each follows
    // connectivity).
    int monitorsMade = 0;

    state::Container& container() { return *AppContainer::current(); }
    AuthNotifier& auth() { return container().notifier(authProvider); }
    AuthValue value() { return container().read(authProvider); }
    ApiClient* api() const { return made_.client.get(); }
    PersistentCookieJar* jar() const { return made_.jar.get(); }

    // The session value once it has left loading (fails the test after 20 s).
    AuthValue settled()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !value().isLoading(); }, 20000)) << "the session stayed loading";
        return value();
    }

    int restarts = 0;

private:
    SessionCheckSettings settings_;
    std::optional<SessionServices> services_;
    ApiClientAndJar made_;
    QMetaObject::Connection connection_;
};

// Short limits, so that time-outs take a fraction of a second in tests.
inline SessionCheckSettings quickSettings(QUrl internetProbe)
{
    SessionCheckSettings s;
    s.attemptLimit = std::chrono::milliseconds(1200);
    s.retryPause = std::chrono::milliseconds(50);
    s.probeLimit = std::chrono::milliseconds(500);
    s.internetProbeUrl = std::move(internetProbe);
    return s;
}

inline QCoro::Task<bool> finished(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

// Runs a task without a value to its end; fails the test when it raised.
inline void waitDone(QCoro::Task<> task)
{
    const auto settled = waitSettled(finished(std::move(task)));
    EXPECT_EQ(settled.index(), 1u) << "the task raised";
}

inline std::exception_ptr errorOf(const AuthValue& v) { return v.hasError() ? v.error() : nullptr; }

} // namespace qm::test
