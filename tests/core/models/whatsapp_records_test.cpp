/*
 * Runs tables of JSON inputs through the session and chat records, where each row expects either a
 * parsed record, checked by its lambda, or an exact failure text. The required id must be present,
 * optional fields fall back when missing, and values of the wrong type are refused, apart from a
 * chat's display name. After each table, one record built in code is serialized to pin which
 * fields toJson writes and under which names.
 */
#include "core/models/whatsapp_records.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

using namespace qm;
using qm::test::obj;
using qm::test::parses;
using qm::test::runRecordCases;

TEST(WhatsappSession, ByTable)
{
    using S = const WhatsappSession&;
    // Missing and null both make member true; a text is refused instead of being guessed at. Rows
    // that expect a failure carry no check, as there is no record to look at.
    runRecordCases<WhatsappSession>({
        {"line answer",
         R"({"id":"7","session_id":"ventas-1","status":"connected","phone_number":"+57 300","provider":"kapso",
             "created_at":"2025-06-01T10:00:00Z","updated_at":"2025-06-02T10:00:00Z","member":false})",
         parses,
         [](S s) {
             EXPECT_EQ(s.sessionId, "ventas-1");
             EXPECT_TRUE(s.isOfficial());
             EXPECT_FALSE(s.member);
         }},
        {"defaults", R"({"id":"7","session_id":"s"})", parses,
         [](S s) {
             EXPECT_EQ(s.status, "unknown");
             EXPECT_EQ(s.provider, "baileys");
             EXPECT_FALSE(s.isOfficial());
             EXPECT_TRUE(s.member);  // member by default
         }},
        {"member null", R"({"id":"7","session_id":"s","member":null})", parses, [](S s) { EXPECT_TRUE(s.member); }},
        {"member a text", R"({"id":"7","session_id":"s","member":"yes"})", "WhatsappSession.member: expected a truth value"},
        {"no session id", R"({"id":"7"})", "WhatsappSession.session_id: required text missing"},
        {"status a number", R"({"id":"7","session_id":"s","status":1})", "WhatsappSession.status: expected a text"},
        {"updated_at no date", R"({"id":"7","session_id":"s","updated_at":"x"})",
         "WhatsappSession.updated_at: expected an ISO 8601 date"},
    });
    // Only the field that was set is written. The comparison is on the exact text, so a default
    // value that started to appear in the output would fail here.
    EXPECT_EQ(boost::json::serialize(WhatsappSession{.sessionId = "s1"}.toJson()), R"({"session_id":"s1"})");
}

TEST(WhatsappChat, ByTable)
{
    using C = const WhatsappChat&;
    // The camelCase names are read first and the snake_case ones fill the gaps. The shown name
    // goes from displayName to name to jid, skipping null and empty text, and a number there is
    // ignored. Other fields are stricter: a timestamp of 17.9 is cut to 17, but the text "17" is
    // refused.
    runRecordCases<WhatsappChat>({
        {"camelCase answer",
         R"({"jid":"57300@s.whatsapp.net","displayName":"Marta","isGroup":false,"conversationTimestamp":1767205800,
             "unreadCount":3,"lastMessage":"hola","sessionId":"ventas-1","sessionLabel":"Ventas"})",
         parses,
         [](C c) {
             EXPECT_EQ(c.displayName, "Marta");
             EXPECT_EQ(c.unreadCount, 3);
             // The key joins session and jid, so the same contact reached through two sessions
             // gets two rows. Without a session the separator stays, as in "|j@s".
             EXPECT_EQ(c.rowKey(), "ventas-1|57300@s.whatsapp.net");
         }},
        {"snake_case fallbacks",
         R"({"jid":"g@g.us","displayName":null,"name":"Equipo","is_group":true,"unread_count":2,"session_id":"s","session_label":"L"})",
         parses,
         [](C c) {
             EXPECT_EQ(c.displayName, "Equipo");
             EXPECT_TRUE(c.isGroup);
             EXPECT_EQ(c.unreadCount, 2);
             EXPECT_EQ(c.sessionLabel, "L");
         }},
        {"empty name shows the jid", R"({"jid":"j@s","displayName":""})", parses, [](C c) { EXPECT_EQ(c.displayName, "j@s"); }},
        {"empty display name falls to the name", R"({"jid":"1@lid","displayName":"","name":"Valeria"})", parses,
         [](C c) { EXPECT_EQ(c.displayName, "Valeria"); }},
        {"blank both show the jid", R"({"jid":"1@lid","displayName":"","name":""})", parses,
         [](C c) { EXPECT_EQ(c.displayName, "1@lid"); }},
        {"numeric name shows the jid", R"({"jid":"j@s","displayName":12})", parses, [](C c) { EXPECT_EQ(c.displayName, "j@s"); }},
        {"real timestamp truncated", R"({"jid":"j@s","conversationTimestamp":17.9})", parses,
         [](C c) { EXPECT_EQ(c.conversationTimestamp, 17); }},
        {"no session", R"({"jid":"j@s"})", parses, [](C c) { EXPECT_EQ(c.rowKey(), "|j@s"); }},
        {"text timestamp", R"({"jid":"j@s","conversationTimestamp":"17"})", "WhatsappChat.conversationTimestamp: expected a number"},
        {"snake unread a text", R"({"jid":"j@s","unread_count":"2"})", "WhatsappChat.unread_count: expected an integer"},
        {"is_group a number", R"({"jid":"j@s","is_group":1})", "WhatsappChat.is_group: expected a truth value"},
        {"no jid", R"({"displayName":"x"})", "WhatsappChat.jid: required text missing"},
    });
    // Writing uses the camelCase names, whichever spelling was read. The unread count, timestamp
    // and session were not set and are left out.
    EXPECT_EQ(boost::json::serialize(WhatsappChat{.jid = "j", .displayName = "n", .isGroup = true}.toJson()),
              R"({"jid":"j","displayName":"n","isGroup":true})");
}
