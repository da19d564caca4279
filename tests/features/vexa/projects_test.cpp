// The projects feature against the demo server: the paged and searched list,
// one project's linked chats linked and unlinked, and the two pages.
#include "features/vexa/screens/projects_screens.h"
#include "features/vexa/state/projects_provider.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/page_frame.h"

#include "support/demo_server.h"
#include "support/settle.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

using namespace qm;
using namespace qm::vexa;

namespace {

// The separator appears only when both parts are set; a single part stands alone, and with neither
// the subtitle is empty.
TEST(Projects, Subtitle)
{
    VexaProject p;
    EXPECT_EQ(projectSubtitle(p), QString());
    p.city = QStringLiteral("Cali");
    EXPECT_EQ(projectSubtitle(p), QStringLiteral("Cali"));
    p.nit = QStringLiteral("900-1");
    EXPECT_EQ(projectSubtitle(p), QStringLiteral("Cali | 900-1"));
    p.city.reset();
    EXPECT_EQ(projectSubtitle(p), QStringLiteral("900-1"));
}

class ProjectsTest : public ::testing::Test {
protected:
    ProjectsTest() : server({QStringLiteral("--test-controls")}) {}
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
        ASSERT_TRUE(app->ok());
        // Listening starts the first load and keeps the provider in use for the whole test, so
        // count() can simply poll it.
        keep = app->container().listen(projectsProvider, [](const auto&, const auto&) {});
    }
    state::Container& c() { return app->container(); }
    // Gives -1 while there is no value, which keeps a list not yet loaded apart from an empty one.
    qsizetype count()
    {
        const auto v = c().read(projectsProvider);
        return v.hasValue() ? v.value().size() : -1;
    }
    // Waits for the task and returns an empty string on success. An AppException gives its own
    // text(), other standard exceptions their what().
    QString failureOf(QCoro::Task<void> task)
    {
        const auto settled = test::waitSettled(std::move(task));
        if (const auto* f = std::get_if<2>(&settled)) {
            try {
                std::rethrow_exception(*f);
            } catch (const AppException& e) {
                return e.text();
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        }
        return {};
    }

    // Members are destroyed in reverse: the subscription ends before the app whose container it
    // listens to, and the app before its server.
    test::DemoServer server;
    std::unique_ptr<test::SignedInApp> app;
    state::Subscription keep;
};

TEST_F(ProjectsTest, PagesOfTwentyFiveUntilAShortOneAndSearches)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return count() == 25; }, 10000));
    auto& n = c().notifier(projectsProvider);
    EXPECT_TRUE(n.hasMore());
    test::waitSettled(n.loadMore());
    EXPECT_EQ(count(), 50);
    test::waitSettled(n.loadMore());
    // 25 + 25 + 10: the third page has 10 projects, fewer than 25, so it is the last.
    EXPECT_EQ(count(), 60);
    EXPECT_FALSE(n.hasMore()) << "a page of fewer than 25 ends the paging";
    // Past the end the call changes nothing: the count stays at 60 and the page at 3.
    test::waitSettled(n.loadMore());
    EXPECT_EQ(count(), 60);
    EXPECT_EQ(n.page(), 3);

    // An older search's answer never replaces a newer one.
    auto older = n.search(QStringLiteral("Proyecto"));
    auto newer = n.search(QStringLiteral("Proyecto 0"));
    // Waiting for the newer search first leaves room for the older answer to arrive last, which is
    // the case that must not overwrite the list.
    test::waitSettled(std::move(newer));
    test::waitSettled(std::move(older));
    ASSERT_EQ(count(), 9) << "Proyecto 01 to 09";
    EXPECT_FALSE(n.hasMore());
    // The empty term is the unfiltered first page again.
    test::waitSettled(n.search(QString()));
    EXPECT_EQ(count(), 25);
    // A failed page leaves the page number where it was.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/vexa/projects.json"), 403));
    EXPECT_EQ(failureOf(n.loadMore()), QStringLiteral("Exception: Failed to load projects"));
    // The search went back to page 1, and a failed load does not advance it, so a retry can ask
    // for page 2 again without leaving a gap.
    EXPECT_EQ(n.page(), 1);
    EXPECT_EQ(count(), 25);
}

TEST_F(ProjectsTest, ChatsAreLinkedAndUnlinked)
{
    const QString p = QStringLiteral("pv2");
    auto keepChats = c().listen(projectChatsProvider(p), [](const auto&, const auto&) {});
    // Returns an empty list while nothing is loaded, so an empty result alone does not prove that
    // there are no chats. The waits therefore also ask for hasValue() where an empty list is
    // expected.
    auto chats = [&] {
        const auto v = c().read(projectChatsProvider(p));
        return v.hasValue() ? v.value() : QList<ProjectChat>();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().read(projectChatsProvider(p)).hasValue(); }, 10000));
    EXPECT_TRUE(chats().isEmpty());
    auto& n = c().notifier(projectChatsProvider(p));
    EXPECT_EQ(failureOf(n.linkChat(QStringLiteral("acme-ventas"), QStringLiteral("573001@s.whatsapp.net"),
                                   QStringLiteral("Laura"))),
              QString());
    // The linked chat is awaited because the list may still be reloading when linkChat() returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chats().size() == 1; }, 10000));
    EXPECT_EQ(chats().first().chatName, QStringLiteral("Laura"));
    // The server's errors, in their text form.
    EXPECT_EQ(failureOf(n.linkChat(QStringLiteral("acme-ventas"), QStringLiteral("573001@s.whatsapp.net"),
                                   QStringLiteral("Laura"))),
              QStringLiteral("Exception: [Chat has already been linked]"));

    // A refused unlink says so and the chat comes back with the list.
    const QString id = chats().first().id;
    ASSERT_TRUE(server.forceAnswer("DELETE", "/vexa/projects/" + p + "/project_chats/" + id + ".json", 422));
    EXPECT_EQ(failureOf(n.unlinkChat(id)), QStringLiteral("Exception: Failed to unlink chat"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chats().size() == 1; }, 10000));
    // The forced 422 was used up by the first attempt, so this one gets the server's own answer.
    EXPECT_EQ(failureOf(n.unlinkChat(id)), QString());
    EXPECT_TRUE(chats().isEmpty());
    // The check above would also pass during a reload. This one needs a loaded value, so it
    // confirms that the server's list no longer has the chat.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().read(projectChatsProvider(p)).hasValue() && chats().isEmpty(); }, 10000));
}

TEST_F(ProjectsTest, ThePagesShowTheProjectsAndAProjectsChats)
{
    // Hands the fixture's container to the screens below it, so changes made through c() reach the
    // pages.
    state::ProviderScope scope(&c());
    scope.resize(700, 900);
    auto* list = new ProjectsScreen();
    scope.setChild(list);
    scope.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->shownRows().size() >= 25; }, 10000));
    EXPECT_TRUE(list->shownRows().contains(QStringLiteral("Torre Norte | Bogotá")))
        << list->shownRows().join('\n').toStdString();
    // Scrolling to the end reads the next page.
    list->list()->scrollToBottom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->shownRows().size() >= 50; }, 10000));

    auto* detail = new ProjectDetailScreen(QStringLiteral("pv2"));
    scope.setChild(detail);
    // Waits until the frame shows its content, so that the link below is made on a page that has
    // finished its first load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->frame()->currentBody() == detail->frame()->content(); }, 10000));
    // Links through the notifier and not through the page: the row can only appear if the page
    // follows the provider.
    ASSERT_EQ(test::waitSettled(c().notifier(projectChatsProvider(QStringLiteral("pv2")))
                                    .linkChat(QStringLiteral("acme-ventas"), QStringLiteral("57300@s.whatsapp.net"),
                                              QString()))
                  .index(),
              1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->shownChats().size() == 1; }, 10000));
    EXPECT_EQ(detail->shownChats().first(), QStringLiteral("57300@s.whatsapp.net | acme-ventas")) << "no name: the jid";
}

} // namespace
