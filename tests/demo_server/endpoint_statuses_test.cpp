/*
 * Sends a long list of requests to one demo server and compares the status of each answer with the
 * expected one. The steps share the server's data and run in the order of the list, so what one
 * step changes or deletes is there for the steps after it. A wrong status is recorded without
 * ending the loop, which shows further failures but can also make later steps fail in turn. A last
 * search then checks the content of an answer and not just its status.
 */
#include "support/demo_server.h"

#include <gtest/gtest.h>

namespace json = boost::json;
using qm::test::DemoClient;
using qm::test::DemoReply;
using qm::test::DemoServer;

namespace {

// Every endpoint the client calls answers with the status the client tests for,
// one request after the other on the seeded workspace, as its admin.
TEST(DemoServerEndpoints, AnswerTheStatusesTheClientExpects)
{
    // Started without options, the server has its built-in data. Ids in the steps, such as b1, k2
    // or wa2, come from there, so renaming one in that data breaks the steps that use it.
    DemoServer server;
    ASSERT_TRUE(server.isRunning()) << server.output().toStdString();
    DemoClient ana(server.baseUrl());
    ASSERT_TRUE(ana.signIn(server, QStringLiteral("ana@demo.test")));

    struct Step {
        QByteArray method;
        QString path;
        // Raw JSON text; an empty body is sent without a content type.
        QByteArray body;
        int status;
    };
    // The chat list cl2 is renamed, filled and used for sending before the last step deletes it,
    // and the column c3 is archived before it is restored. A new step for a deleted id such as k4
    // or b2 must therefore stand above its DELETE. Not all statuses follow from the method: a POST
    // gives 201 except for the bulk adding of members, which gives 200, and a DELETE gives 204
    // except for a rotation member, which gives 200.
    const std::vector<Step> steps{
        {"GET", "/boards/b1/members.json", "", 200},
        {"POST", "/boards/b1/add_member.json", R"({"email":"elena@demo.test","role":"editor","qa_member":"1"})", 201},
        {"PATCH", "/boards/b1/update_member.json", R"({"membership_id":"bm3","role":"admin","qa_member":"0"})", 200},
        {"DELETE", "/boards/b1/remove_member.json", R"({"membership_id":"bm4"})", 204},
        {"GET", "/boards/b1/labels.json", "", 200},
        {"POST", "/boards/b1/labels.json", R"({"label":{"name":"Nuevo","color":"#61BD4F"}})", 201},
        {"PATCH", "/boards/b1/labels/l1.json", R"({"label":{"name":"Muy caliente","color":"#EB5A46"}})", 200},
        {"DELETE", "/boards/b1/labels/l4.json", "", 204},
        {"GET", "/whatsapp/sessions.json", "", 200},
        {"GET", "/boards/b1/whatsapp_sessions", "", 200},
        {"POST", "/boards/b1/link_whatsapp_session", R"({"whatsapp_session_id":"wa2"})", 201},
        {"DELETE", "/boards/b1/unlink_whatsapp_session", R"({"board_whatsapp_session_id":"bw1"})", 204},
        {"GET", "/boards/b1/rotation.json", "", 200},
        {"PATCH", "/boards/b1/rotation.json", R"({"rotation_enabled":false})", 200},
        {"POST", "/boards/b1/rotation_members.json", R"({"user_id":"u1"})", 201},
        {"PATCH", "/boards/b1/rotation_members/r1.json", R"({"direction":"down"})", 200},
        {"PATCH", "/boards/b1/rotation_members/r1.json", R"({"active":false})", 200},
        {"DELETE", "/boards/b1/rotation_members/r2.json", "", 200},
        {"POST", "/boards/b1/columns.json", R"({"column":{"name":"Nueva","closure":false}})", 201},
        {"PATCH", "/boards/b1/columns/c2.json", R"({"column":{"background_color":"","required_property_key":null}})", 200},
        {"PATCH", "/boards/b1/columns/c2/move", R"({"position":0})", 200},
        {"PATCH", "/boards/b1/columns/c3/archive.json", "", 200},
        {"GET", "/boards/b1/archived_columns.json", "", 200},
        {"PATCH", "/boards/b1/columns/c3/unarchive.json", "", 200},
        {"DELETE", "/boards/b1/columns/c6.json", "", 204},
        {"POST", "/columns/c1/cards.json", R"({"card":{"title":"Nueva","description":"<p>x</p>"}})", 201},
        {"PATCH", "/columns/c1/cards/k2/toggle_hold.json", "", 200},
        {"PATCH", "/columns/c1/cards/k2.json",
         R"({"card":{"title":"Otro","due_date":"2026-01-05","estimation":2.5,"label_ids":["l1"],"assigned_user_ids":["u3"]}})", 200},
        {"PATCH", "/columns/c1/cards/k2.json", R"({"card":{"estimation":null}})", 200},
        {"GET", "/cards/k2.json", "", 200},
        {"POST", "/cards/k2/comments.json", R"({"comment":{"body":"<p>hola</p>","visibility":"internal"}})", 201},
        {"PATCH", "/columns/c1/cards/k3/archive.json", "", 200},
        {"DELETE", "/columns/c1/cards/k4.json", "", 204},
        {"PATCH", "/columns/c2/cards/k6/move", R"({"position":0})", 200},
        {"GET", "/boards/b1/filtered_card_ids.json?month=2026-12&month_mode=managed", "", 200},
        {"GET", "/boards/b1/archived_matches.json?q=Ricardo", "", 200},
        {"GET", "/notifications.json", "", 200},
        {"PATCH", "/notifications/n1/mark_read", "", 200},
        {"PATCH", "/notifications/mark_all_read", "", 200},
        {"PATCH", "/boards/b1.json",
         R"({"board":{"name":"Ventas 2","description":null,"enable_vexa_projects":true,"board_type":"lead_generation","capture_group_chats":false}})",
         200},
        {"POST", "/boards/b1/duplicate.json", R"({"duplicate":{"name":"Copia","label_ids":["l1"]}})", 201},
        {"POST", "/boards.json", R"({"board":{"name":"Nuevo","description":null,"color":null,"enable_vexa_projects":false}})", 201},
        {"DELETE", "/boards/b2.json", "", 204},
        {"POST", "/device_tokens.json", R"({"token":"abc","platform":"windows"})", 201},
        {"GET", "/tenants.json", "", 200},
        {"GET", "/chat_lists.json", "", 200},
        {"GET", "/chat_lists/cl1.json", "", 200},
        {"GET", "/chat_lists/chats?session_id=acme-ventas&q=", "", 200},
        {"POST", "/chat_lists.json", R"({"funnel_chat_list":{"name":"Feria","kind":"static"}})", 201},
        {"PATCH", "/chat_lists/cl2.json", R"({"funnel_chat_list":{"name":"Reactivar"}})", 200},
        {"POST", "/chat_lists/cl2/members/bulk",
         R"({"items":[{"session_id":"acme-ventas","jid":"5730011234567@s.whatsapp.net","name":""}]})", 200},
        {"POST", "/chat_lists/cl2/bulk_send.json", R"({"body":"Hola","caption":"","interval_seconds":30})", 201},
        {"DELETE", "/chat_lists/cl2.json", "", 204},
    };
    for (const Step& s : steps) {
        const DemoReply r = ana.sendRaw(s.method, s.path, s.body, s.body.isEmpty() ? QByteArray() : "application/json");
        EXPECT_EQ(r.status, s.status) << s.method.toStdString() << " " << s.path.toStdString() << " -> " << r.body.toStdString();
    }

    // The steps have archived k3 on this board as well, so a single match shows that the search
    // text filters the archived cards instead of returning them all.
    const json::value matches = ana.get(QStringLiteral("/boards/b1/archived_matches.json?q=Ricardo")).json();
    // The next check reads the first element, so a wrong size has to end the test here.
    ASSERT_EQ(matches.at("cards").get_array().size(), 1u);
    EXPECT_EQ(matches.at("cards").get_array()[0].at("id"), json::value("k90"));
    EXPECT_EQ(matches.at("truncated"), json::value(false));
}

} // namespace
