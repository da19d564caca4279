#include "core/models/broadcast_records.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

using namespace qm;
using qm::test::parses;
using qm::test::runRecordCases;

TEST(BroadcastRecords, ChatListAndDetail)
{
    runRecordCases<ChatList>({
        {"row", R"({"id":"cl-1","name":"Clientes 2025","kind":"dynamic","static":false,"members_count":120,"runs_count":3,"description":null})",
         parses, [](const ChatList& l) { EXPECT_EQ(l.kind, "dynamic"); EXPECT_EQ(l.membersCount, 120); }},
        {"defaults", R"({"id":"cl-1","name":"n"})", parses,
         [](const ChatList& l) { EXPECT_EQ(l.kind, "static"); EXPECT_FALSE(l.isStatic); EXPECT_EQ(l.runsCount, 0); }},
        {"count real", R"({"id":"cl-1","name":"n","members_count":1.0})", "ChatList.members_count: expected an integer"},
        {"no name", R"({"id":"cl-1"})", "ChatList.name: required text missing"},
    });
    runRecordCases<ChatListDetail>({
        {"no contents", R"({"id":"cl-1","name":"n"})", parses,
         [](const ChatListDetail& d) {
             EXPECT_TRUE(d.members.isEmpty() && d.preview.isEmpty() && d.runs.isEmpty());
             EXPECT_EQ(d.kind, "static");
         }},
        {"contents",
         R"({"id":"cl-1","name":"n","static":true,"members":[{"id":"m1","name":"Marta","phone":"+57","jid":"j","session_id":"s"}],
             "preview":[{"name":"Marta"}],"runs":[{"id":4,"state":"sending","total":2,"sent":1}],"members_count":1})",
         parses,
         [](const ChatListDetail& d) {
             EXPECT_TRUE(d.isStatic);
             EXPECT_EQ(d.members[0].phone, "+57");
             EXPECT_EQ(d.preview[0].jid, "");
             EXPECT_EQ(d.runs[0].id, "4");
         }},
        {"member not a map", R"({"id":"cl-1","name":"n","members":["m"]})", "ChatListDetail.members[0]: expected a map"},
        {"member without id", R"({"id":"cl-1","name":"n","members":[{"name":"x"}]})",
         "ChatListDetail.members[0] > ChatListMember.id: required text missing"},
        {"runs_count a text", R"({"id":"cl-1","name":"n","runs_count":"2"})", "ChatListDetail.runs_count: expected an integer"},
    });
}

TEST(BroadcastRecords, BulkSendRuns)
{
    using R = const BulkSendRun&;
    runRecordCases<BulkSendRun>({
        {"total 0", R"({"id":"r","total":0,"sent":3})", parses, [](R r) { EXPECT_EQ(r.progress(), 0.0); }},
        {"progress", R"({"id":"r","total":10,"sent":4,"failed":1,"skipped":1,"pending":4})", parses,
         [](R r) { EXPECT_DOUBLE_EQ(r.progress(), 0.6); }},
        {"no state", R"({"id":1})", parses, [](R r) { EXPECT_EQ(r.state, "queued"); EXPECT_FALSE(r.isTerminal()); }},
        {"finished", R"({"state":"finished"})", parses, [](R r) { EXPECT_TRUE(r.isTerminal()); }},
        {"cancelled", R"({"state":"cancelled"})", parses, [](R r) { EXPECT_TRUE(r.isTerminal()); }},
        {"failed", R"({"state":"failed"})", parses, [](R r) { EXPECT_TRUE(r.isTerminal()); }},
        {"sending", R"({"state":"sending"})", parses, [](R r) { EXPECT_FALSE(r.isTerminal()); }},
        {"started_at no date", R"({"started_at":"hace rato","finished_at":"2025-12-31T10:00:00Z"})", parses,
         [](R r) { EXPECT_FALSE(r.startedAt); EXPECT_TRUE(r.finishedAt); }},
        {"started_at a number", R"({"started_at":1767205800})", "BulkSendRun.started_at: expected a text"},
        {"sent real", R"({"sent":1.5})", "BulkSendRun.sent: expected an integer"},
    });
    runRecordCases<BulkSendRunDetail>({
        {"targets kept raw", R"({"id":"r","state":"finished","total":2,"sent":2,"targets":[{"jid":"a","state":"sent"},"b"]})", parses,
         [](const BulkSendRunDetail& d) {
             EXPECT_EQ(d.targets.size(), 2u);
             EXPECT_EQ(d.targets[1].as_string(), "b");
             EXPECT_TRUE(d.isTerminal());
             EXPECT_EQ(d.progress(), 1.0);
         }},
        {"no targets", R"({"id":"r"})", parses, [](const BulkSendRunDetail& d) { EXPECT_TRUE(d.targets.empty()); }},
        {"targets a map", R"({"id":"r","targets":{}})", "BulkSendRunDetail.targets: expected a list"},
    });
}
