/*
 * Checks how a call on a named channel finds its handler and what the caller gets back: the
 * handler's answer, the handler's own exception, or a MissingPluginException when nothing
 * answered. Handlers are put on a registry made for the case, waitSettled runs the call to its
 * end, and outcome turns answer or failure into one string that a table row can state.
 */
#include "framework/channels/method_channel.h"

#include "support/settle.h"

#include <gtest/gtest.h>

namespace qm::channels {
namespace {

// Takes its arguments by value, so the coroutine's frame owns them however late it runs. Method
// "read" with 42 gives "read:42".
QCoro::Task<QVariant> answerLater(QString method, QVariant args)
{
    co_return QVariant(method + QLatin1Char(':') + args.toString());
}

// Throwing MethodNotImplemented is how a handler declines a method: the caller then sees the same
// MissingPluginException text as when the channel has no handler.
QCoro::Task<QVariant> answerOnlyPing(QString method, QVariant)
{
    if (method != QLatin1String("ping")) {
        throw MethodNotImplemented();
    }
    co_return QVariant(QStringLiteral("pong"));
}

QCoro::Task<QVariant> failWithReason(QString, QVariant)
{
    throw std::runtime_error("no microphone");
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // the plain function call instead of being carried by the task.
    co_return QVariant();
}

// What a call ended with: the answer's text, or the failure's text.
QString outcome(const test::Settled<QVariant>& settled)
{
    if (settled.index() == 1) {
        return std::get<1>(settled).toString();
    }
    // The missing plugin case is listed ahead of std::exception, so its own prefix wins wherever
    // both would match.
    try {
        std::rethrow_exception(std::get<2>(settled));
    } catch (const MissingPluginException& e) {
        return QStringLiteral("missing: ") + e.text();
    } catch (const std::exception& e) {
        return QStringLiteral("failed: ") + QString::fromUtf8(e.what());
    }
}

TEST(MethodChannelTest, RegisteredHandlersAnswerAndUnansweredCallsAreMissingPlugins)
{
    struct Case {
        const char* name;
        // A function rather than a ready registry, because each case runs it on a registry of its
        // own.
        std::function<void(ChannelRegistry&)> registerHandlers;
        QString method;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"an asynchronous handler answers",
         [](ChannelRegistry& r) { r.setHandler("test/clip", &answerLater); }, "read", "read:42"},
        {"a synchronous handler answers",
         [](ChannelRegistry& r) {
             r.setSyncHandler("test/clip", [](const QString& m, const QVariant&) { return QVariant(m.toUpper()); });
         },
         "read", "READ"},
        {"a handler's own failure passes through",
         [](ChannelRegistry& r) { r.setHandler("test/clip", &failWithReason); }, "read", "failed: no microphone"},
        {"no handler for the channel",
         [](ChannelRegistry&) {}, "setWidgetColumn",
         "missing: MissingPluginException(No implementation found for method setWidgetColumn on channel test/clip)"},
        {"a handler that does not implement the method",
         [](ChannelRegistry& r) { r.setHandler("test/clip", &answerOnlyPing); }, "read",
         "missing: MissingPluginException(No implementation found for method read on channel test/clip)"},
        {"a handler removed again",
         [](ChannelRegistry& r) {
             // Set and removed on the same registry, so the call must end as if the channel had
             // never had a handler.
             r.setHandler("test/clip", &answerLater);
             r.removeHandler("test/clip");
         },
         "read", "missing: MissingPluginException(No implementation found for method read on channel test/clip)"},
        {"a handler on another channel does not answer",
         [](ChannelRegistry& r) { r.setHandler("test/other", &answerLater); }, "read",
         "missing: MissingPluginException(No implementation found for method read on channel test/clip)"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        ChannelRegistry registry;
        tc.registerHandlers(registry);
        // The channel is a temporary that lives until the end of this statement, and so outlasts
        // the call being waited for.
        const auto settled =
            test::waitSettled(MethodChannel(QStringLiteral("test/clip"), registry).invokeMethod(tc.method, 42));
        EXPECT_EQ(outcome(settled), tc.expected);
    }
}

TEST(MethodChannelTest, PluginsRegisterThroughTheirRegistrar)
{
    ChannelRegistry registry;
    SimplePluginRegistrar registrar(QStringLiteral("clipboard_images"), registry);
    EXPECT_EQ(registrar.pluginName(), QStringLiteral("clipboard_images"));
    MethodChannel(QStringLiteral("test/ping"), registrar.registry()).setMethodCallHandler(&answerOnlyPing);
    EXPECT_TRUE(registry.hasHandler(QStringLiteral("test/ping")));
    // The registrar hands out the registry it was given, so the process-wide one must stay
    // untouched.
    EXPECT_FALSE(ChannelRegistry::instance().hasHandler(QStringLiteral("test/ping")));
    // A second channel object with the same name reaches the handler, which shows that the
    // registry holds it and not the channel object that set it.
    const auto settled = test::waitSettled(MethodChannel(QStringLiteral("test/ping"), registry).invokeMethod("ping"));
    EXPECT_EQ(outcome(settled), QStringLiteral("pong"));
}

} // namespace
} // namespace qm::channels
