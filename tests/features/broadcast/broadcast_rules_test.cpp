/*
 * Feeds literal values to the broadcast helpers and compares what comes back, with no server,
 * container or window involved. Tables hold the cases that differ in their numbers or flags, and
 * the text after << names the failing row. The numeric rules come first, then the texts shown for
 * errors, lists, runs and contacts, then recipients decoded from JSON, and last the ordered chat
 * selection. The tests share no state, so they can run in any order.
 */
#include "core/api_error.h"
#include "features/broadcast/api/broadcast_api.h"
#include "features/broadcast/state/broadcast_rules.h"

#include <cmath>
#include <cstdint>
#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::broadcast;

namespace {

TEST(BroadcastRules, SendIntervalParse)
{
    // Whole numbers below one are raised to 1, while text that is not a whole number falls back to
    // 30. Outer blanks and a plus sign are accepted, an inner blank is not: " 45 " gives 45 but "4
    // 5" gives 30. A number too large for qint64 stops at its maximum instead of falling back.
    const std::pair<const char*, qint64> cases[] = {
        {"0", 1},     {"-5", 1},  {"abc", 30}, {"", 30},          {"2.5", 30},
        {" 45 ", 45}, {"+7", 7},  {"4 5", 30}, {"100000", 100000}, {"99999999999999999999999", 9223372036854775807},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(parseSendInterval(QString::fromUtf8(text)), want) << text;
}

TEST(BroadcastRules, ProgressPercentAndBar)
{
    struct Case {
        qint64 total, sent, failed, skipped;
        qint64 percent;
        double bar;
    };
    // Sent, failed and skipped all count as done: 2 + 1 + 0 of 4 is 0.75, shown as 75. Halves
    // round up, so 1 of 8 (12.5) shows 13. A total of zero gives 0 instead of a division by zero.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0.0},  {4, 2, 1, 0, 75, 0.75}, {3, 1, 0, 0, 33, 1.0 / 3}, {3, 2, 0, 0, 67, 2.0 / 3},
        {8, 1, 0, 0, 13, 0.125}, {4, 5, 0, 0, 125, 1.0}, {10, 4, 1, 1, 60, 0.6},
        // Hostile counts: no negative share, no out-of-range conversion.
        {4, -2, 0, 0, 0, 0.0}, {1, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX, 1.0},
    };
    for (const Case& c : cases) {
        BulkSendRun run;
        run.total = c.total;
        run.sent = c.sent;
        run.failed = c.failed;
        run.skipped = c.skipped;
        EXPECT_EQ(progressPercent(run.progress()), c.percent) << c.sent << "/" << c.total;
        // progress() itself may pass 1, so the bar's share is clamped here: 5 of 4 reads 125
        // percent but fills the bar to exactly 1.0.
        EXPECT_DOUBLE_EQ(std::clamp(run.progress(), 0.0, 1.0), c.bar) << c.sent << "/" << c.total;
    }
}

TEST(BroadcastRules, CleanErrorRemovesOnlyTheFirstPrefix)
{
    EXPECT_EQ(cleanError(QStringLiteral("Exception: No se pudo eliminar la lista")),
              QStringLiteral("No se pudo eliminar la lista"));
    EXPECT_EQ(cleanError(QStringLiteral("Exception: a Exception: b")), QStringLiteral("a Exception: b"));
    EXPECT_EQ(cleanError(QStringLiteral("Connection refused")), QStringLiteral("Connection refused"));
    // The overload for a caught exception yields the message without a prefix, the same text as
    // the string form above.
    EXPECT_EQ(cleanError(std::make_exception_ptr(AppException(QStringLiteral("No se pudo eliminar la lista")))),
              QStringLiteral("No se pudo eliminar la lista"));
}

TEST(BroadcastRules, ListKindsAndTexts)
{
    struct Case {
        bool flag;
        const char* kind;
        bool isStatic;
        const char* label;
    };
    // A list is static when its flag is set and its kind is not "dynamic", so the unknown kind
    // "segment" still counts as static. The label depends on the kind alone and shows an unknown
    // one as it came.
    const Case cases[] = {
        {true, "static", true, "Estática"},
        {true, "dynamic", false, "Dinámica"},
        {false, "static", false, "Estática"},
        {true, "segment", true, "segment"},
    };
    for (const Case& c : cases) {
        ChatListDetail d;
        d.isStatic = c.flag;
        d.kind = QString::fromUtf8(c.kind);
        EXPECT_EQ(isStaticList(d), c.isStatic) << c.kind << c.flag;
        EXPECT_EQ(kindLabel(d.kind), QString::fromUtf8(c.label));
    }
    // With no runs counted the subtitle leaves out the second part. The noun stays plural even for
    // one member.
    ChatList list;
    list.membersCount = 1;
    EXPECT_EQ(listSubtitle(list), QStringLiteral("1 miembros"));
    list.runsCount = 3;
    EXPECT_EQ(listSubtitle(list), QStringLiteral("1 miembros  ·  3 envíos"));

    EXPECT_EQ(runStateLook(QStringLiteral("running")).label, QStringLiteral("En curso"));
    // A state without a look of its own is shown by its raw text in the neutral tone.
    EXPECT_EQ(runStateLook(QStringLiteral("paused")).label, QStringLiteral("paused"));
    EXPECT_EQ(runStateLook(QStringLiteral("paused")).tone, StateTone::neutral);
    EXPECT_EQ(formatRunDate(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(formatRunDate(QDateTime(QDate(2026, 3, 5), QTime(9, 7))), QStringLiteral("5 mar 2026, 09:07"));
}

TEST(BroadcastRules, ContactTexts)
{
    // Joining both texts with a bar lets one comparison check the pair; a trailing bar means an
    // empty subtitle.
    const auto texts = [](std::optional<QString> name, std::optional<QString> phone) {
        const ContactTexts t = contactTexts(name, phone, QStringLiteral("Desconocido"));
        return t.title + QLatin1Char('|') + t.subtitle;
    };
    EXPECT_EQ(texts(QStringLiteral("Ana"), QStringLiteral("+57300")), QStringLiteral("Ana|+57300"));
    EXPECT_EQ(texts(QStringLiteral("+57300"), QStringLiteral("+57300")), QStringLiteral("+57300|"));
    // An empty name that is present is treated like a missing one: the phone moves up to the title
    // and is not repeated below.
    EXPECT_EQ(texts(QString(), QStringLiteral("+57300")), QStringLiteral("+57300|"));
    EXPECT_EQ(texts(std::nullopt, std::nullopt), QStringLiteral("Desconocido|"));
    EXPECT_EQ(memberLabel(ChatListMember{QStringLiteral("m1"), std::nullopt, std::nullopt}), QStringLiteral("este miembro"));
    EXPECT_EQ(memberLabel(ChatListMember{QStringLiteral("m1"), QString(), QStringLiteral("+1")}), QStringLiteral("+1"));
}

TEST(BroadcastRules, RecipientsAsTheRunPageReadsThem)
{
    // Seven elements give four recipients, because the number, the text and the null are skipped.
    // The repeated jid stays as two entries.
    const auto targets = boost::json::parse(R"([
        {"jid": "573001112233@s.whatsapp.net", "name": null, "status": "sent", "sent_at": "not a date"},
        {"jid": "573001112233@s.whatsapp.net", "name": "  Ana  ", "status": "sending"},
        {"jid": "120363@g.us", "name": "", "status": "failed", "error": " No existe ", "sent_at": "2026-01-02T10:00:00Z"},
        {"jid": "x@lid", "status": "skipped"},
        7, "text", null
    ])").as_array();
    const QList<Recipient> r = readRecipients(targets);
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].shownName(), QStringLiteral("573001112233"));
    // The number line is empty when the title already shows the number.
    EXPECT_EQ(r[0].numberLine(), QString());
    EXPECT_EQ(recipientSentText(r[0].sentAt), QStringLiteral("—"));
    EXPECT_EQ(r[1].shownName(), QStringLiteral("Ana"));
    EXPECT_EQ(r[1].numberLine(), QStringLiteral("573001112233"));
    // "sending" has no label of its own here and reads as pending.
    EXPECT_EQ(recipientStatusLabel(r[1].kind()), QStringLiteral("Pendiente"));
    EXPECT_EQ(r[2].shownName(), QStringLiteral("120363"));
    EXPECT_EQ(r[2].error, QStringLiteral("No existe"));
    EXPECT_EQ(recipientStatusLabel(r[2].kind()), QStringLiteral("Fallido"));
    // Unlike the two address endings above, "@lid" is not cut off.
    EXPECT_EQ(r[3].shownName(), QStringLiteral("x@lid"));
    EXPECT_EQ(recipientStatusLabel(r[3].kind()), QStringLiteral("Omitido"));
}

TEST(BroadcastRules, SelectionKeepsTickOrderAndNames)
{
    ChatSelection s;
    // "b" is ticked before "a", so a selection sorted by jid would fail below.
    s.set(BroadcastTarget{QStringLiteral("b"), QStringLiteral("Bea"), std::nullopt}, true);
    s.set(BroadcastTarget{QStringLiteral("a"), std::nullopt, QStringLiteral("+1")}, true);
    s.set(BroadcastTarget{QStringLiteral("b"), QStringLiteral("Other name"), std::nullopt}, true);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s.entries()[0].jid, QStringLiteral("b"));
    EXPECT_EQ(s.entries()[0].name, QStringLiteral("Bea"));
    EXPECT_EQ(s.entries()[1].name, std::nullopt);
    // Unticking matches by jid alone; the name given here differs from the stored one.
    s.set(BroadcastTarget{QStringLiteral("b"), std::nullopt, std::nullopt}, false);
    EXPECT_FALSE(s.contains(QStringLiteral("b")));
    EXPECT_EQ(s.size(), 1);
}

} // namespace
