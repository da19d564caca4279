/*
 * Checks how the chat fields of a card become one ordered list of threads, and how a provider and
 * a jid together select a channel. Cards are built from inline JSON through the real parser, so
 * these tests also rely on its key names and defaults. The list starts with the primary chat if
 * there is one, followed by the extra conversations and then the onboarding groups.
 */
#include "core/models/card_threads.h"

#include "model_test_util.h"

using namespace qm;

namespace {

// The JSON needs a text id and a title even where a test ignores them, since Card::fromJson fails
// without a title.
Card cardOf(std::string_view json)
{
    return Card::fromJson(test::obj(json));
}

TEST(CardThreads, PrimaryExtrasAndGroupsInOrder)
{
    const Card card = cardOf(R"({"id": "k1", "title": "t", "whatsapp_jid": "5215550001@s.whatsapp.net",
        "whatsapp_session_id": "s1", "whatsapp_phone": "+52 55 5000 1",
        "whatsapp_threads": {"primary_provider": "kapso", "primary_read_only": true,
          "extra_conversations": [{"jid": "5215550002@s.whatsapp.net", "session_id": "s2", "name": "  Ana  "},
                                  {"jid": "5215550003@s.whatsapp.net", "session_id": "s2"},
                                  {"jid": "99@lid", "session_id": "s2", "provider": "baileys", "read_only": true}],
          "onboarding_groups": [{"jid": "123@g.us", "session_id": "s1", "name": "   "},
                                {"jid": "124@g.us", "session_id": "s1", "name": "Alta"}]}})");
    const QList<CardThread> threads = cardThreads(card);
    // One primary, three extras and two groups make six; within each kind the order of the JSON is
    // kept.
    ASSERT_EQ(threads.size(), 6);
    EXPECT_EQ(threads[0].kind, CardThreadKind::primary);
    EXPECT_EQ(threads[0].label, QStringLiteral("+52 55 5000 1"));
    // Provider and read-only state of the primary chat come from the whatsapp_threads map, while
    // its jid, session and phone come from the card itself.
    EXPECT_EQ(threads[0].provider, QStringLiteral("kapso"));
    EXPECT_TRUE(threads[0].readOnly);
    // The reference joins session and jid, which keeps the same jid in two sessions apart.
    EXPECT_EQ(threads[0].ref(), QStringLiteral("s1|5215550001@s.whatsapp.net"));
    EXPECT_EQ(threads[1].label, QStringLiteral("Ana")) << "names are trimmed";
    EXPECT_EQ(threads[2].label, QStringLiteral("5215550003")) << "no name: the number part of the jid";
    EXPECT_TRUE(threads[3].linkedIdentity);
    EXPECT_TRUE(threads[3].readOnly);
    EXPECT_EQ(threads[3].kind, CardThreadKind::extra);
    // A group whose name is only blanks gets a fixed text, not the number part of its jid as an
    // extra conversation does.
    EXPECT_EQ(threads[4].label, QStringLiteral("Grupo"));
    EXPECT_EQ(threads[4].kind, CardThreadKind::group);
    EXPECT_FALSE(threads[4].linkedIdentity);
    EXPECT_EQ(threads[5].label, QStringLiteral("Alta"));
}

TEST(CardThreads, NoPrimaryWithoutSessionAndLinkedIdentity)
{
    // An empty session id counts as no session, so the jid alone creates no primary thread. The
    // first element is then an extra, which means index 0 cannot be assumed to be the primary.
    const Card noSession = cardOf(R"({"id": "k1", "title": "t", "whatsapp_jid": "1@s.whatsapp.net", "whatsapp_session_id": "",
        "whatsapp_threads": {"extra_conversations": [{"jid": "2@s.whatsapp.net", "session_id": "s2"}]}})");
    const QList<CardThread> threads = cardThreads(noSession);
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(threads[0].kind, CardThreadKind::extra);
    EXPECT_EQ(threads[0].label, QStringLiteral("2"));

    const Card lid = cardOf(R"({"id": "k1", "title": "t", "whatsapp_jid": "77@lid", "whatsapp_session_id": "s1"})");
    ASSERT_EQ(cardThreads(lid).size(), 1);
    EXPECT_TRUE(cardThreads(lid)[0].linkedIdentity);
    EXPECT_EQ(cardThreads(lid)[0].label, QStringLiteral("77"));
    EXPECT_FALSE(cardThreads(lid)[0].provider.has_value());
    // With a phone number on the card, the same @lid jid is no longer flagged as a linked
    // identity.
    const Card lidWithPhone = cardOf(R"({"id": "k1", "title": "t", "whatsapp_jid": "77@lid", "whatsapp_session_id": "s1",
        "whatsapp_phone": "+1 555"})");
    EXPECT_FALSE(cardThreads(lidWithPhone)[0].linkedIdentity);
}

// A known provider beats the jid in both directions: x@messenger with baileys is whatsapp, and an
// ordinary jid with messenger is messenger. The suffix of the jid decides when there is no
// provider.
TEST(CardThreads, Channels)
{
    const std::optional<QString> none;
    EXPECT_EQ(channelFor(QStringLiteral("x@messenger"), QStringLiteral("baileys")), ChatChannel::whatsapp);
    EXPECT_EQ(channelFor(QStringLiteral("x@messenger"), none), ChatChannel::messenger);
    EXPECT_EQ(channelFor(QStringLiteral("1@s.whatsapp.net"), QStringLiteral("messenger")), ChatChannel::messenger);
    EXPECT_EQ(channelFor(QStringLiteral("1@s.whatsapp.net"), QStringLiteral("other")), ChatChannel::whatsapp);
    EXPECT_EQ(channelForJid(QStringLiteral("x@Messenger")), ChatChannel::whatsapp) << "exact case";
    EXPECT_EQ(channelForJid(none), ChatChannel::whatsapp);
}

} // namespace
