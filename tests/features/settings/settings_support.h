#pragma once

// The settings tests' fixture: the demo server with test controls, the
// application's client signed in as one user, every request's address
// recorded, and a root container whose session holds that user.

#include "core/api_client.h"
#include "features/auth/auth_notifier.h"
#include "framework/state/providers.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/fixed_session.h"
#include "support/settle.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace qm::test {

// Every address the client sends a request to.
class AddressLog : public ApiInterceptor {
public:
    void onRequest(ApiRequest& request) override { urls.append({request.method, request.url}); }
    QList<QPair<QByteArray, QUrl>> urls;
    // The queries of the requests of `method` on `path`, in order.
    QStringList queriesOf(const QByteArray& method, const QString& path) const
    {
        QStringList out;
        for (const auto& [m, url] : urls)
            if (m == method && url.path() == path)
                out << url.query(QUrl::FullyDecoded);
        return out;
    }
};

class SettingsTest : public ::testing::Test {
protected:
    explicit SettingsTest(const QString& email = QStringLiteral("ana@demo.test"),
                          User user = User{"u1", "Ana Torres", "ana@demo.test", QStringLiteral("admin")})
        : server({QStringLiteral("--test-controls")}), demo(server, email), user_(std::move(user))
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(demo.signedIn());
        auto log = std::make_unique<AddressLog>();
        addresses = log.get();
        demo.client()->addInterceptor(std::move(log));
        fixedSessionUser() = user_;
        container = &demo.makeContainer({fixedSession()});
    }

    // Runs an operation to its end: "" when it succeeded, else its failure's text.
    static QString run(QCoro::Task<void> task)
    {
        const auto settled = waitSettled(std::move(task));
        if (settled.index() == 1)
            return {};
        try {
            std::rethrow_exception(std::get<2>(settled));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }
    template <typename T>
    T load(const state::ProviderOf<state::AsyncValue<T>>& provider)
    {
        const auto settled = waitSettled(container->future(provider));
        EXPECT_EQ(settled.index(), 1u);
        return settled.index() == 1 ? std::get<1>(settled) : T();
    }

    DemoServer server;
    DemoApp demo;
    User user_;
    AddressLog* addresses = nullptr;
    state::Container* container = nullptr;
};

} // namespace qm::test
