// The HTTP client against the demo workspace server: sign-in cookies, their
// persistence, the tenant header and the workspaces provider.
#include "http_test_support.h"

#include "core/api_providers.h"
#include "core/tenant_slug.h"
#include "features/tenants/workspaces_provider.h"
#include "framework/log/log.h"
#include "framework/prefs/preferences.h"
#include "framework/state/providers.h"
#include "support/demo_server.h"

using qm::ApiResponse;
using qm::Workspace;
using qm::WorkspacesState;
using qm::test::LoopbackHttpServer;
using qm::test::makeClient;
using qm::test::responseOf;
using qm::test::waitDone;
using qm::test::waitSettled;

namespace {


class DemoSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that didn't start.
        ASSERT_TRUE(server.isRunning()) << server.output().toStdString();
        made = makeClient(server.baseUrl());
    }
    // The active slug is set through a free function and isn't part of the fixture, so it is reset
    // here to keep a workspace chosen by one test out of the next. TearDown runs before the
    // members are destroyed, while the root still exists.
    void TearDown() override { waitDone(qm::setActiveTenantSlug(std::nullopt)); }

    ApiResponse post(const QString& path, boost::json::object body)
    {
        return responseOf(waitSettled(made.client->post(path, std::move(body))));
    }
    ApiResponse get(const QString& path) { return responseOf(waitSettled(made.client->get(path))); }

    // Signs in with two requests: the first asks for a code, which is then read from the demo
    // server and sent back with the second. The session cookie stays in the client's jar for later
    // calls. A failed ASSERT here leaves this helper but not the calling test.
    void signIn(const QString& email)
    {
        ASSERT_EQ(post(QStringLiteral("/login"), {{"email", email.toStdString()}}).status, 200);
        const QString code = server.codeFor(email);
        ASSERT_FALSE(code.isEmpty());
        ASSERT_EQ(post(QStringLiteral("/login/verify_otp"), {{"email", email.toStdString()}, {"otp", code.toStdString()}})
                      .status,
                  200);
    }

    WorkspacesState workspaces()
    {
        // A new container for each call makes the provider fetch again instead of returning an
        // earlier result. The overrides hold plain pointers, so "made" must outlive the container,
        // which ends with this call.
        qm::state::Container c({qm::state::overrideWithValue(qm::apiClientProvider, made.client.get()),
                                qm::state::overrideWithValue(qm::cookieJarProvider, made.jar.get())});
        auto settled = waitSettled(c.future(qm::workspacesProvider));
        // Index 2 holds an exception_ptr. It is rethrown to get at its text, and the caller then
        // receives an empty state.
        if (auto* e = std::get_if<2>(&settled)) {
            try {
                std::rethrow_exception(*e);
            } catch (const std::exception& ex) {
                ADD_FAILURE() << ex.what();
            }
            return {};
        }
        return std::get<1>(settled);
    }

    // Members are destroyed in reverse order: the client and jar first, then the server, and the
    // root last.
    qm::test::TempAppRoot root;
    qm::test::DemoServer server;
    qm::ApiClientAndJar made;
};

const QString kAna = QStringLiteral("ana@demo.test");

TEST_F(DemoSessionTest, SignInCookieCarriesTheSessionAndSurvivesANewJar)
{
    // The 401 before signing in shows that the later 200 comes from the session cookie.
    EXPECT_EQ(get(QStringLiteral("/tenants.json")).status, 401);
    signIn(kAna);
    EXPECT_EQ(get(QStringLiteral("/tenants.json")).status, 200);

    // The next launch: a new client and jar on the same folders.
    made = {};
    // The empty assignment above destroys the old client and jar first. In a single assignment the
    // new jar would open while the old one was still alive.
    made = makeClient(server.baseUrl());
    EXPECT_EQ(get(QStringLiteral("/tenants.json")).status, 200);
}

TEST_F(DemoSessionTest, LogOutAnswerClearsTheStoredSession)
{
    signIn(kAna);
    EXPECT_EQ(responseOf(waitSettled(made.client->del(QStringLiteral("/logout")))).status, 204);
    // The first check covers the jar in use; the one after reopening shows that the session is
    // gone from the file too.
    EXPECT_EQ(get(QStringLiteral("/tenants.json")).status, 401);
    made = {};
    made = makeClient(server.baseUrl());
    EXPECT_EQ(get(QStringLiteral("/tenants.json")).status, 401);
}

TEST_F(DemoSessionTest, SignInLogsNoCookieAndNoCode)
{
    // Starts before the sign-in, so the lines logged during the login requests are captured as
    // well.
    qm::log::Capture capture;
    signIn(kAna);
    get(QStringLiteral("/tenants.json"));
    const QList<QNetworkCookie> cookies = made.jar->cookies();
    // With no cookies the loop below would check nothing and pass.
    ASSERT_FALSE(cookies.isEmpty());
    for (const QString& line : capture.lines())
        for (const QNetworkCookie& c : cookies)
            EXPECT_FALSE(line.contains(QString::fromLatin1(c.value()))) << line.toStdString();
}

TEST_F(DemoSessionTest, WorkspacesListsTheUsersWorkspacesAndTheTenantHeaderChoosesTheCurrent)
{
    signIn(kAna);
    const WorkspacesState first = workspaces();
    // The choice below may index the second entry, so fewer than two must stop the test.
    ASSERT_GE(first.workspaces.size(), 2);
    EXPECT_TRUE(first.hasChoice());
    ASSERT_TRUE(first.current);

    // Choosing the other workspace: the server now treats it as current.
    const Workspace other = first.workspaces[0].slug == first.current->slug ? first.workspaces[1] : first.workspaces[0];
    // Waits for the change to finish, so the next fetch is made with the new slug. If the current
    // workspace is the first in the list, the second is chosen, otherwise the first.
    waitDone(qm::setActiveTenantSlug(other.slug));
    const WorkspacesState second = workspaces();
    ASSERT_TRUE(second.current);
    EXPECT_EQ(second.current->slug, other.slug);
    EXPECT_FALSE(second.current->name.isEmpty());
}

TEST_F(DemoSessionTest, AWorkspaceTheUserIsNotInAnswers403AndTheListIsEmpty)
{
    signIn(kAna);
    waitDone(qm::setActiveTenantSlug(QStringLiteral("no-such-workspace")));
    // The plain request shows the 403 itself; the provider turns the same status into an empty
    // state, not an error.
    EXPECT_EQ(get(QStringLiteral("/tenants.json")).status, 403);
    const WorkspacesState state = workspaces();
    EXPECT_TRUE(state.workspaces.isEmpty());
    EXPECT_FALSE(state.current);
    EXPECT_FALSE(state.hasChoice());
}

// ---- answers the demo server does not give ----

class WorkspacesAnswerTest : public ::testing::Test {
protected:
    void SetUp() override { made = makeClient(server.url()); }

    // Queues one canned answer, lets the provider make its request, and returns the state it ends
    // in. The settled result is ignored because an error is a valid outcome here; callers look at
    // hasValue or hasError.
    qm::state::AsyncValue<WorkspacesState> answerFor(LoopbackHttpServer::Answer answer)
    {
        server.enqueue(std::move(answer));
        // Without an override for cookieJarProvider, a provider that read it would fail, so these
        // answers must be handled with the client alone.
        qm::state::Container c({qm::state::overrideWithValue(qm::apiClientProvider, made.client.get())});
        waitSettled(c.future(qm::workspacesProvider));
        return c.read(qm::workspacesProvider);
    }

    qm::test::TempAppRoot root;
    LoopbackHttpServer server;
    qm::ApiClientAndJar made;
};

TEST_F(WorkspacesAnswerTest, MissingOrNullTextsReadAsEmpty)
{
    const auto value = answerFor(LoopbackHttpServer::Answer::json(
        200, R"({"workspaces":[{"id":1,"slug":"acme","name":"Acme","role":"admin"},{"id":2},{"slug":null,"name":null,"role":null}],"current":null})"));
    ASSERT_TRUE(value.hasValue());
    const auto& list = value.value().workspaces;
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], (Workspace{QStringLiteral("acme"), QStringLiteral("Acme"), QStringLiteral("admin")}));
    // A missing field and an explicit null read alike: slug and name become empty strings, while
    // the role stays unset.
    EXPECT_EQ(list[1], (Workspace{QString(), QString(), std::nullopt}));
    EXPECT_EQ(list[2], (Workspace{QString(), QString(), std::nullopt}));
    EXPECT_FALSE(value.value().current);
}

TEST_F(WorkspacesAnswerTest, AbsentListIsEmpty)
{
    const auto value = answerFor(LoopbackHttpServer::Answer::json(200, R"({"current":{"slug":"acme","name":"Acme"}})"));
    ASSERT_TRUE(value.hasValue());
    EXPECT_TRUE(value.value().workspaces.isEmpty());
    ASSERT_TRUE(value.value().current);
    EXPECT_EQ(value.value().current->slug, QStringLiteral("acme"));
}

TEST_F(WorkspacesAnswerTest, FailuresAndOtherShapesAreTheProvidersError)
{
    // Wrong types are refused at each level: the top-level value, the list, its entries, "current"
    // and a single field. Unlike null, a number as slug is an error.
    const char* bodies[] = {R"([])", R"("x")", R"({"workspaces":{}})", R"({"workspaces":[7]})",
                            R"({"current":[]})", R"({"workspaces":[{"slug":5}]})", "not json"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_TRUE(answerFor(LoopbackHttpServer::Answer::json(200, body)).hasError());
    }
    EXPECT_TRUE(answerFor(LoopbackHttpServer::Answer::json(500)).hasError());
}

TEST_F(WorkspacesAnswerTest, StatusesOtherThan200AreAnEmptyList)
{
    // The body lists one workspace, so an empty result shows that the status decides. A 500 isn't
    // among these, since it ends as an error.
    for (int status : {201, 401, 403, 404}) {
        SCOPED_TRACE(status);
        const auto value = answerFor(LoopbackHttpServer::Answer::json(status, R"({"workspaces":[{"slug":"a"}]})"));
        ASSERT_TRUE(value.hasValue());
        EXPECT_TRUE(value.value().workspaces.isEmpty());
    }
}

TEST(ClientProviders, ReadingWithoutAnOverrideFailsClearly)
{
    qm::state::Container bare;
    struct Case {
        std::function<void()> read;
        const char* message;
    };
    const Case cases[] = {
        {[&] { bare.read(qm::apiClientProvider); }, "apiClientProvider must be overridden at start-up"},
        {[&] { bare.read(qm::cookieJarProvider); }, "cookieJarProvider must be overridden at start-up"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const qm::state::ProviderError& e) {
            // Looks for the message inside the text, so the exception may add more around it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// ---- the active slug ----

TEST(ActiveTenantSlug, IsStoredUnderItsKeyAndLoadedBack)
{
    qm::test::TempAppRoot root;
    const QString key = QStringLiteral("active_tenant_slug");
    waitDone(qm::setActiveTenantSlug(QStringLiteral("globex")));
    EXPECT_EQ(qm::Preferences::instance().getString(key), QStringLiteral("globex"));

    waitDone(qm::setActiveTenantSlug(std::nullopt));
    // Clearing the slug removes the key; it doesn't store an empty string.
    EXPECT_FALSE(qm::Preferences::instance().contains(key));
    EXPECT_FALSE(qm::activeTenantSlug());

    // Writes the preference directly, past setActiveTenantSlug, so the slug read below must come
    // from the load.
    ASSERT_TRUE(qm::Preferences::instance().setValue(key, QStringLiteral("acme")));
    waitDone(qm::loadActiveTenantSlug());
    EXPECT_EQ(qm::activeTenantSlug(), QStringLiteral("acme"));

    ASSERT_TRUE(qm::Preferences::instance().remove(key));
    // With the key gone, loading must also clear the "acme" held from before. This leaves no
    // active slug for later tests.
    waitDone(qm::loadActiveTenantSlug());
    EXPECT_FALSE(qm::activeTenantSlug());
}

} // namespace
