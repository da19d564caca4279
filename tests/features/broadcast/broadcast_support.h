#pragma once

// The broadcast tests' fixture: the demo server with test controls and a
// fast bulk-send clock (one clock second lasts 20 ms), the application's
// client signed in as Ana, every request's address recorded, and a root
// container over that client.

#include "features/settings/settings_support.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/snack_bar.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/settle.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

class BroadcastTest : public ::testing::Test {
protected:
    BroadcastTest()
        : server({QStringLiteral("--test-controls"), QStringLiteral("--bulk-send-second-ms"), QStringLiteral("20")}),
          demo(server, QStringLiteral("ana@demo.test"))
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(demo.signedIn());
        auto log = std::make_unique<AddressLog>();
        addresses = log.get();
        demo.client()->addInterceptor(std::move(log));
        container = &demo.makeContainer();
    }
    void TearDown() override { scope.reset(); }

    // The failure's text of an operation ("" when it succeeded).
    template <typename T>
    static QString failure(const Settled<T>& settled)
    {
        return failureText(settled);
    }
    template <typename T>
    T load(const state::ProviderOf<state::AsyncValue<T>>& provider)
    {
        const auto settled = waitSettled(container->future(provider));
        EXPECT_EQ(settled.index(), 1u) << failureText(settled).toStdString();
        return settled.index() == 1 ? std::get<1>(settled) : T();
    }
    // The inner object of the last list form sent with this method on that path.
    boost::json::object lastForm(const QByteArray& method, const QString& path) const
    {
        const boost::json::value body = demo.lastBody(method, path);
        const auto* inner = body.is_object() ? body.as_object().if_contains("funnel_chat_list") : nullptr;
        return inner && inner->is_object() ? inner->as_object() : boost::json::object();
    }
    static QStringList keysOf(const boost::json::object& o)
    {
        QStringList keys;
        for (const auto& kv : o)
            keys << QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size()));
        return keys;
    }

    // Shows `screen` in a window under a scope over the fixture's container.
    template <class Screen>
    Screen* show(Screen* screen, QSize size = {480, 760})
    {
        scope = std::make_unique<state::ProviderScope>(container);
        scope->resize(size);
        scope->setChild(screen);
        scope->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(scope.get()));
        return screen;
    }
    template <class W>
    W* waitForChild()
    {
        W* found = nullptr;
        (void)QTest::qWaitFor([&] {
            found = scope ? scope->findChild<W*>() : nullptr;
            return found && found->isVisible();
        }, 5000);
        return found;
    }
    static bool waitFor(const std::function<bool()>& condition, int ms = 5000) { return QTest::qWaitFor(condition, ms); }
    QString snack() const { return SnackBar::currentText(scope.get()); }

    DemoServer server;
    DemoApp demo;
    AddressLog* addresses = nullptr;
    state::Container* container = nullptr;
    std::unique_ptr<state::ProviderScope> scope;
};

} // namespace qm::test
