#pragma once

// The WhatsApp tests' fixture: the demo server with test controls, the
// application's client signed in as the workspace admin, the application's
// folders in a temporary root, and short live-refresh timers.

#include "core/action_cable_provider.h"
#include "features/whatsapp/state/chat_live_refresh.h"
#include "framework/log/log.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>

namespace qm::test {

inline constexpr auto kWaDelay = std::chrono::milliseconds(150);

class WhatsappFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.output().toStdString();
        ASSERT_TRUE(app.signedIn());
        restartContainer();
    }
    void TearDown() override
    {
        watches.clear();
        app.dropContainer();
    }

    // A new root container, as after a restart of the state.
    void restartContainer()
    {
        watches.clear();
        app.makeContainer({state::overrideWithValue(chatListRefreshDelayProvider, kWaDelay)});
    }
    state::Container& container() { return app.container(); }

    // Keeps the provider watched (as a screen does) for the rest of the test.
    template <typename S>
    void keepWatched(const state::ProviderOf<S>& provider)
    {
        watches.push_back(container().listen(provider, [](const auto&, const auto&) {}));
    }

    // Waits until the async provider is not loading; its value (the test fails
    // when it failed).
    template <typename T>
    T valueOf(const state::ProviderOf<state::AsyncValue<T>>& provider)
    {
        const auto settled = waitSettled(container().future(provider));
        EXPECT_EQ(settled.index(), 1u) << "the provider failed";
        return settled.index() == 1 ? std::get<1>(settled) : T{};
    }

    int requests(const QByteArray& method, const QString& path) const { return app.requestsTo(method, path); }

    ActionCableClient* cable() { return container().read(actionCableProvider); }
    // A chats-channel notice for the line, as the realtime client passes it on.
    void notice(const QString& sessionId, const char* action = "chat_update", const char* jid = "1@s.whatsapp.net")
    {
        emit cable()->messageReceived(ActionCableMessage{
            actionCableIdentifier(QString::fromLatin1(kWhatsappChatsChannel), {{"session_id", sessionId.toStdString()}}),
            boost::json::object{{"action", action}, {"jid", jid}}});
    }

    TempAppRoot root;
    DemoServer server{{QStringLiteral("--test-controls")}};
    DemoApp app{server, QStringLiteral("ana@demo.test")};
    std::vector<state::Subscription> watches;
};

} // namespace qm::test
