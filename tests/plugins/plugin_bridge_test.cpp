// The application's method channels reach the program's plugins through the
// engine's messenger, as they do when the program loads the application.
#include "app/plugin_bridge.h"
#include "framework/channels/platform_exception.h"
#include "runner/generated_plugin_registrant.h"
#include "support/engine_host.h"
#include "support/settle.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <memory>
#include <optional>

namespace {

using qm::channels::ChannelRegistry;
using qm::channels::MethodChannel;
using qm::channels::MissingPluginException;
using qm::channels::PlatformException;

QmAppHost hostOf(QmMessengerRef messenger)
{
    return QmAppHost { sizeof(QmAppHost), nullptr, messenger, QmMessengerSend, QmMessengerSendResponse,
        QmMessengerSetCallback };
}

template <class Failure> std::optional<Failure> failureOf(const qm::test::Settled<QVariant>& settled)
{
    if (settled.index() != 2)
        return std::nullopt;
    try {
        std::rethrow_exception(std::get<2>(settled));
    } catch (const Failure& f) {
        return f;
    } catch (...) {
    }
    return std::nullopt;
}

class PluginBridge : public testing::Test {
protected:
    void SetUp() override
    {
        fixture_ = std::make_unique<qm::test::FixtureEngine>();
        ASSERT_NE(fixture_->controller(), nullptr) << QmEngineLastError();
        qm::runner::RegisterAllPlugins(fixture_->engine());
        host_ = hostOf(fixture_->messenger());
    }
    qm::test::Settled<QVariant> call(const char* channel, const char* method, const QVariant& args = {})
    {
        return qm::test::waitSettled(
            MethodChannel(QString::fromLatin1(channel), registry_).invokeMethod(QString::fromLatin1(method), args));
    }

    std::unique_ptr<qm::test::FixtureEngine> fixture_;
    QmAppHost host_ {};
    ChannelRegistry registry_;
};

TEST_F(PluginBridge, AnswersErrorsAndMissingMethodsArriveAsTheirKinds)
{
    qm::connectPluginChannels(&host_, registry_);

    const auto launch = call("quelmar/url_launcher", "canLaunch", QVariantMap { { "url", "https://example.test/" } });
    ASSERT_EQ(launch.index(), 1u);
    EXPECT_EQ(std::get<1>(launch), QVariant(true));

    const auto unavailable = failureOf<PlatformException>(call("quelmar/firebase_core", "initializeCore"));
    ASSERT_TRUE(unavailable);
    EXPECT_EQ(unavailable->code(), QStringLiteral("unavailable"));

    const auto missing = failureOf<MissingPluginException>(call("quelmar/audio_recorder", "noSuchMethod"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->channel(), QStringLiteral("quelmar/audio_recorder"));
}

TEST_F(PluginBridge, AChannelOfTheApplicationsOwnKeepsItsHandler)
{
    registry_.setSyncHandler(QStringLiteral("quelmar/share"),
        [](const QString&, const QVariant&) { return QVariant(QStringLiteral("own")); });
    qm::connectPluginChannels(&host_, registry_);
    const auto own = call("quelmar/share", "shareText", QVariantMap { { "text", "x" } });
    ASSERT_EQ(own.index(), 1u);
    EXPECT_EQ(std::get<1>(own), QVariant(QStringLiteral("own")));
}

TEST_F(PluginBridge, AfterTheEngineEndsACallFindsNoPlugin)
{
    qm::connectPluginChannels(&host_, registry_);
    fixture_.reset();
    EXPECT_TRUE(failureOf<MissingPluginException>(call("quelmar/connectivity", "check")));
}

TEST(PluginBridgeWithoutHost, InstallsNothing)
{
    ChannelRegistry registry;
    qm::connectPluginChannels(nullptr, registry);
    EXPECT_FALSE(registry.hasHandler(QStringLiteral("quelmar/deep_links")));
}

} // namespace
