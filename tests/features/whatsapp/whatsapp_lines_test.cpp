// Lines, the line choice and saved groups against the demo server.
#include "whatsapp_fixture.h"

#include "features/whatsapp/state/session_pick.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "framework/prefs/preferences.h"

using namespace qm;
using namespace qm::test;

namespace {

class WhatsappLinesTest : public WhatsappFixture {
protected:
    // Waits for the list to settle before reading it and keeps the order it came in, which the
    // exact comparison below depends on.
    QStringList sessionIds()
    {
        QStringList out;
        for (const WhatsappSession& s : valueOf(sessionsProvider))
            out << s.sessionId;
        return out;
    }
};

TEST_F(WhatsappLinesTest, LoadsCreatesAndDeletesLines)
{
    keepWatched(sessionsProvider);
    EXPECT_EQ(sessionIds(), (QStringList{"acme-ventas", "acme-oficial", "acme-soporte"}));
    auto& lines = container().notifier(sessionsProvider);

    // An empty failure text means the task succeeded; a refusal carries the server's reason behind
    // "Exception: ", as the repeated id shows.
    EXPECT_EQ(failureText(waitSettled(lines.createSession(QStringLiteral("acme-nueva")))), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessionIds().contains(QStringLiteral("acme-nueva")); }, 10000));
    EXPECT_EQ(failureText(waitSettled(lines.createSession(QStringLiteral("acme-nueva")))),
              QStringLiteral("Exception: Session id has already been taken"));

    // Deletion takes the record's id, not the session id the line was created with, so it has to
    // be looked up in the loaded list.
    QString newId;
    for (const WhatsappSession& s : valueOf(sessionsProvider))
        if (s.sessionId == QLatin1String("acme-nueva"))
            newId = s.id;
    // Counted before the deletion, so that a higher count afterwards proves the list was fetched
    // again and not just edited locally.
    const int loads = requests("GET", QStringLiteral("/whatsapp/sessions.json"));
    EXPECT_EQ(failureText(waitSettled(lines.deleteSession(newId))), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sessionIds().contains(QStringLiteral("acme-nueva")); }, 10000));
    EXPECT_GT(requests("GET", QStringLiteral("/whatsapp/sessions.json")), loads);
}

TEST_F(WhatsappLinesTest, RefusedCreateAndDeleteFailAndLeaveTheList)
{
    auto& lines = container().notifier(sessionsProvider);
    valueOf(sessionsProvider);
    // A 200 is not a creation.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/sessions.json"), 200, 1, boost::json::object{}));
    EXPECT_EQ(failureText(waitSettled(lines.createSession(QStringLiteral("x")))),
              QStringLiteral("Exception: Failed to create session"));
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/whatsapp/sessions/wa1.json"), 403, 1,
                                   boost::json::object{{"error", "Only workspace admins can delete sessions"}}));
    // The count is taken after the list has loaded, so an equal count after the refusal means that
    // a failed deletion does not trigger a reload.
    const int loads = requests("GET", QStringLiteral("/whatsapp/sessions.json"));
    EXPECT_EQ(failureText(waitSettled(lines.deleteSession(QStringLiteral("wa1")))),
              QStringLiteral("Exception: Only workspace admins can delete sessions"));
    EXPECT_EQ(requests("GET", QStringLiteral("/whatsapp/sessions.json")), loads);
    // Record wa1 is the line acme-ventas, the first of the list, so this is the line the refused
    // deletion was aimed at.
    EXPECT_TRUE(sessionIds().contains(QStringLiteral("acme-ventas")));
    // A line already gone is no failure: the list is loaded again.
    keepWatched(sessionsProvider);
    // A 404 is taken as done, unlike the 403 above. The forced answer says nothing about the
    // server's own list, so the proof is the extra GET and not a missing id.
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/whatsapp/sessions/wa1.json"), 404));
    EXPECT_EQ(failureText(waitSettled(lines.deleteSession(QStringLiteral("wa1")))), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests("GET", QStringLiteral("/whatsapp/sessions.json")) > loads; },
                                10000));

    // The refusal must be in place before the invalidation, which leads to the next fetch. A
    // failed load reports a fixed text of its own.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/sessions.json"), 403));
    container().invalidate(sessionsProvider);
    const auto failed = waitSettled(container().future(sessionsProvider));
    EXPECT_EQ(failureText(failed), QStringLiteral("Exception: Failed to load sessions"));
}

TEST_F(WhatsappLinesTest, MembersLogoutAndRestart)
{
    const auto members = valueOf(sessionMembersProvider(QStringLiteral("wa1")));
    ASSERT_FALSE(members.isEmpty());
    EXPECT_EQ(members.first().user.email, QStringLiteral("ana@demo.test"));
    // Logout and restart take the record id and act on the server. The test invalidates the list
    // after each one to read the status anew: first "disconnected", then "connecting".
    auto actions = container().read(sessionActionsProvider);
    EXPECT_EQ(failureText(waitSettled(actions->logout(QStringLiteral("wa1")))), QString());
    container().invalidate(sessionsProvider);
    EXPECT_EQ(valueOf(sessionsProvider).first().status, QStringLiteral("disconnected"));
    EXPECT_EQ(failureText(waitSettled(actions->restart(QStringLiteral("wa1")))), QString());
    container().invalidate(sessionsProvider);
    EXPECT_EQ(valueOf(sessionsProvider).first().status, QStringLiteral("connecting"));
    // Only a 2xx answer is done: a refusal fails with the server's reason, and so does a server error.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/sessions/wa1/logout.json"), 404));
    // Here a 404 is a failure, while deleting a line accepts it as already done.
    EXPECT_EQ(failureText(waitSettled(actions->logout(QStringLiteral("wa1")))), QStringLiteral("Exception: Forced failure"));
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/sessions/wa1/restart.json"), 502));
    // Only the presence of a failure is checked for a server error; its wording is left open.
    EXPECT_NE(failureText(waitSettled(actions->restart(QStringLiteral("wa1")))), QString());

    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/sessions/wa2/members.json"), 403));
    // Reads the future directly, because valueOf() would fail the test as soon as the provider
    // fails.
    EXPECT_EQ(failureText(waitSettled(container().future(sessionMembersProvider(QStringLiteral("wa2"))))),
              QStringLiteral("Exception: Failed to load members"));
}

TEST_F(WhatsappLinesTest, PickIsRestoredAfterARestartOnlyWhenTheUserChoseIt)
{
    const QList<WhatsappSession> lines = valueOf(sessionsProvider);
    // The pick is restored against the loaded lines, so the list has to be there first. In a
    // settled result, index 1 holds the value.
    auto restored = waitSettled(container().notifier(sessionPickProvider).restoreFor(lines));
    ASSERT_EQ(restored.index(), 1u);
    // Nothing stored: the oldest connected line.
    EXPECT_EQ(std::get<1>(restored), SessionPick::single(QStringLiteral("acme-soporte")));
    // The default is used but not stored, so a later start is free to choose again; only set()
    // writes the preference.
    EXPECT_FALSE(Preferences::instance().contains(QString::fromLatin1(kSessionPickKey)));

    // One id matches no line. It is stored as given, joined by a comma, and dropped only on
    // restoring: of "acme-ventas,gone" one line is left, so the pick comes back as a single one
    // and not as a list.
    const SessionPick chosen = SessionPick::some({QStringLiteral("acme-ventas"), QStringLiteral("gone")});
    waitSettled(container().notifier(sessionPickProvider).set(chosen));
    EXPECT_EQ(Preferences::instance().getString(QString::fromLatin1(kSessionPickKey)),
              QStringLiteral("acme-ventas,gone"));

    // The new container forgets the pick while the preference stays. The provider holds nothing
    // until restoreFor() has run, which both returns the pick and sets it as the provider's value.
    restartContainer();
    EXPECT_EQ(container().read(sessionPickProvider), std::nullopt);
    restored = waitSettled(container().notifier(sessionPickProvider).restoreFor(valueOf(sessionsProvider)));
    ASSERT_EQ(restored.index(), 1u);
    EXPECT_EQ(std::get<1>(restored), SessionPick::single(QStringLiteral("acme-ventas")));
    EXPECT_EQ(container().read(sessionPickProvider), SessionPick::single(QStringLiteral("acme-ventas")));
}

TEST_F(WhatsappLinesTest, GroupsAreSavedSortedAndRemoved)
{
    auto& groups = container().notifier(sessionGroupsProvider);
    EXPECT_TRUE(valueOf(sessionGroupsProvider).isEmpty());
    // The settled value is the stored group with the id given by the server; it is kept because
    // the removal below needs that id.
    const auto saved = waitSettled(groups.save(QStringLiteral("Norte"), {"acme-ventas", "acme-soporte"}));
    ASSERT_EQ(saved.index(), 1u) << failureText(saved).toStdString();
    waitSettled(groups.save(QStringLiteral("ana"), {"acme-ventas", "acme-oficial"}));
    QStringList names;
    for (const SessionGroup& g : valueOf(sessionGroupsProvider))
        names << g.name;
    // The order ignores case and the time of saving: "ana" was saved second, and in plain code
    // order the capital N (78) would come before a (97).
    EXPECT_EQ(names, (QStringList{"ana", "Norte"}));

    // An error answer holding an object is no stored group.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/chats/session-groups"), 422, 1,
                                   boost::json::object{{"error", "Name can't be blank"}}));
    EXPECT_EQ(failureText(waitSettled(groups.save(QStringLiteral("x"), {"a", "b"}))),
              QStringLiteral("Exception: Name can't be blank"));
    // Success status alone is not enough: an answer without an id cannot stand for a stored group,
    // so the save fails and the list stays at two.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/chats/session-groups"), 200, 1,
                                   boost::json::object{{"name", "sin id"}}));
    EXPECT_NE(failureText(waitSettled(groups.save(QStringLiteral("x"), {"a", "b"}))), QString());
    EXPECT_EQ(valueOf(sessionGroupsProvider).size(), 2);

    const SessionGroup norte = std::get<1>(saved);
    // A server error keeps the group in the list, so the user can try again. The forced answer is
    // used up by this one request, and the same removal then succeeds.
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/whatsapp/chats/session-groups/") + norte.id, 500));
    EXPECT_NE(failureText(waitSettled(groups.remove(norte))), QString());
    EXPECT_EQ(valueOf(sessionGroupsProvider).size(), 2);
    EXPECT_EQ(failureText(waitSettled(groups.remove(norte))), QString());
    EXPECT_EQ(valueOf(sessionGroupsProvider).size(), 1);
    // Already gone on the server: removed all the same.
    const SessionGroup ana = valueOf(sessionGroupsProvider).first();
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/whatsapp/chats/session-groups/") + ana.id, 404));
    EXPECT_EQ(failureText(waitSettled(groups.remove(ana))), QString());
    EXPECT_TRUE(valueOf(sessionGroupsProvider).isEmpty());

    // A server without the feature answers a page that is not a list.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/chats/session-groups"), 404));
    // valueOf() also checks that the provider did not fail, so the 404 has to end as an empty list
    // and not as an error.
    container().invalidate(sessionGroupsProvider);
    EXPECT_TRUE(valueOf(sessionGroupsProvider).isEmpty());
}

} // namespace
