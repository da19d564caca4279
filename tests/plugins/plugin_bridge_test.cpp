// The application's method channels reach the program's plugins through the
// engine's messenger, as they do when the program loads the application.
#include "app/plugin_bridge.h"
#include "features/push/push_messaging.h"
#include "features/push/push_service.h"
#include "framework/channels/platform_exception.h"
#include "framework/log/log.h"
#include "runner/generated_plugin_registrant.h"
#include "support/engine_host.h"
#include "support/settle.h"
#include "support/thrown_exceptions.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <memory>
#include <optional>

namespace {

using qm::channels::ChannelRegistry;
using qm::channels::MethodChannel;
using qm::channels::MissingPluginException;
using qm::channels::PlatformException;

// Fills the host table by hand from a messenger and the engine's own messenger functions. The
// values are positional, so they must stay in the order of the struct's fields, with its size
// first.
QmAppHost hostOf(QmMessengerRef messenger)
{
    return QmAppHost { sizeof(QmAppHost), nullptr, messenger, QmMessengerSend, QmMessengerSendResponse,
        QmMessengerSetCallback };
}

// Gives the failure of a settled call when it is of the type asked for, and nothing when the call
// ended with a value or with another kind of failure. A call answered with true has index 1, for
// example, and yields nullopt.
template <class Failure> std::optional<Failure> failureOf(const qm::test::Settled<QVariant>& settled)
{
    if (settled.index() != 2)
        return std::nullopt;
    try {
        // An exception_ptr does not tell its type, so it is thrown again and sorted by the catch
        // clauses. This raise also counts in thrownExceptions(), so the tests that expect an
        // unchanged count do not use this helper.
        std::rethrow_exception(std::get<2>(settled));
    } catch (const Failure& f) {
        return f;
    } catch (...) {
    }
    return std::nullopt;
}

// Works on a registry of its own, so handlers connected here do not reach the process-wide
// instance. Connecting is left to each test, since some must prepare the registry first.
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

    // Held by pointer so that a test can end the engine early. Being declared first, it is
    // otherwise destroyed last, after the registry whose handlers lead to it.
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

    // invokeMethod delivers an error reply as an exception, here a PlatformException carrying the
    // plugin's code.
    const auto unavailable = failureOf<PlatformException>(call("quelmar/firebase_core", "initializeCore"));
    ASSERT_TRUE(unavailable);
    EXPECT_EQ(unavailable->code(), QStringLiteral("unavailable"));

    // The channel has a plugin but the method is unknown to it, and this too must arrive as
    // MissingPluginException.
    const auto missing = failureOf<MissingPluginException>(call("quelmar/audio_recorder", "noSuchMethod"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->channel(), QStringLiteral("quelmar/audio_recorder"));
}

// Uses call() instead of invokeMethod(): a refusal or a missing method is then part of the
// MethodResult, so the task settles with a value even when the plugin says no.
TEST_F(PluginBridge, ErrorsAndMissingMethodsComeBackAsResultsWithoutAThrow)
{
    qm::connectPluginChannels(&host_, registry_);
    const long before = qm::test::thrownExceptions();
    // If a call does end with an exception, the expectation records it and an empty result is
    // returned, so the remaining checks still run.
    const auto result = [this](const char* channel, const char* method) {
        const auto settled = qm::test::waitSettled(
            MethodChannel(QString::fromLatin1(channel), registry_).call(QString::fromLatin1(method)));
        EXPECT_EQ(settled.index(), 1u) << qm::test::failureText(settled).toStdString();
        return settled.index() == 1 ? std::get<1>(settled) : qm::channels::MethodResult(QVariant());
    };

    // The message ends with the name of the method called, so the text expected below depends on
    // initializeApp being used here.
    const auto unavailable = result("quelmar/firebase_core", "initializeApp");
    ASSERT_NE(unavailable.refusal(), nullptr);
    EXPECT_EQ(unavailable.refusal()->code(), QStringLiteral("unavailable"));
    EXPECT_STREQ(unavailable.failure()->what(),
                 "PlatformException(unavailable, Firebase is not available on this desktop (initializeApp))");

    const auto missing = result("quelmar/audio_recorder", "noSuchMethod");
    ASSERT_TRUE(missing.missing());
    EXPECT_STREQ(missing.failure()->what(), "MissingPluginException(No implementation found for method "
                                            "noSuchMethod on channel quelmar/audio_recorder)");

    const auto launch = result("quelmar/url_launcher", "canLaunch");
    EXPECT_TRUE(launch.ok());
    EXPECT_EQ(qm::test::thrownExceptions(), before);
}

// The push service as the program starts it on this desktop: the plugin has
// no push service, the service stays inert, says why once, and nothing on the
// way throws.
TEST_F(PluginBridge, PushOnThisDesktopStaysInertWithoutAThrow)
{
    const QString channel = QString::fromLatin1(qm::kPushChannel);
    // ChannelPushMessaging is given no registry and this test connects the process-wide one, where
    // an existing handler would be kept. It is cleared first so that the channel leads to this
    // fixture's engine.
    ChannelRegistry::instance().removeHandler(channel);
    qm::connectPluginChannels(&host_);
    qm::log::Capture lines;
    const long before = qm::test::thrownExceptions();
    {
        // The service keeps a pointer to the messaging object, so messaging is declared first and
        // destroyed last. The block ends both before the count is read, which makes a throw during
        // their destruction count as well.
        qm::ChannelPushMessaging messaging;
        // The cast gives the lambda a container pointer as its return type; a bare nullptr would
        // make it std::nullptr_t.
        qm::PushService service(&messaging, [] { return static_cast<qm::state::Container*>(nullptr); });
        qm::test::waitSettled(service.init());
        qm::test::waitSettled(service.registerDevice());
        // The two flags differ on purpose: init() has run to its end, yet push cannot be used.
        EXPECT_TRUE(service.initialised());
        EXPECT_FALSE(service.ready());
    }
    EXPECT_EQ(qm::test::thrownExceptions(), before);
    // Compares the whole list, so registerDevice() after the skipped init must not add a second
    // line.
    EXPECT_EQ(lines.lines(), QStringList{QStringLiteral("[push] init skipped: PlatformException(unavailable, Firebase "
                                                        "is not available on this desktop (initializeApp))")});
    ChannelRegistry::instance().removeHandler(channel);
}

// Pins down what the counter measures, since the tests above rely on its difference being zero.
// The throw adds one and rethrow_exception another, so a count of 5 before becomes 7.
TEST(ThrownExceptions, CountsEveryRaise)
{
    const long before = qm::test::thrownExceptions();
    try {
        try {
            throw std::runtime_error("one");
        } catch (...) {
            std::rethrow_exception(std::current_exception());
        }
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(qm::test::thrownExceptions(), before + 2);
}

TEST_F(PluginBridge, AChannelOfTheApplicationsOwnKeepsItsHandler)
{
    // Has to be set before connecting: the rule checked is that connecting skips a channel that
    // already has a handler.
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
    // The engine goes while registry_ still has its handlers and host_ still carries the old
    // messenger reference. A late call must settle as a missing plugin instead of waiting for a
    // reply.
    fixture_.reset();
    EXPECT_TRUE(failureOf<MissingPluginException>(call("quelmar/connectivity", "check")));
}

TEST(PluginBridgeWithoutHost, InstallsNothing)
{
    ChannelRegistry registry;
    // A null host is accepted and leaves the registry empty.
    qm::connectPluginChannels(nullptr, registry);
    EXPECT_FALSE(registry.hasHandler(QStringLiteral("quelmar/deep_links")));
}

} // namespace
