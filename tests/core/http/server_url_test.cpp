#include "core/server_url.h"

#include <gtest/gtest.h>

using qm::ServerUrlSource;

namespace {

TEST(ServerUrl, OnlyHttpsOrLoopbackHttpIsAccepted)
{
    struct Case {
        const char* text;
        const char* accepted; // nullptr: refused
    };
    const Case cases[] = {
        {"https://ws.example.test", "https://ws.example.test"},
        {"https://ws.example.test/", "https://ws.example.test"},
        {"  HTTPS://ws.example.test:8443/api/ ", "https://ws.example.test:8443/api"},
        {"http://127.0.0.1:3000", "http://127.0.0.1:3000"},
        {"http://127.8.9.10", "http://127.8.9.10"},
        {"http://localhost:3000", "http://localhost:3000"},
        {"http://[::1]:3000", "http://[::1]:3000"},
        {"http://ws.example.test", nullptr},
        {"http://128.0.0.1", nullptr},
        {"http://localhost.example.test", nullptr},
        {"ftp://ws.example.test", nullptr},
        {"ws.example.test", nullptr},
        {"https://", nullptr},
        {"https://user:pass@ws.example.test", nullptr},
        {"https://ws.example.test/?a=1", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = qm::checkServerUrl(QString::fromUtf8(c.text), ServerUrlSource::Argument);
        if (c.accepted) {
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(r.url->toString(), QString::fromUtf8(c.accepted));
        } else {
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.error.startsWith(QStringLiteral("Server address from --server refused: ")))
                << r.error.toStdString();
        }
    }
}

TEST(ServerUrl, ArgumentThenEnvironmentThenPreferenceThenDefault)
{
    const QString arg = QStringLiteral("https://arg.example.test");
    const QString env = QStringLiteral("https://env.example.test");
    const QString pref = QStringLiteral("https://pref.example.test");
    struct Case {
        QStringList args;
        std::optional<QString> env;
        std::optional<QString> pref;
        ServerUrlSource source;
        QString url;
    };
    const Case cases[] = {
        {{QStringLiteral("--server"), arg}, env, pref, ServerUrlSource::Argument, arg},
        {{QStringLiteral("--server=") + arg}, env, pref, ServerUrlSource::Argument, arg},
        {{QStringLiteral("other")}, env, pref, ServerUrlSource::Environment, env},
        {{}, QStringLiteral(" "), pref, ServerUrlSource::Preferences, pref},
        {{}, std::nullopt, pref, ServerUrlSource::Preferences, pref},
        {{}, std::nullopt, std::nullopt, ServerUrlSource::Default, QString::fromLatin1(qm::kDefaultServerUrl)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const auto r = qm::resolveServerUrl(c.args, c.env, c.pref);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.source, c.source);
        EXPECT_EQ(r.url->toString(), c.url);
    }
}

TEST(ServerUrl, ARefusedChoiceDoesNotFallBackToTheNextSource)
{
    const auto r = qm::resolveServerUrl({QStringLiteral("--server"), QStringLiteral("http://ws.example.test")},
                                        QStringLiteral("https://env.example.test"), std::nullopt);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("only https is allowed"))) << r.error.toStdString();

    const auto missing = qm::resolveServerUrl({QStringLiteral("--server")}, std::nullopt, std::nullopt);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error.contains(QStringLiteral("needs an address"))) << missing.error.toStdString();
}

} // namespace
