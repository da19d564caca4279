#include "core/models/card_page_records.h"
#include "core/models/demo.h"
#include "core/models/notification.h"
#include "core/models/project_records.h"
#include "core/models/rotation_records.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

using namespace qm;
using qm::test::obj;
using qm::test::parses;
using qm::test::runRecordCases;

TEST(Notification, ByTable)
{
    using N = const Notification&;
    runRecordCases<Notification>({
        {"unread card notice",
         R"({"id":"n1","kind":"card_assigned","message":"Te asignaron una tarjeta","read_at":null,"actor_name":"Ana",
             "notifiable_type":"Card","notifiable_id":"c-101","card_url":"https://ws.example.test/cards/c-101",
             "created_at":"2025-12-31T08:00:00Z"})",
         parses,
         [](N n) {
             EXPECT_FALSE(n.readAt);
             EXPECT_EQ(n.cardId(), "c-101");
         }},
        {"no card url", R"({"id":"n","kind":"k","message":"m"})", parses, [](N n) { EXPECT_FALSE(n.cardId()); }},
        {"address ending in a slash", R"({"id":"n","kind":"k","message":"m","card_url":"/cards/"})", parses,
         [](N n) { EXPECT_EQ(n.cardId(), ""); }},
        {"read_at no date", R"({"id":"n","kind":"k","message":"m","read_at":"x"})", "Notification.read_at: expected an ISO 8601 date"},
        {"no message", R"({"id":"n","kind":"k"})", "Notification.message: required text missing"},
    });
    EXPECT_EQ(boost::json::serialize(Notification{.kind = "k", .message = "m"}.toJson()), R"({"kind":"k","message":"m"})");
}

TEST(VexaProject, ByTable)
{
    using P = const VexaProject&;
    runRecordCases<VexaProject>({
        {"can_manage_chats wins", R"({"id":"p","name":"n","can_manage_chats":false,"has_chats":true})", parses,
         [](P p) { EXPECT_FALSE(p.canManageChats); }},
        {"has_chats fallback", R"({"id":"p","name":"n","has_chats":true})", parses, [](P p) { EXPECT_TRUE(p.canManageChats); }},
        {"has_chats a text", R"({"id":"p","name":"n","has_chats":"y"})", "VexaProject.has_chats: expected a truth value"},
        {"wa_session_id a number", R"({"id":"p","name":"n","wa_session_id":3})", "VexaProject.wa_session_id: expected a text"},
    });
    const auto chat = ProjectChat::fromJson(obj(R"({"id":"1","session_id":"s","chat_jid":"j"})"));
    EXPECT_EQ(boost::json::serialize(chat.toJson()), R"({"session_id":"s","chat_jid":"j","chat_name":null})");
    EXPECT_EQ(qm::test::parseFailure<ProjectChat>(R"({"id":"1","session_id":"s"})"), "ProjectChat.chat_jid: required text missing");
}

TEST(Demo, ByTable)
{
    using D = const Demo&;
    runRecordCases<Demo>({
        {"defaults", R"({"id":5})", parses,
         [](D d) {
             EXPECT_EQ(d.id, "5");
             EXPECT_EQ(d.status, "scheduled");
             EXPECT_FALSE(d.isCancelled());
             EXPECT_FALSE(d.boardId || d.cardId || d.host || d.startAt);
             EXPECT_FALSE(d.canCancel);
         }},
        {"cancelled", R"({"status":"cancelled","can_cancel":"true"})", parses,
         [](D d) { EXPECT_TRUE(d.isCancelled()); EXPECT_FALSE(d.canCancel); }},
        {"start no date, duration real", R"({"start_at":"pronto","duration_minutes":30.0,"board_id":9,"card_id":"c"})", parses,
         [](D d) {
             EXPECT_FALSE(d.startAt);
             EXPECT_EQ(d.durationMinutes, 30);
             EXPECT_EQ(d.boardId, "9");
             EXPECT_EQ(d.cardId, "c");
         }},
        {"start in local time", R"({"start_at":"2026-01-10T15:00:00Z"})", parses,
         [](D d) {
             EXPECT_EQ(d.startAt->timeSpec(), Qt::LocalTime);
             EXPECT_EQ(d.startAt->toUTC(), QDateTime(QDate(2026, 1, 10), QTime(15, 0), Qt::UTC));
         }},
        {"host without name", R"({"host":{"id":1,"email":"ana@x.test"}})", parses,
         [](D d) { EXPECT_EQ(d.host->name, "ana@x.test"); EXPECT_EQ(d.host->id, "1"); }},
        {"host not a map", R"({"host":"Ana"})", parses, [](D d) { EXPECT_FALSE(d.host); }},
        {"labels", R"({"card_labels":[{"id":1,"name":"A","color":"#111111"},{"color":"#222222"},{"name":null},{"name":"B"},"x"]})",
         parses,
         [](D d) {
             ASSERT_EQ(d.cardLabels.size(), 2);
             EXPECT_EQ(d.cardLabels[0], (Label{"1", "A", "#111111"}));
             EXPECT_EQ(d.cardLabels[1], (Label{"", "B", "#888888"}));
         }},
        {"labels a map", R"({"card_labels":{"name":"A"}})", parses, [](D d) { EXPECT_TRUE(d.cardLabels.isEmpty()); }},
        {"duration a text", R"({"duration_minutes":"30"})", "Demo.duration_minutes: expected a number"},
        {"notes a number", R"({"notes":1})", "Demo.notes: expected a text"},
    });
}

TEST(RotationConfig, ByTable)
{
    using R = const RotationConfig&;
    runRecordCases<RotationConfig>({
        {"defaults", R"({})", parses,
         [](R r) {
             EXPECT_EQ(r.strategy, "round_robin");
             EXPECT_EQ(r.strategies, QStringList{"round_robin"});
             EXPECT_FALSE(r.isArmed());
         }},
        {"pool", R"({"enabled":true,"strategy":7,"strategies":["round_robin","load"],
                     "pool":[{"id":1,"name":"Ana","position":"2","assigned_count":"x"},{"id":"2","active":false},"x"],
                     "candidates":[{"id":3,"email":"c@x.test"},4]})",
         parses,
         [](R r) {
             EXPECT_EQ(r.strategy, "7");
             ASSERT_EQ(r.pool.size(), 2);
             EXPECT_EQ(r.pool[0].id, "1");
             EXPECT_EQ(r.pool[0].position, 2);
             EXPECT_EQ(r.pool[0].assignedCount, 0);
             EXPECT_TRUE(r.pool[0].active);
             EXPECT_FALSE(r.pool[1].active);
             EXPECT_TRUE(r.isArmed());
             EXPECT_EQ(r.candidates[0].displayName(), "c@x.test");
         }},
        {"enabled, all inactive", R"({"enabled":true,"pool":[{"active":false}]})", parses, [](R r) { EXPECT_FALSE(r.isArmed()); }},
        {"disabled", R"({"enabled":false,"pool":[{"active":true}]})", parses, [](R r) { EXPECT_FALSE(r.isArmed()); }},
        {"active a text counts as active", R"({"enabled":true,"pool":[{"active":"no"}]})", parses, [](R r) { EXPECT_TRUE(r.isArmed()); }},
        {"strategies a text", R"({"strategies":"load"})", "RotationConfig.strategies: expected a list"},
        {"pool a map", R"({"pool":{}})", "RotationConfig.pool: expected a list"},
        {"member name a number", R"({"pool":[{"name":1}]})", "RotationConfig.pool[0] > RotationMember.name: expected a text"},
    });
    EXPECT_EQ((RotationCandidate{.id = "1", .name = "", .email = ""}.displayName()), "Sin nombre");
    EXPECT_EQ((RotationCandidate{.id = "1", .name = "Luis"}.displayName()), "Luis");
}

TEST(ArchivedMatchResult, ByTable)
{
    using A = const ArchivedMatchResult&;
    runRecordCases<ArchivedMatchResult>({
        {"two matches", R"({"cards":[{"_id":{"$oid":"a1"},"title":"Uno","column_name":"Ganados","labels":"x"},
                                     {"id":"a2","labels":[{"name":"L","color":"#000000"}]}],"truncated":true})",
         parses,
         [](A a) {
             ASSERT_EQ(a.cards.size(), 2);
             EXPECT_EQ(a.cards[0].id, "a1");
             EXPECT_TRUE(a.cards[0].labels.isEmpty());
             EXPECT_EQ(a.cards[1].title, "");
             EXPECT_EQ(a.cards[1].labels.size(), 1);
             EXPECT_TRUE(a.truncated);
         }},
        {"cards not a list", R"({"cards":{"id":"a"},"truncated":"yes"})", parses,
         [](A a) { EXPECT_TRUE(a.cards.isEmpty()); EXPECT_FALSE(a.truncated); }},
        {"cards holding a text", R"({"cards":["a"]})", "ArchivedMatchResult.cards[0]: expected a map"},
        {"id a number", R"({"cards":[{"id":1}]})", "ArchivedMatchResult.cards[0] > ArchivedMatch.id: expected a text"},
    });
}

TEST(CardPageRecords, AttachableChatGroupOptionAndTemplate)
{
    runRecordCases<AttachableChat>({
        {"group", R"({"ref":"r1","jid":"g@g.us","name":"Equipo","kind":"group","session_label":"Ventas","session_id":"s"})", parses,
         [](const AttachableChat& c) { EXPECT_TRUE(c.isGroup()); }},
        {"defaults", R"({"ref":"r1"})", parses,
         [](const AttachableChat& c) { EXPECT_EQ(c.kind, "chat"); EXPECT_FALSE(c.isGroup()); EXPECT_FALSE(c.number); }},
        {"no ref", R"({"jid":"j"})", "AttachableChat.ref: required text missing"},
        {"session_id a number", R"({"ref":"r","session_id":1})", "AttachableChat.session_id: expected a text"},
    });
    runRecordCases<GroupOption>({
        {"defaults", R"({"ref":"g"})", parses, [](const GroupOption& g) { EXPECT_EQ(g.name, ""); }},
        {"jid a number", R"({"ref":"g","jid":1})", "GroupOption.jid: expected a text"},
    });
    runRecordCases<KapsoTemplate>({
        {"template", R"({"id":12,"name":"bienvenida","language":"es","category":"UTILITY","body":"Hola {{nombre}}","variables":["nombre"]})",
         parses, [](const KapsoTemplate& t) { EXPECT_EQ(t.id, "12"); EXPECT_EQ(t.variables, QStringList{"nombre"}); }},
        {"variables a text", R"({"variables":"nombre"})", "KapsoTemplate.variables: expected a list"},
    });
}

TEST(KapsoTemplate, RenderPreview)
{
    const QHash<QString, QString> values = {{"nombre", "Marta"}, {"fecha", ""}, {"Ciudad", "Cali"}};
    const std::pair<const char*, const char*> cases[] = {
        {"Hola {{nombre}}", "Hola Marta"},
        {"Hola {{  nombre  }}!", "Hola Marta!"},
        {"El {{fecha}} a las {{hora}}", "El {{fecha}} a las {{hora}}"},
        {"{{ciudad}} / {{Ciudad}}", "{{ciudad}} / Cali"},
        {"{{nombre}}{{nombre}} {{}}", "MartaMarta {{}}"},
    };
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(KapsoTemplate{.body = body}.renderPreview(values), QString::fromUtf8(expected)) << body;
}
