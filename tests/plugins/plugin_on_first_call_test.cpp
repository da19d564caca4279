/*
 * Checks that registering a plugin for its first call does not load its library, and that the
 * first message on its channel does. One test watches the files mapped into the process around a
 * real call, the other registers a plugin whose library does not exist and reads what is written
 * to stderr. Both register after the engine is up and before the first call, because that first
 * call is what triggers the loading.
 */
#include "runner/plugin_on_first_call.h"

#include "engine/engine_diagnostics.h"
#include "runner/generated_plugin_registrant.h"
#include "support/engine_host.h"
#include "support/fresh_process.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

using qm::engine::codec::Reply;
using qm::test::callChannel;
using qm::test::mapsFile;

// Starts the engine only; each test registers its own plugins, as the list of names is compared
// below.
class PluginOnFirstCall : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(fixture_.controller(), nullptr) << QmEngineLastError(); }
    qm::test::FixtureEngine fixture_;
};

TEST_F(PluginOnFirstCall, ItsLibraryComesWithTheFirstCallWhichItAnswers)
{
    // Other tests of this program call the plugin too: the check runs in a
    // process of its own, where nothing has loaded the library yet.
    if (!qm::test::inFreshProcess())
        return;
    qm::runner::RegisterAllPlugins(fixture_.engine());
    // Fatal, because finding the library after the call would prove nothing if it had been mapped
    // before it.
    ASSERT_FALSE(mapsFile("/libquelmar_url_launcher.so")) << "loaded before any call";

    // The call that causes the loading must itself get the plugin's answer, not be lost or
    // refused.
    const Reply first = callChannel(fixture_.messenger(), "quelmar/url_launcher", QStringLiteral("canLaunch"),
                                    QJsonObject{{QStringLiteral("url"), QStringLiteral("https://example.com/")}});
    EXPECT_EQ(first.kind, Reply::Kind::Success);
    EXPECT_EQ(first.result, QJsonValue(true));
    EXPECT_TRUE(mapsFile("/libquelmar_url_launcher.so"));
    // From then on the plugin's own handler answers.
    EXPECT_EQ(callChannel(fixture_.messenger(), "quelmar/url_launcher", QStringLiteral("noSuchMethod")).kind,
              Reply::Kind::NotImplemented);
}

TEST_F(PluginOnFirstCall, OneWhoseLibraryIsMissingIsNamedAndItsCallsGoUnanswered)
{
    qm::runner::RegisterPluginOnFirstCall(fixture_.engine(), "MissingPlugin", "quelmar/missing", "no_such_plugin",
                                          "MissingPluginRegister");
    // Registration does not look for the library, so the plugin is listed although it can never
    // load.
    EXPECT_EQ(qm::engine::pluginNames(fixture_.engine()), std::vector<std::string>{"MissingPlugin"});
    // Capturing starts after registration, so the message found must come from the call.
    testing::internal::CaptureStderr();
    const Reply first = callChannel(fixture_.messenger(), "quelmar/missing", QStringLiteral("anything"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first.kind, Reply::Kind::NotImplemented);
    EXPECT_NE(said.find("MissingPlugin could not be loaded"), std::string::npos) << said;
    EXPECT_NE(said.find("no_such_plugin"), std::string::npos) << said;
    // Said once; later calls are answered the same way.
    testing::internal::CaptureStderr();
    EXPECT_EQ(callChannel(fixture_.messenger(), "quelmar/missing", QStringLiteral("anything")).kind,
              Reply::Kind::NotImplemented);
    // Exact equality with the empty string: the second call may not write anything at all.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
