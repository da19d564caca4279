/*
 * Checks the rules that turn saved text, ticked boxes or a group into a choice of WhatsApp lines,
 * and that choice into a request query, a label and a cache key. It works on plain values built by
 * small helpers, with no server or widgets. Around the pick it also covers which line is the
 * default, which lines a picker offers or a merged inbox spans, how a jid is shown, and how pages
 * of chats merge into one list.
 */
#include "features/whatsapp/state/chat_identity.h"
#include "features/whatsapp/state/session_pick.h"
#include "features/whatsapp/state/unified_inbox.h"
#include "core/models/json_reader.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

using qm::SessionGroup;
using qm::SessionPick;
using qm::WhatsappSession;

namespace {

// A null pointer stands for a missing text, which keeps it apart from an empty one in the case
// table.
std::optional<QString> text(const char* t)
{
    return t ? std::optional<QString>(QString::fromUtf8(t)) : std::nullopt;
}

// The serialized pick, or "none".
QString parsed(const char* t)
{
    const auto pick = SessionPick::parse(text(t));
    return pick ? pick->serialize() : QStringLiteral("none");
}

// The defaults describe a connected line that passes the picker and merged inbox rules, so a test
// spells out only what differs. The id gets a prefix so that it cannot be mistaken for the
// sessionId.
WhatsappSession line(const char* sessionId, const char* status = "connected", int year = 0, bool member = true,
                     const char* provider = "baileys")
{
    WhatsappSession s;
    s.id = QStringLiteral("id-") + QString::fromUtf8(sessionId);
    s.sessionId = QString::fromUtf8(sessionId);
    s.status = QString::fromUtf8(status);
    // Year 0 leaves createdAt unset; other years give midnight UTC on 1 January, enough to order
    // lines by age.
    if (year)
        s.createdAt = QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    s.member = member;
    s.provider = QString::fromUtf8(provider);
    return s;
}

TEST(SessionPick, ParsesAndSerializes)
{
    struct Case {
        const char* text;
        const char* serialized;
    } cases[] = {
        {nullptr, "none"}, {"", "none"},      {"   ", "none"},         {" , ,, ", "none"},
        {"a, b ,a", "a,b"}, {"x", "x"},       {"__all__", "__all__"}, {" __all__ ", "__all__"},
        {" x ", "x"},       {"b,a", "b,a"},
    };
    // Parts are trimmed, empty ones dropped and repeats removed at their later place: "a, b ,a"
    // gives "a,b". If nothing remains there is no pick, which is not the same as picking all.
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.text), QString::fromUtf8(c.serialized)) << (c.text ? c.text : "(none)");
    // Blanks around the every-line word make it an id.
    const auto padded = SessionPick::parse(QStringLiteral(" __all__ "));
    ASSERT_TRUE(padded);
    // The serialized text cannot tell the two apart, so singleId() is what shows that this is a
    // pick of one line with that name.
    EXPECT_EQ(padded->singleId(), QStringLiteral("__all__"));
    EXPECT_TRUE(SessionPick::parse(QStringLiteral("__all__"))->isAll());
}

TEST(SessionPick, QueryOfEachShape)
{
    EXPECT_EQ(SessionPick::all().query().toString(), QStringLiteral("session_id=__all__"));
    EXPECT_EQ(SessionPick::single(QStringLiteral("x")).query().toString(), QStringLiteral("session_id=x"));
    const QUrlQuery two = SessionPick::some({QStringLiteral("a"), QStringLiteral("b")}).query();
    // With several lines, session_id carries the every-line word and the chosen ids follow as
    // repeated session_ids[] items.
    EXPECT_EQ(two.queryItemValue(QStringLiteral("session_id")), QStringLiteral("__all__"));
    EXPECT_EQ(two.allQueryItemValues(QStringLiteral("session_ids[]")), (QStringList{"a", "b"}));
}

TEST(SessionPick, ValueIdentityFollowsTheSerializedText)
{
    const SessionPick ab = SessionPick::some({QStringLiteral("a"), QStringLiteral("b")});
    const SessionPick ba = SessionPick::some({QStringLiteral("b"), QStringLiteral("a")});
    // Order is part of the value: "a,b" and "b,a" serialize differently and so are different
    // picks.
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, SessionPick::some({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
    // An empty list of lines means all of them, so this pick has one form only.
    EXPECT_EQ(SessionPick::all(), SessionPick::some({}));
    // Equal picks must hash alike, or a hash container would treat them as different keys.
    EXPECT_EQ(qHash(SessionPick::all()), qHash(SessionPick::some({})));
    EXPECT_EQ(SessionPick::single(QStringLiteral("x")).toString(), QStringLiteral("SessionPick(x)"));
    EXPECT_EQ(SessionPick::all().toString(), QStringLiteral("SessionPick(__all__)"));
    EXPECT_EQ(ab.toString(), QStringLiteral("SessionPick(a,b)"));
    EXPECT_EQ(SessionPick::single(QStringLiteral("a")), *SessionPick::parse(QStringLiteral("a")));
}

TEST(SessionPick, RestoreAndTicks)
{
    const QStringList onlyB{"b"};
    // Lines no longer offered are dropped from the saved text: with only b on offer, "a,b" becomes
    // the single pick b.
    EXPECT_EQ(SessionPick::restore(QStringLiteral("a,b"), onlyB), SessionPick::single(QStringLiteral("b")));
    // When no saved line is left the result is empty and does not widen to all lines.
    EXPECT_FALSE(SessionPick::restore(QStringLiteral("a,b"), {QStringLiteral("c")}));
    EXPECT_EQ(SessionPick::restore(QStringLiteral("__all__"), {}), SessionPick::all());
    EXPECT_FALSE(SessionPick::restore(std::nullopt, onlyB));

    const QStringList offered{"a", "b", "c"};
    EXPECT_EQ(SessionPick::fromTicked({}, offered), SessionPick::all());
    // Ticking everything on offer, in whatever order, is the same as picking all.
    EXPECT_EQ(SessionPick::fromTicked({"c", "a", "b"}, offered), SessionPick::all());
    EXPECT_EQ(SessionPick::fromTicked({"b"}, offered), SessionPick::single(QStringLiteral("b")));
    // A partial choice keeps the order of the ticks, not the order on offer.
    EXPECT_EQ(SessionPick::fromTicked({"c", "a"}, offered).serialize(), QStringLiteral("c,a"));
}

TEST(SessionPick, GroupsAndSummary)
{
    const QList<SessionGroup> groups{{QStringLiteral("g1"), QStringLiteral("Norte"), {"a", "b"}},
                                     {QStringLiteral("g2"), QStringLiteral("Otra"), {"b", "a"}}};
    // Both groups hold the same two lines. The match ignores their order, and the first group in
    // the list wins.
    EXPECT_EQ(SessionPick::some({"b", "a"}).groupFor(groups)->id, QStringLiteral("g1"));
    // The lines must match exactly; a pick that contains a group's lines and one more belongs to
    // no group.
    EXPECT_FALSE(SessionPick::some({"a", "b", "c"}).groupFor(groups));
    EXPECT_FALSE(SessionPick::single(QStringLiteral("a")).groupFor(groups));
    EXPECT_FALSE(SessionPick::all().groupFor(groups));

    const auto label = [](const QString& id) { return QStringLiteral("L-") + id; };
    EXPECT_EQ(SessionPick::single(QStringLiteral("a")).summary(label, groups), QStringLiteral("L-a"));
    EXPECT_EQ(SessionPick::all().summary(label, groups), QStringLiteral("Todas las sesiones"));
    EXPECT_EQ(SessionPick::some({"a", "b"}).summary(label, groups), QStringLiteral("Norte"));
    // With no matching group, the summary falls back to the number of lines.
    EXPECT_EQ(SessionPick::some({"a", "b", "c"}).summary(label, groups), QStringLiteral("3 sesiones"));

    // A group's pick counts only the lines still offered.
    const SessionGroup three{QStringLiteral("g3"), QStringLiteral("Tres"), {"a", "b", "gone"}};
    // "gone" is not on offer and c is not in the group, which leaves a and b out of three.
    EXPECT_EQ(three.toPick({"a", "b", "c"}).serialize(), QStringLiteral("a,b"));
    // The same a and b are now everything on offer, so the pick collapses to all.
    EXPECT_EQ(three.toPick({"a", "b"}), SessionPick::all());
    // A group with no line left also gives all, unlike restore(), which gives no pick.
    EXPECT_EQ(three.toPick({"x"}), SessionPick::all());
}

TEST(SessionGroup, ParsesIdsOfAnyTypeAndRefusesWrongTypes)
{
    // Numbers are accepted as ids and turned into text, so 7 becomes "7". A missing name becomes
    // an empty string.
    const auto g = SessionGroup::fromJson(boost::json::parse(R"({"id":7,"session_ids":["a",3]})").as_object());
    EXPECT_EQ(g.id, QStringLiteral("7"));
    EXPECT_EQ(g.name, QString());
    EXPECT_EQ(g.sessionIds, (QStringList{"a", "3"}));
    // The leniency is for ids only: a number as the name is refused.
    EXPECT_THROW(SessionGroup::fromJson(boost::json::parse(R"({"id":1,"name":5})").as_object()), qm::RecordParseError);
    EXPECT_THROW(SessionGroup::fromJson(boost::json::parse(R"({"id":1,"session_ids":"a"})").as_object()),
                 qm::RecordParseError);
}

TEST(SessionLines, DefaultPickerAndSpannedLines)
{
    // Being connected outranks age: y23 wins although y22 is older.
    EXPECT_EQ(qm::defaultSessionId({line("y24", "qr", 2024), line("y23", "connected", 2023), line("y22", "qr", 2022)}),
              QStringLiteral("y23"));
    // With none connected, the oldest line wins.
    EXPECT_EQ(qm::defaultSessionId({line("y24", "qr", 2024), line("y23", "qr", 2023), line("y22", "qr", 2022)}),
              QStringLiteral("y22"));

    // b is not a member, the second a is a repeat, and k has another provider; the rest are
    // ordinary lines.
    const QList<WhatsappSession> lines{line("a"), line("b", "connected", 0, false), line("a"),
                                       line("k", "connected", 0, true, "kapso"), line("c")};
    QStringList picked;
    for (const auto& s : qm::pickerSessions(lines))
        picked << s.sessionId;
    // The picker drops b and the repeated a but keeps k, in the order given.
    EXPECT_EQ(picked, (QStringList{"a", "k", "c"}));
    // The merged inbox also leaves out k, so all lines here means a and c.
    EXPECT_EQ(qm::spannedSessions(SessionPick::all(), lines), (QStringList{"a", "c"}));
    EXPECT_EQ(qm::spannedSessions(SessionPick::some({"c", "k", "b"}), lines), (QStringList{"c"}));
}

TEST(ChatIdentity, FormatJid)
{
    // Short numbers stay bare, and ten or eleven digits get a plus. From twelve on, the last ten
    // are grouped and what precedes them becomes the prefix: 573001234567 splits into 57 and 300
    // 123-4567. Letters before the @ leave the text as it is.
    struct Case {
        const char* jid;
        const char* shown;
    } cases[] = {
        {"12345@s.whatsapp.net", "12345"},
        {"123456789@s.whatsapp.net", "123456789"},
        {"3001234567@s.whatsapp.net", "+3001234567"},
        {"13001234567@s.whatsapp.net", "+13001234567"},
        {"573001234567@s.whatsapp.net", "+57 300 123-4567"},
        {"5213001234567", "+521 300 123-4567"},
        {"57300abc4567@s.whatsapp.net", "57300abc4567"},
        {"2154879631145@lid", "+215 487 963-1145"},
        {"120363012345678901@g.us", "+12036301 234 567-8901"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qm::formatJid(QString::fromUtf8(c.jid)), QString::fromUtf8(c.shown)) << c.jid;
}

qm::WhatsappChat chat(const char* session, const char* jid, qint64 at, qint64 unread = 0)
{
    qm::WhatsappChat c;
    c.sessionId = QString::fromUtf8(session);
    c.jid = QString::fromUtf8(jid);
    c.displayName = c.jid;
    c.conversationTimestamp = at;
    c.unreadCount = unread;
    return c;
}

TEST(UnifiedInboxMerge, PagesAddOnlyNewRowsAndHeadsReorder)
{
    // The same jid under two lines makes two separate rows, since a row's key includes its line.
    const QList<qm::WhatsappChat> rows{chat("a", "1", 50), chat("b", "1", 40)};
    // An empty result tells the caller that the page brought nothing new.
    EXPECT_FALSE(qm::mergeUnifiedPage(rows, {chat("a", "1", 10)}));
    // a|1 is already known and the repeated a|2 counts once, so two rows become three.
    const auto paged = qm::mergeUnifiedPage(rows, {chat("a", "1", 10), chat("a", "2", 30), chat("a", "2", 30)});
    ASSERT_TRUE(paged);
    ASSERT_EQ(paged->size(), 3);
    EXPECT_EQ(paged->at(2).rowKey(), QStringLiteral("a|2"));

    const auto head = qm::mergeUnifiedHead(rows, {chat("b", "1", 60, 2), chat("c", "9", 45)});
    QStringList keys;
    for (const auto& c : head)
        keys << c.rowKey();
    // Newest first: b|1 takes its new time 60, a|1 stays at 50 although the head lacks it, and c|9
    // comes in at 45.
    EXPECT_EQ(keys, (QStringList{"b|1", "a|1", "c|9"}));
    EXPECT_EQ(head.first().unreadCount, 2);
    EXPECT_EQ(qm::unifiedCacheKey(SessionPick::all()), QStringLiteral("unified|__all__"));
}

} // namespace
