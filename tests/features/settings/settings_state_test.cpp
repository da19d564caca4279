/*
 * Drives the settings state against a demo server: the user directory, role changes, the profile
 * name, board labels, the WhatsApp account and API tokens. A server test loads a provider through
 * the fixture, calls its notifier or a free function, then compares the text that run() returns,
 * the request that was recorded and the data read back. Forced answers replace the server's own
 * where a case needs a full page or a refusal, so they are set before the call they are meant for.
 * Steps within a test build on each other: later expectations count on what earlier calls changed.
 */
#include "features/settings/state/api_tokens.h"
#include "features/settings/state/board_labels_notifier.h"
#include "features/settings/state/users_notifier.h"
#include "core/models/json_reader.h"
#include "framework/log/log.h"

#include "settings_support.h"

namespace json = boost::json;
using namespace qm;
using qm::test::SettingsTest;
using qm::test::waitSettled;

namespace {

// Numbers the users from `from`, so that pages can be made without shared ids: usersPage(25) gives
// x0 to x24 and usersPage(24, 25) goes on with x25 to x48.
json::array usersPage(int count, int from = 0)
{
    json::array out;
    for (int i = from; i < from + count; ++i) {
        const std::string id = "x" + std::to_string(i);
        out.push_back(json::object{{"id", id}, {"name", "User " + std::to_string(i)}, {"email", id + "@demo.test"}});
    }
    return out;
}

// Keeps the list's order, so a comparison also checks the order of the users.
QStringList names(const QList<User>& users)
{
    QStringList out;
    for (const auto& u : users)
        out << u.name;
    return out;
}

TEST(SettingsRecords, WhatsappAccountAndTokensParseByTheirRules)
{
    const auto account = WhatsappAccountData::fromJson(
        json::object{{"base_url", "https://wa.example"}, {"email", "a@b.co"}, {"webhook_callback_url", nullptr}});
    EXPECT_EQ(account.baseUrl, QStringLiteral("https://wa.example"));
    // An explicit JSON null reads as no value, not as empty text.
    EXPECT_EQ(account.webhookCallbackUrl, std::nullopt);
    // A number in a text field throws here, whereas the token id below may be a number and is
    // turned into text.
    EXPECT_THROW(WhatsappAccountData::fromJson(json::object{{"email", 4}}), RecordParseError);

    const ApiToken numeric = ApiToken::fromJson(json::object{{"id", 42}, {"name", nullptr}, {"last_used_at", "yesterday"}});
    EXPECT_EQ(numeric.id, QStringLiteral("42"));
    // Unlike the callback address above, a null name becomes an empty string, so the name can be
    // shown without a check.
    EXPECT_EQ(numeric.name, QString());
    EXPECT_FALSE(numeric.lastUsedAt);  // unreadable: none
    EXPECT_FALSE(numeric.revoked());
    EXPECT_TRUE(ApiToken::fromJson(json::object{{"id", "7"}, {"revoked_at", "2024-05-02T14:03:07Z"}}).revoked());
}

class UsersStateTest : public SettingsTest {};

TEST_F(UsersStateTest, TheDirectoryPagesBy25AndSearchesAsTyped)
{
    const auto first = load(usersProvider);
    EXPECT_EQ(first.first().name, QStringLiteral("Ana Torres"));
    auto& users = container->notifier(usersProvider);
    EXPECT_FALSE(users.hasMore());  // 5 users: one short page
    // With hasMore() false this call succeeds without a request; the single recorded query below
    // would otherwise be two.
    EXPECT_EQ(run(users.loadMore()), QString());
    EXPECT_EQ(addresses->queriesOf("GET", QStringLiteral("/users.json")), QStringList{QStringLiteral("page=1")});

    EXPECT_EQ(run(users.search(QStringLiteral("ana"))), QString());
    // A search starts over at page 1 and adds its term to the query. An empty term leaves the
    // search parameter out altogether, as the "page=1" further down shows.
    EXPECT_EQ(addresses->queriesOf("GET", QStringLiteral("/users.json")).last(), QStringLiteral("page=1&search=ana"));
    EXPECT_EQ(names(container->read(usersProvider).value()), QStringList{QStringLiteral("Ana Torres")});

    // A full first page leaves paging open; the next page is appended; a
    // short one ends it.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/users.json"), 200, 1, usersPage(25)));
    EXPECT_EQ(run(users.search(QString())), QString());
    EXPECT_EQ(addresses->queriesOf("GET", QStringLiteral("/users.json")).last(), QStringLiteral("page=1"));
    EXPECT_TRUE(users.hasMore());
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/users.json"), 200, 1, usersPage(24, 25)));
    EXPECT_EQ(run(users.loadMore()), QString());
    EXPECT_EQ(addresses->queriesOf("GET", QStringLiteral("/users.json")).last(), QStringLiteral("page=2"));
    // 25 users from the search plus 24 appended make 49. The second page holds 24, one short of a
    // full page, which is what turns hasMore() off.
    EXPECT_EQ(container->read(usersProvider).value().size(), 49);
    EXPECT_FALSE(users.hasMore());
}

TEST_F(UsersStateTest, OverlappingPageLoadsAppendEachPageOnceAndTheLatestSearchWins)
{
    load(usersProvider);
    auto& users = container->notifier(usersProvider);
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/users.json"), 200, 1, usersPage(25)));
    EXPECT_EQ(run(users.search(QString())), QString());
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/users.json"), 200, 1, usersPage(25, 25)));
    // Both tasks exist before either is waited for, so the second call finds the first under way.
    // Had it loaded as well, the list would pass 50 or the page number would pass 2.
    auto one = users.loadMore();
    auto two = users.loadMore();  // while the first runs: nothing
    EXPECT_EQ(run(std::move(two)), QString());
    EXPECT_EQ(run(std::move(one)), QString());
    EXPECT_EQ(container->read(usersProvider).value().size(), 50);
    EXPECT_EQ(users.page(), 2);

    // Two searches in a row: the list is the second one's, whatever answers first.
    auto older = users.search(QStringLiteral("bru"));
    auto newer = users.search(QStringLiteral("carla"));
    // The newer search is waited for first, which lets the older one finish after it. The late
    // answer has to be dropped, yet the older call still ends as a success.
    EXPECT_EQ(run(std::move(newer)), QString());
    EXPECT_EQ(run(std::move(older)), QString());
    EXPECT_EQ(names(container->read(usersProvider).value()), QStringList{QStringLiteral("Carla Méndez")});

    // A failed search leaves the list loading and fails the call.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/users.json"), 403));
    EXPECT_EQ(run(users.search(QStringLiteral("x"))), QStringLiteral("Exception: Failed to load users"));
    EXPECT_TRUE(container->read(usersProvider).isLoading());
}

TEST_F(UsersStateTest, RoleChangesAndTheirRefusal)
{
    const auto before = load(adminUsersProvider);
    // Stops the test on a shorter list, where before[1] would read past the end.
    ASSERT_GE(before.size(), 2);
    EXPECT_EQ(before[1].role, QStringLiteral("user"));
    auto& admin = container->notifier(adminUsersProvider);
    EXPECT_EQ(run(admin.updateRole(QStringLiteral("u2"), QStringLiteral("admin"))), QString());
    EXPECT_EQ(demo.lastBody("PATCH", QStringLiteral("/admin/users/u2.json")), json::value(json::object{{"role", "admin"}}));
    // load() waits for the provider's future, so the new role is read from a settled list even if
    // the change set off a reload.
    EXPECT_EQ(load(adminUsersProvider)[1].role, QStringLiteral("admin"));

    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/admin/users/u3.json"), 422));
    EXPECT_EQ(run(admin.updateRole(QStringLiteral("u3"), QStringLiteral("admin"))), QStringLiteral("Exception: Failed to update role"));
    // read() takes the value as it stands, without waiting: a refused change must not have touched
    // the list.
    EXPECT_EQ(container->read(adminUsersProvider).value()[2].role, QStringLiteral("user"));
}

TEST_F(UsersStateTest, TheProfileNameIsSavedOnlyWhenTheServerAcceptsIt)
{
    const auto profile = container->read(profileProvider);
    EXPECT_EQ(run(profile->updateName(QStringLiteral("u1"), QStringLiteral("Ana María"))), QString());
    // The name travels nested under "user", as a label does under "label"; the role change above
    // is sent flat.
    EXPECT_EQ(demo.lastBody("PATCH", QStringLiteral("/users/u1.json")),
              json::value(json::object{{"user", json::object{{"name", "Ana María"}}}}));
    // Another user's record is refused (403), and so is a blank name (422).
    EXPECT_FALSE(run(profile->updateName(QStringLiteral("u2"), QStringLiteral("X"))).isEmpty());
    // A blank name is sent and left to the server to refuse. The failure then carries the reason,
    // not a fixed text such as "Failed to update role".
    EXPECT_EQ(run(profile->updateName(QStringLiteral("u1"), QStringLiteral(" "))), QStringLiteral("Exception: Name can't be blank"));
}

class LabelsStateTest : public SettingsTest {};

TEST_F(LabelsStateTest, CreateUpdateDeleteRefetchOnlyThatBoard)
{
    // The board may already have labels, so later sizes are compared with this count and not with
    // fixed numbers.
    const int before = int(load(boardLabelsProvider(QStringLiteral("b1"))).size());
    // Loads a second board up front, so that the count of its GET requests below can tell whether
    // a change to b1 refetched b2 too.
    load(boardLabelsProvider(QStringLiteral("b2")));
    auto& labels = container->notifier(boardLabelsProvider(QStringLiteral("b1")));
    EXPECT_EQ(run(labels.createLabel(QStringLiteral("Urgente"), QStringLiteral("#EB5A46"))), QString());
    EXPECT_EQ(demo.lastBody("POST", QStringLiteral("/boards/b1/labels.json")),
              json::value(json::object{{"label", json::object{{"name", "Urgente"}, {"color", "#EB5A46"}}}}));
    auto list = load(boardLabelsProvider(QStringLiteral("b1")));
    ASSERT_EQ(int(list.size()), before + 1);
    // Relies on a new label coming last in the list; the update and the delete below work on this
    // id.
    const QString id = list.last().id;
    // Still the one request of the first load.
    EXPECT_EQ(demo.requestsTo("GET", QStringLiteral("/boards/b2/labels.json")), 1);

    EXPECT_EQ(run(labels.updateLabel(id, QStringLiteral("Muy urgente"), QStringLiteral("#FF9F1A"))), QString());
    EXPECT_EQ(load(boardLabelsProvider(QStringLiteral("b1"))).last().name, QStringLiteral("Muy urgente"));
    EXPECT_EQ(run(labels.deleteLabel(id)), QString());
    EXPECT_EQ(int(load(boardLabelsProvider(QStringLiteral("b1"))).size()), before);

    // One forced answer and the failure text it has to lead to.
    struct Case {
        const char* method;
        QString path;
        int status;
        const char* message;
    };
    // A 200 already fails a create or a delete here, so a status in the success range is not
    // enough for those two. The list was read before the delete above, but that removed its last
    // label, so the first id still names a label as long as the board started with one.
    const Case cases[] = {
        {"POST", QStringLiteral("/boards/b1/labels.json"), 200, "Exception: Failed to create label"},
        {"DELETE", QStringLiteral("/boards/b1/labels/") + list.first().id + QStringLiteral(".json"), 200,
         "Exception: Failed to delete label"},
        {"PATCH", QStringLiteral("/boards/b1/labels/") + list.first().id + QStringLiteral(".json"), 422,
         "Exception: Failed to update label"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(server.forceAnswer(c.method, c.path, c.status, 1, json::object{}));
        // The method is a plain character pointer; wrapping it in a QByteArray compares the text
        // and not the address. The task is made after the forced answer is set, so its request
        // meets that answer.
        QCoro::Task<void> task = QByteArray(c.method) == "POST"
                                     ? labels.createLabel(QStringLiteral("X"), QStringLiteral("#61BD4F"))
                                 : QByteArray(c.method) == "DELETE"
                                     ? labels.deleteLabel(list.first().id)
                                     : labels.updateLabel(list.first().id, QStringLiteral("X"), QStringLiteral("#61BD4F"));
        EXPECT_EQ(run(std::move(task)), QString::fromUtf8(c.message)) << c.method;
    }
}

TEST_F(LabelsStateTest, TheWhatsappAccountLoadsAndSaves)
{
    const auto account = load(whatsappAccountProvider);
    EXPECT_TRUE(account.baseUrl);
    auto& notifier = container->notifier(whatsappAccountProvider);
    EXPECT_EQ(run(notifier.updateAccount(QStringLiteral("https://wa.acme.test/api"), QStringLiteral("ops@acme.test"),
                                         QStringLiteral(" "), QString())),
              QString());
    // The fields go out as given: the blank password is not trimmed, and the empty callback
    // address is sent as "" and not left out.
    EXPECT_EQ(demo.lastBody("PATCH", QStringLiteral("/whatsapp/account.json")),
              json::value(json::object{{"whatsapp_account", json::object{{"base_url", "https://wa.acme.test/api"},
                                                                        {"email", "ops@acme.test"},
                                                                        {"password", " "},
                                                                        {"webhook_callback_url", ""}}}}));
    const auto saved = load(whatsappAccountProvider);
    EXPECT_EQ(saved.email, QStringLiteral("ops@acme.test"));
    // The empty address that was sent reads back as no value.
    EXPECT_EQ(saved.webhookCallbackUrl, std::nullopt);
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/whatsapp/account.json"), 422));
    EXPECT_EQ(run(notifier.updateAccount(QStringLiteral("https://x.test"), QStringLiteral("a@b.co"), QStringLiteral("p"),
                                         QString())),
              QStringLiteral("Exception: Failed to update account"));
}

class TokensStateTest : public SettingsTest {};

TEST_F(TokensStateTest, ACreatedTokenIsHandedBackOnceAndNeverLogged)
{
    EXPECT_TRUE(load(apiTokensProvider).isEmpty());
    // Starts capturing before the token exists, so lines logged while it is being created are
    // checked as well.
    log::Capture lines;
    const auto created = waitSettled(createApiToken(demo.client(), QStringLiteral("CI")));
    // Index 1 holds a result and index 2 an exception. The two assertions guard the std::get and
    // the optional read that follow.
    ASSERT_EQ(created.index(), 1u);
    ASSERT_TRUE(std::get<1>(created).has_value());
    const QString secret = std::get<1>(created)->reveal();
    EXPECT_TRUE(secret.startsWith(QStringLiteral("qm_")));
    for (const QString& line : lines.lines())
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();

    // Creating and revoking take just the client and know nothing of the container, so the test
    // drops the cached list itself. Without this, load() could return the empty list read at the
    // start.
    container->invalidate(apiTokensProvider);
    const auto tokens = load(apiTokensProvider);
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens[0].name, QStringLiteral("CI"));
    EXPECT_FALSE(tokens[0].lastUsedAt);

    EXPECT_EQ(run(revokeApiToken(demo.client(), tokens[0].id)), QString());
    container->invalidate(apiTokensProvider);
    // A revoked token stays in the list and is marked, not removed.
    EXPECT_TRUE(load(apiTokensProvider)[0].revoked());

    // Refusals say so.
    EXPECT_EQ(run(revokeApiToken(demo.client(), QStringLiteral("999"))), QStringLiteral("Exception: Not found"));
    const auto blank = waitSettled(createApiToken(demo.client(), QStringLiteral(" ")));
    // Index 2: the blank name ended in an exception and no token was handed back.
    EXPECT_EQ(blank.index(), 2u);
    // A list answer other than 200 is an empty list.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/settings/api_tokens.json"), 403));
    container->invalidate(apiTokensProvider);
    // The revoked token was still listed a moment ago, so the empty list comes from how the 403 is
    // handled.
    EXPECT_TRUE(load(apiTokensProvider).isEmpty());
}

} // namespace
