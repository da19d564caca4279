/*
 * Checks how a raw message list becomes what the thread shows, and when a locally pending send
 * gives way to its real message. Edits, revokes and reactions arrive as messages of their own that
 * point at a target by id; folding merges them into that target and drops them from the list.
 * Pending sends are matched against the user's own messages by text and time, first through
 * settledBy alone and then through the notifier that holds the list for a thread. The builders set
 * only the fields that folding and matching read, so times are small plain numbers wherever only
 * their order matters.
 */
#include "features/whatsapp/state/message_folding.h"
#include "features/whatsapp/state/pending_sends.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

WhatsappMessage text(const char* id, const char* body, qint64 at, bool mine = false)
{
    WhatsappMessage m;
    m.id = QString::fromUtf8(id);
    m.content = QString::fromUtf8(body);
    m.timestamp = at;
    m.fromMe = mine;
    return m;
}

WhatsappMessage edit(const char* target, const char* body, qint64 at)
{
    WhatsappMessage m = text("", "", at);
    // The id joins target and time, so edits of one message at different times stay distinct,
    // while two at the same time share an id, as in the tie case below.
    m.id = QStringLiteral("e-") + QString::fromUtf8(target) + QString::number(at);
    m.protocolType = WaProtocolType::Edit;
    m.protocolTargetId = QString::fromUtf8(target);
    m.editedText = QString::fromUtf8(body);
    return m;
}

WhatsappMessage revoke(const char* target)
{
    // The time is 0, earlier than the message it revokes, so deletion must not depend on which of
    // the two is newer.
    WhatsappMessage m = text("r", "", 0);
    m.protocolType = WaProtocolType::Revoke;
    m.protocolTargetId = QString::fromUtf8(target);
    return m;
}

// A null reactor leaves the sender unset, whereas an empty emoji is a real value that withdraws
// the reactor's earlier reaction.
WhatsappMessage reaction(const char* target, const char* reactor, const char* emoji, qint64 at)
{
    WhatsappMessage m = text("x", "", at);
    m.reactionTargetId = QString::fromUtf8(target);
    if (reactor)
        m.reactionFrom = QString::fromUtf8(reactor);
    m.reactionText = QString::fromUtf8(emoji);
    return m;
}

TEST(MessageFolding, EditsByTimestampWithTheLaterOneInTheListWinningATie)
{
    // Applied by time, "dos" at 3 comes before "uno" at 5, although the list has them the other
    // way round. The text ends as "uno" and the history holds what it replaced, oldest first:
    // "hola", then "dos".
    const auto later = applyProtocolMessages({text("a", "hola", 1), edit("a", "uno", 5), edit("a", "dos", 3)});
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later[0].content, QStringLiteral("uno"));
    EXPECT_TRUE(later[0].edited);
    EXPECT_EQ(later[0].editHistory, (QStringList{"hola", "dos"}));

    // The first edit stands before its target in the list and must still find it. Both edits have
    // time 5, so list order decides: "uno" is applied, then replaced by "dos".
    const auto tie = applyProtocolMessages({edit("a", "uno", 5), text("a", "  ", 1), edit("a", "dos", 5)});
    ASSERT_EQ(tie.size(), 1);
    EXPECT_EQ(tie[0].content, QStringLiteral("dos"));
    EXPECT_EQ(tie[0].editHistory, QStringList{"uno"});  // a blank original is left out

    WhatsappMessage photo = text("p", "", 1);
    photo.mediaType = MessageMediaType::Image;
    photo.caption = QStringLiteral("antes");
    // For media the new text goes to the caption, and content must stay empty.
    const auto media = applyProtocolMessages({photo, edit("p", "después", 2)});
    EXPECT_EQ(media[0].caption, QStringLiteral("después"));
    EXPECT_EQ(media[0].content, QString());

    const auto gone = applyProtocolMessages({text("a", "hola", 1), revoke("a")});
    // A revoked message keeps its place with a flag, so the thread can show a notice there; only
    // the revoke itself leaves the list.
    ASSERT_EQ(gone.size(), 1);
    EXPECT_TRUE(gone[0].deleted);
}

TEST(MessageFolding, ReactionsReplaceRemoveAndCount)
{
    // "me" and "x@s" make two thumbs, "y@s" makes one heart, and the reaction without a sender is
    // not counted. The reactor "me" is also what fills myReaction.
    const auto counted = applyReactions({text("a", "hola", 1), reaction("a", "me", "👍", 2), reaction("a", "x@s", "👍", 2),
                                         reaction("a", "y@s", "❤", 3), reaction("a", nullptr, "😂", 4)});
    ASSERT_EQ(counted.size(), 1);
    EXPECT_EQ(counted[0].reactions, (ReactionCounts{{"👍", 2}, {"❤", 1}}));
    EXPECT_EQ(counted[0].myReaction, QStringLiteral("👍"));

    // The same reactor: an equal time takes the later one, an older one is skipped.
    const auto replaced = applyReactions(
        {text("a", "hola", 1), reaction("a", "me", "👍", 5), reaction("a", "me", "🎉", 5), reaction("a", "me", "😢", 4)});
    // Each reactor holds one reaction at a time: the second at 5 replaces the first, the one at 4
    // is ignored, and the count stays 1.
    EXPECT_EQ(replaced[0].reactions, (ReactionCounts{{"🎉", 1}}));

    const auto removed = applyReactions({text("a", "hola", 1), reaction("a", "me", "👍", 1), reaction("a", "x@s", "❤", 1),
                                         reaction("a", "me", "", 2)});
    EXPECT_EQ(removed[0].reactions, (ReactionCounts{{"❤", 1}}));
    EXPECT_EQ(removed[0].myReaction, std::nullopt);

    const auto allGone = applyReactions({text("a", "hola", 1), reaction("a", "me", "👍", 1), reaction("a", "me", "", 2)});
    // Full equality means that withdrawing the last reaction leaves no trace, such as an emoji
    // with a count of zero.
    EXPECT_EQ(allGone[0], text("a", "hola", 1));
}

TEST(MessageFolding, HiddenMessagesLeaveAndNothingToFoldKeepsTheList)
{
    const QList<WhatsappMessage> plain{text("a", "1", 1), text("b", "2", 2)};
    EXPECT_EQ(foldMessages(plain, {}), plain);
    EXPECT_EQ(foldMessages(plain, {QStringLiteral("a")}), QList<WhatsappMessage>{text("b", "2", 2)});
}

PendingSend sent(const char* body, const QDateTime& at, PendingState state = PendingState::sent)
{
    PendingSend s;
    s.localId = nextPendingLocalId();
    s.text = QString::fromUtf8(body);
    s.createdAt = at;
    s.state = state;
    return s;
}

TEST(PendingSends, SettlingBoundaries)
{
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1'000'000);
    // The echo may be up to 60 seconds older than the local entry, which allows for clocks that
    // disagree, and its outer spaces are ignored. At 61 seconds it is taken for an earlier message
    // with the same text.
    const QList<WhatsappMessage> echo{text("s", "  hola  ", 1'000'000 - 60, true)};
    const QList<WhatsappMessage> tooOld{text("s", "hola", 1'000'000 - 61, true)};
    const QList<WhatsappMessage> theirs{text("s", "hola", 1'000'000, false)};
    const QList<WhatsappMessage> changed{text("s", "hola!", 1'000'000, true)};
    const QDateTime soon = created.addSecs(5);
    EXPECT_TRUE(sent("hola", created).settledBy(echo, soon));
    EXPECT_FALSE(sent("hola", created).settledBy(tooOld, soon));
    EXPECT_FALSE(sent("hola", created).settledBy(theirs, soon));
    EXPECT_FALSE(sent("hola", created).settledBy(changed, soon));
    // An own message whose text differs settles the entry only once more than 60 seconds have
    // passed since it was created: exactly 60 is too soon, 60,001 ms is enough.
    EXPECT_FALSE(sent("hola", created).settledBy(changed, created.addSecs(60)));
    EXPECT_TRUE(sent("hola", created).settledBy(changed, created.addMSecs(60'001)));
    // Only the sent state can settle. An entry still sending or failed stays even with a matching
    // echo an hour later, so a failure is not hidden by an equal text.
    EXPECT_FALSE(sent("hola", created, PendingState::sending).settledBy(echo, created.addSecs(3600)));
    EXPECT_FALSE(sent("hola", created, PendingState::failed).settledBy(echo, created.addSecs(3600)));
    EXPECT_NE(nextPendingLocalId(), nextPendingLocalId());
    EXPECT_TRUE(nextPendingLocalId().startsWith(QStringLiteral("local-")));
    EXPECT_EQ(toString(PendingState::failed), QStringLiteral("PendingState.failed"));
}

TEST(PendingSends, NotifierAddsMarksPrunesAndRemoves)
{
    qm::state::Container c;
    const ThreadKey key{QStringLiteral("a@s.whatsapp.net"), QStringLiteral("line")};
    auto& pending = c.notifier(pendingSendsProvider(key));
    int changes = 0;
    auto watch = c.listen(pendingSendsProvider(key), [&](const auto&, const auto&) { ++changes; });
    const QString first = pending.add(QStringLiteral(" hola "), std::nullopt);
    const QString second = pending.add(QStringLiteral("hola"), QStringLiteral("q1"));
    EXPECT_NE(first, second);
    // The text is trimmed when added, before it is ever compared with an echo.
    EXPECT_EQ(c.read(pendingSendsProvider(key)).first().text, QStringLiteral("hola"));
    pending.markSent(first);
    pending.fail(second, QStringLiteral("Número no válido"));
    pending.markSent(QStringLiteral("nobody"));
    // Two adds, two markSent calls and one fail make five. The call with an unknown id changes no
    // entry but still notifies.
    EXPECT_EQ(changes, 5);
    const auto list = c.read(pendingSendsProvider(key));
    EXPECT_EQ(list[0].state, PendingState::sent);
    EXPECT_EQ(list[1].state, PendingState::failed);
    EXPECT_EQ(list[1].error, QStringLiteral("Número no válido"));

    pending.prune({});
    EXPECT_EQ(changes, 5);  // nothing settled: no notice
    // Both entries have the text "hola", but only the first is in the sent state, so it alone is
    // pruned and the failed one stays. That is change six.
    pending.prune({text("s", "hola", QDateTime::currentSecsSinceEpoch(), true)});
    EXPECT_EQ(c.read(pendingSendsProvider(key)).size(), 1);
    pending.remove(QStringLiteral("nobody"));
    // Removing an unknown id notifies as well, which makes seven. Among these calls only a prune
    // that settles nothing stays silent.
    EXPECT_EQ(changes, 7);
    pending.remove(second);
    EXPECT_TRUE(c.read(pendingSendsProvider(key)).isEmpty());
}

} // namespace
