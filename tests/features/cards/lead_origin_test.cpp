// The rules of the card's conversations, attach picker, demos, agent and ad
// source sections.
#include "app/router/app_routes.h"
#include "features/cards/state/lead_origin_rules.h"
#include "features/cards/widgets/attach_chat.h"
#include "features/cards/widgets/demos_section.h"
#include "features/cards/widgets/other_conversations_section.h"
#include "features/demos/demo_booking_rules.h"
#include "features/demos/screens/book_demo_screen.h"
#include "features/demos/widgets/demo_tile.h"
#include "framework/routing/route.h"
#include "framework/state/container.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <boost/json/parse.hpp>

using namespace qm;
using namespace qm::cards;

namespace {

AttachableChat chat(const char* json)
{
    return AttachableChat::fromJson(boost::json::parse(json).as_object());
}

Demo demo(const char* json)
{
    return Demo::fromJson(boost::json::parse(json).as_object());
}

} // namespace

TEST(LeadOrigin, AgentBadgeFirstMatchWins)
{
    // needsHuman beats the finalized flag, which beats the status text: "collecting" with both
    // flags reads "Necesita humano". Resuming depends on the flags and not on the badge, so the
    // status "finalized" without its flag shows "Finalizado" but cannot be resumed.
    struct Case {
        const char* status;
        bool needsHuman, finalized;
        const char* text;
        bool resume;
    } cases[] = {
        {"collecting", true, true, "Necesita humano", true},
        {"collecting", false, false, "Recolectando", false},
        {"collecting", false, true, "Finalizado", true},
        {"idle", false, false, "Inactivo", false},
        {"finalized", false, false, "Finalizado", false},
        {"", true, false, "Necesita humano", true},
    };
    for (const auto& c : cases) {
        AgentState s;
        s.status = QString::fromUtf8(c.status);
        s.needsHuman = c.needsHuman;
        s.finalized = c.finalized;
        EXPECT_EQ(agentBadge(s).text, QString::fromUtf8(c.text)) << c.status << c.needsHuman << c.finalized;
        EXPECT_EQ(agentCanResume(s), c.resume) << c.status;
    }
}

TEST(LeadOrigin, AdSourceChipAndAddress)
{
    EXPECT_EQ(metaSourceChipText(QStringLiteral("lead_form")), QStringLiteral("Lead form"));
    EXPECT_EQ(metaSourceChipText(QStringLiteral("ctwa_ad")), QStringLiteral("Click-to-WhatsApp ad"));
    EXPECT_EQ(metaSourceChipText(QStringLiteral("messenger_ad")), QStringLiteral("Click-to-Messenger ad"));
    EXPECT_EQ(metaSourceChipText(QStringLiteral("messenger_ref")), QStringLiteral("Enlace m.me"));
    // An unknown source gives no chip at all, the same as a missing one, so a new source value
    // never shows up as raw text.
    EXPECT_EQ(metaSourceChipText(QStringLiteral("organic")), std::nullopt);
    EXPECT_EQ(metaSourceChipText(std::nullopt), std::nullopt);
    // Only web addresses open: the address comes from outside.
    EXPECT_TRUE(isWebAddress(QUrl(QStringLiteral("https://fb.example/ad/1"))));
    // QUrl lower-cases the scheme, so an address in capitals is still recognised.
    EXPECT_TRUE(isWebAddress(QUrl(QStringLiteral("HTTP://example.com"))));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "ftp://example.com/x", "not a url",
                            "https://"})
        EXPECT_FALSE(isWebAddress(QUrl(QString::fromUtf8(bad), QUrl::StrictMode))) << bad;
}

TEST(AttachChat, FilterSubtitleAndEmptyTexts)
{
    // The second chat has neither number nor session label, and the third calls itself a group
    // while its jid is that of a single person. The filter needs the jid to agree.
    const QList<AttachableChat> chats{
        chat(R"({"ref":"s|1@s.whatsapp.net","jid":"1@s.whatsapp.net","name":"Ana","number":"+57 1","session_label":"s"})"),
        chat(R"({"ref":"s|2@g.us","jid":"2@g.us","kind":"group"})"),
        chat(R"({"ref":"s|3@s.whatsapp.net","jid":"3@s.whatsapp.net","kind":"group"})"),
    };
    EXPECT_EQ(attachFilter(chats, false).size(), 3);
    const auto groups = attachFilter(chats, true);
    ASSERT_EQ(groups.size(), 1) << "a group kind without a group jid is not listed";
    EXPECT_EQ(groups[0].jid, QStringLiteral("2@g.us"));
    // Number and session label go on separate lines. With neither, the subtitle is nullopt, so no
    // empty line has to be drawn.
    EXPECT_EQ(attachSubtitle(chats[0]), QStringLiteral("+57 1\ns"));
    EXPECT_EQ(attachSubtitle(chats[1]), std::nullopt);

    // The search is trimmed before it is quoted, and the line's name is added only when one is
    // given. A search of spaces alone counts as none, so the last case gets the general text.
    EXPECT_EQ(attachEmptyText(QStringLiteral("  zeta "), QStringLiteral("acme-ventas"), false),
              QStringLiteral("No hay chats que coincidan con «zeta» en acme-ventas."));
    EXPECT_EQ(attachEmptyText(QStringLiteral("zeta"), std::nullopt, false), QStringLiteral("No hay chats que coincidan con «zeta»."));
    EXPECT_EQ(attachEmptyText(QString(), std::nullopt, true), QStringLiteral("No hay grupos disponibles en esta línea."));
    EXPECT_EQ(attachEmptyText(QStringLiteral(" "), std::nullopt, false),
              QStringLiteral("No hay chats disponibles en las sesiones de WhatsApp conectadas de este tablero."));
}

TEST(OtherConversations, LabelsAndGroupSearch)
{
    // A group shows its trimmed name, or "Grupo" when that is blank. Messenger is recognised by
    // the jid's ending or by the provider, even on a WhatsApp jid. Otherwise the part before the @
    // is used, so "2154@lid" reads 2154.
    struct Case {
        const char* jid;
        std::optional<QString> name, provider;
        const char* label;
    } cases[] = {
        {"120@g.us", QStringLiteral("  Onboarding  "), std::nullopt, "Onboarding"},
        {"120@g.us", QStringLiteral("   "), std::nullopt, "Grupo"},
        {"abc@messenger", std::nullopt, std::nullopt, "Messenger"},
        {"573001@s.whatsapp.net", std::nullopt, QStringLiteral("messenger"), "Messenger"},
        {"573001@s.whatsapp.net", QStringLiteral(""), std::nullopt, "573001"},
        {"2154@lid", std::nullopt, QStringLiteral("kapso"), "2154"},
    };
    for (const auto& c : cases) {
        WhatsappThread t;
        t.jid = QString::fromUtf8(c.jid);
        t.name = c.name;
        t.provider = c.provider;
        EXPECT_EQ(threadLabel(t), QString::fromUtf8(c.label)) << c.jid;
    }
    // The fields are the ref, the group's name and the label of its line. The search looks at name
    // and label, ignores case and outer spaces, and returns everything when empty.
    QList<GroupOption> groups(2);
    groups[0] = {QStringLiteral("a|1@g.us"), QStringLiteral("Clientes VIP"), QStringLiteral("acme-ventas")};
    groups[1] = {QStringLiteral("b|2@g.us"), QStringLiteral("Soporte"), QStringLiteral("acme-oficial")};
    EXPECT_EQ(matchingGroups(groups, QStringLiteral(" OFICIAL ")).size(), 1) << "a line label matches";
    EXPECT_EQ(matchingGroups(groups, QStringLiteral("vip")).first().ref, QStringLiteral("a|1@g.us"));
    EXPECT_EQ(matchingGroups(groups, QString()).size(), 2);
}

TEST(DemoBooking, InviteesTimesHostsAndTheBookedMessage)
{
    // Commas, semicolons, spaces and tabs all separate addresses, and a run of them yields no
    // blank entry: the ",, " between the first two counts as one gap.
    EXPECT_EQ(demos::splitAttendeeEmails(QStringLiteral(" ,a@x.test,, b@x.test;c@x.test\td@x.test  ")),
              (QStringList{"a@x.test", "b@x.test", "c@x.test", "d@x.test"}));
    EXPECT_TRUE(demos::splitAttendeeEmails(QString()).isEmpty());
    // Hour and minute fall back separately, to 9 and 0. So "xx:30" keeps its minutes and gives
    // 9:30, "10:yy" keeps its hour and gives 10:00, and "14" is read as a full hour.
    struct Time {
        std::optional<QString> text;
        QTime time;
    } times[] = {
        {std::nullopt, QTime(9, 0)},         {QStringLiteral("14"), QTime(14, 0)},
        {QStringLiteral("xx:30"), QTime(9, 30)}, {QStringLiteral("10:yy"), QTime(10, 0)},
        {QStringLiteral("08:05"), QTime(8, 5)},
    };
    for (const auto& c : times)
        EXPECT_EQ(demos::demoDefaultTime(c.text), c.time) << c.text.value_or("-").toStdString();
    EXPECT_EQ(demos::hhmm(QTime(9, 5)), QStringLiteral("09:05"));

    // The last two fields are the host's own address and the calendar's address. The calendar is
    // shown only when it is present and differs, so just Bruno gets one in brackets.
    DemoHost same{QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("ana@x.test"), QStringLiteral("ana@x.test")};
    DemoHost other{QStringLiteral("u2"), QStringLiteral("Bruno"), QStringLiteral("b@x.test"), QStringLiteral("cal@x.test")};
    DemoHost none{QStringLiteral("u3"), QStringLiteral("Carla"), QStringLiteral("c@x.test"), std::nullopt};
    EXPECT_EQ(demos::demoHostText(same), QStringLiteral("Ana"));
    EXPECT_EQ(demos::demoHostText(other), QStringLiteral("Bruno (cal@x.test)"));
    EXPECT_EQ(demos::demoHostText(none), QStringLiteral("Carla"));

    EXPECT_EQ(demos::demoBookedMessage({}), QStringLiteral("Demo agendada."));
    // Warnings do not replace the confirmation: the demo is booked all the same, and they follow
    // it, joined by semicolons.
    EXPECT_EQ(demos::demoBookedMessage({"Sin asistentes", "Sin Meet"}), QStringLiteral("Demo agendada. ⚠ Sin asistentes; Sin Meet"));
}

TEST(DemoTile, CancelledImportedAndUntitledDemos)
{
    // This demo has everything that could call for a button: permission to cancel, a meeting link
    // and, through the options below, a cancel action. The cancelled status has to outweigh them
    // all.
    const Demo cancelled = demo(R"({"id":"d1","title":"Demo X","status":"cancelled","can_cancel":true,
                                    "meet_link":"https://meet.example/x","card_id":"k1","card_title":"Laura"})");
    int cancels = 0;
    demos::DemoTile::Options options;
    // The same options serve the next tile as well. Since the cancelled tile offers no button, the
    // count of 1 further down comes from the imported tile alone.
    options.onCancel = [&] { ++cancels; };
    demos::DemoTile tile(cancelled, options);
    EXPECT_TRUE(tile.buttons().isEmpty()) << "a cancelled demo has no buttons, even with a cancel action";
    // Compared with the bar of a demo that has no status, not with a fixed colour, so the palette
    // can change without breaking the test.
    EXPECT_NE(tile.barColor(), demos::DemoTile(demo(R"({"id":"d2"})"), {}).barColor());
    // The demo does name a card; it stays hidden because showCard is not set in these options.
    EXPECT_FALSE(tile.cardShown()) << "the card page hides the card";

    const Demo imported = demo(R"({"id":"d3","source":"import","host":{"name":""},"can_cancel":true})");
    demos::DemoTile importedTile(imported, options);
    // With neither a start label nor a title, the tile falls back to "Demo". The blank host name
    // is not printed; the note on the import takes its place.
    EXPECT_EQ(importedTile.titleText(), QStringLiteral("Demo"));
    EXPECT_EQ(importedTile.metaText(), QStringLiteral("agendada fuera de Quelmar"));
    ASSERT_TRUE(importedTile.cancelButton());
    importedTile.cancelButton()->click();
    EXPECT_EQ(cancels, 1);
    // can_cancel alone is not enough: without an onCancel action there would be nothing for the
    // button to run, so none is made.
    demos::DemoTile noCancel(imported, {});
    EXPECT_EQ(noCancel.cancelButton(), nullptr);

    const Demo full = demo(R"({"id":"d4","start_label":"Lun 10:00","title":"T","duration_minutes":45,
                              "host":{"name":"Bruno Díaz","email":"b@x.test"},"card_title":"Laura"})");
    demos::DemoTile::Options withCard;
    withCard.showCard = true;
    demos::DemoTile fullTile(full, withCard);
    // The start label takes the heading even though the demo has the title "T".
    EXPECT_EQ(fullTile.titleText(), QStringLiteral("Lun 10:00"));
    EXPECT_EQ(fullTile.metaText(), QStringLiteral("45 min · Comercial: Bruno Díaz"));
    EXPECT_TRUE(fullTile.cardShown());

    // The question names the calendar by the host's address. A demo without a host still has to
    // give a complete sentence, so a general word stands in.
    EXPECT_TRUE(cancelDemoQuestion(full).endsWith(QStringLiteral("del calendario de b@x.test.")));
    EXPECT_TRUE(cancelDemoQuestion(demo(R"({"id":"d5"})")).endsWith(QStringLiteral("de el anfitrión.")));
}

TEST(DemoBooking, TheFormHasARouteOfItsOwnBesideTheCardPage)
{
    // The container is declared before the configuration that is built with it, and so it also
    // outlives it.
    state::Container container;
    const routing::RouteConfig config = appRouteConfig(SessionPhase::signedIn, container);
    const auto form = routing::matchLocation(config, demos::bookDemoLocation(QStringLiteral("k1")));
    ASSERT_TRUE(form.ok()) << form.state.error.toStdString();
    // The last entry of the chain is the innermost matched route. It holds the pattern with ":id",
    // so the actual id is read from the path parameters instead.
    EXPECT_EQ(form.chain.back().route->path, QStringLiteral("/cards/:id/book-demo"));
    EXPECT_EQ(form.state.pathParam(QStringLiteral("id")), QStringLiteral("k1"));
    const auto card = routing::matchLocation(config, QStringLiteral("/cards/k1"));
    ASSERT_TRUE(card.ok());
    // The other direction: the shorter address must still end at the card page and not be drawn
    // into the booking route.
    EXPECT_EQ(card.chain.back().route->path, QStringLiteral("/cards/:id"));
}
