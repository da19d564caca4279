#include "features/widget/widget_service.h"
#include "framework/channels/method_channel.h"
#include "framework/channels/platform_exception.h"
#include "framework/log/log.h"
#include "support/settle.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <gtest/gtest.h>

using namespace qm;
using qm::test::waitSettled;

namespace {

const QUrl kServer(QStringLiteral("https://acme.quelmar.test"));

// Runs the call to its end and gives its answer. Index 1 of the settled result is a returned
// value; anything else is reported by the expectation and read as false, so std::get is not
// reached with the wrong alternative.
bool answer(QCoro::Task<bool> task)
{
    const auto settled = waitSettled(std::move(task));
    EXPECT_EQ(settled.index(), 1u) << "the call must never fail";
    return settled.index() == 1 && std::get<1>(settled);
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jar.setCookiesFromUrl({QNetworkCookie("a", "1"), QNetworkCookie("b", "2")}, kServer);
    }
    // Runs after tests that set no handler too, so removing an absent one has to be harmless.
    void TearDown() override { channels::ChannelRegistry::instance().removeHandler(QString::fromLatin1(kWidgetChannel)); }
    void answerWith(QVariant reply, bool fail = false)
    {
        // The handler captures this and writes to calls, so it may stay registered only as long as
        // the fixture lives.
        channels::ChannelRegistry::instance().setSyncHandler(
            QString::fromLatin1(kWidgetChannel), [this, reply, fail](const QString& method, const QVariant& args) -> QVariant {
                // Recorded before the throw below, so a refused call is counted as well.
                calls.append({method, args.toMap()});
                if (fail)
                    throw channels::PlatformException(QStringLiteral("denied"),
                                                      QStringLiteral("could not store ") + args.toMap().value("cookie").toString());
                return reply;
            });
    }

    QNetworkCookieJar jar;
    QList<QPair<QString, QVariantMap>> calls;
};

TEST_F(WidgetTest, WithoutAHandlerEveryCallIsFalseAndSilent)
{
    WidgetService widget(&jar, kServer);
    log::Capture lines;
    // A missing handler gives false without a log line, whereas an exception thrown by the handler
    // gives false and one line.
    EXPECT_FALSE(answer(widget.refreshCredentials()));
    EXPECT_FALSE(answer(widget.clearCredentials()));
    EXPECT_TRUE(lines.lines().isEmpty());
}

TEST_F(WidgetTest, TheCallsCarryTheAddressAndTheSessionCookie)
{
    answerWith(true);
    WidgetService widget(&jar, kServer);
    EXPECT_EQ(widget.sessionCookieHeader(), QStringLiteral("a=1; b=2"));
    EXPECT_TRUE(answer(widget.refreshCredentials()));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, QStringLiteral("setWidgetColumn"));
    // QVariantMap keeps its keys sorted, so this order does not depend on how the service fills
    // the map.
    EXPECT_EQ(calls[0].second.keys(), (QStringList{"baseUrl", "cookie"}));
    EXPECT_EQ(calls[0].second.value("baseUrl").toString(), QStringLiteral("https://acme.quelmar.test"));
    EXPECT_EQ(calls[0].second.value("cookie").toString(), QStringLiteral("a=1; b=2"));

    EXPECT_TRUE(answer(widget.clearCredentials()));
    ASSERT_EQ(calls.size(), 2);
    // Clearing sends the cookie key with a null value and leaves the address out.
    EXPECT_EQ(calls[1].second.keys(), QStringList{QStringLiteral("cookie")});
    EXPECT_TRUE(calls[1].second.value("cookie").isNull());
}

TEST_F(WidgetTest, NoCookieMeansNoCallAndANullAnswerMeansFalse)
{
    answerWith(QVariant());
    QNetworkCookieJar empty;
    WidgetService signedOut(&empty, kServer);
    EXPECT_FALSE(answer(signedOut.refreshCredentials()));
    // No recorded call shows that false came from the missing cookie; the single call below shows
    // that there it came from the null reply.
    EXPECT_TRUE(calls.isEmpty());
    WidgetService widget(&jar, kServer);
    EXPECT_FALSE(answer(widget.refreshCredentials()));
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(WidgetTest, ANativeFailureIsLoggedWithoutTheCookie)
{
    jar.setCookiesFromUrl({QNetworkCookie("_session", "s3cr3t-value")}, kServer);
    answerWith(true, true);
    WidgetService widget(&jar, kServer);
    log::Capture lines;
    EXPECT_FALSE(answer(widget.refreshCredentials()));
    ASSERT_EQ(lines.lines().size(), 1);
    EXPECT_TRUE(lines.lines()[0].startsWith(QStringLiteral("[widget] setWidgetColumn failed: ")));
    EXPECT_FALSE(lines.lines()[0].contains(QStringLiteral("s3cr3t-value"))) << lines.lines()[0].toStdString();
}

} // namespace
