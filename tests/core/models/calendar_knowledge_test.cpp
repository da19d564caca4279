#include "core/models/calendar_records.h"
#include "core/models/knowledge_records.h"
#include "core/models/spanish_dates.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

using namespace qm;
using qm::test::parses;
using qm::test::runRecordCases;

TEST(CalendarRecords, PayloadAndConnection)
{
    using P = const CalendarPayload&;
    runRecordCases<CalendarPayload>({
        {"page", R"({"view":"week","who":"all","color_by":"host","colors":{"u-1":"#ff0000","7":1,"x":null},
                     "hosts":[{"id":"u-1","name":"Ana","email":"a@x.test"},"skip"],"boards":[{"id":7,"name":"Ventas"},3],
                     "demos":[{"id":1},"x",{"id":2}]})",
         parses,
         [](P p) {
             EXPECT_EQ(p.colorBy, "host");
             EXPECT_EQ(p.colors, (TextPairs{{"u-1", "#ff0000"}, {"7", "1"}}));
             EXPECT_EQ(p.hosts.size(), 1);
             EXPECT_EQ(p.boards[0].id, "7");
             EXPECT_EQ(p.demos.size(), 2);
         }},
        {"colors a list", R"({"colors":["#fff"],"hosts":"x","demos":{}})", parses,
         [](P p) { EXPECT_TRUE(p.colors.isEmpty() && p.hosts.isEmpty() && p.demos.isEmpty()); EXPECT_EQ(p.colorBy, "board"); }},
        {"host without email", R"({"hosts":[{"id":"u","name":"n"}]})", "CalendarPayload.hosts[0] > User.email: required text missing"},
        {"view a number", R"({"view":1})", "CalendarPayload.view: expected a text"},
    });
    runRecordCases<CalendarConnectionState>({
        {"connected", R"({"configured":true,"connected":"true","google_email":"a@x.test","connected_at":"2025-12-01T10:00:00Z"})", parses,
         [](const CalendarConnectionState& s) {
             EXPECT_TRUE(s.configured);
             EXPECT_FALSE(s.connected);
             EXPECT_EQ(s.connectedAt->timeSpec(), Qt::LocalTime);
         }},
        {"connected_at no date", R"({"connected_at":"x"})", parses,
         [](const CalendarConnectionState& s) { EXPECT_FALSE(s.connectedAt); }},
    });
}

TEST(CalendarRecords, BookingFormAndHosts)
{
    using F = const DemoBookingForm&;
    runRecordCases<DemoBookingForm>({
        {"no keys", R"({})", parses,
         [](F f) {
             EXPECT_TRUE(f.hosts.isEmpty());
             EXPECT_EQ(f.defaultMinutes, 45);
             EXPECT_EQ(f.timeZone, "America/Bogota");
             EXPECT_FALSE(f.defaultDate || f.defaultTime);
             EXPECT_TRUE(f.attendeeEmails.isEmpty());
         }},
        {"form", R"({"default_minutes":30.5,"hosts":[{"user_id":4,"name":"Ana"},"x"],"attendee_emails":"a@x.test"})", parses,
         [](F f) {
             EXPECT_EQ(f.defaultMinutes, 30);
             EXPECT_EQ(f.hosts[0].userId, "4");
             EXPECT_TRUE(f.attendeeEmails.isEmpty());
         }},
        {"time zone a number", R"({"time_zone":-5})", "DemoBookingForm.time_zone: expected a text"},
        {"minutes a text", R"({"default_minutes":"45"})", "DemoBookingForm.default_minutes: expected a number"},
    });
    EXPECT_EQ((DemoHost{.userId = "4", .name = "Ana", .email = "a@x.test"}.label()), "Ana");
    EXPECT_EQ((DemoHost{.userId = "4", .name = "", .email = ""}.label()), "");
    EXPECT_EQ((DemoHost{.userId = "4"}.label()), "4");
}

TEST(KnowledgeRecords, EntriesAssetsAndHits)
{
    runRecordCases<KnowledgeEntry>({
        {"entry", R"({"_id":{"$oid":"e1"},"title":"Precios","body_markdown":"# Precios","tags":"x","chunk_count":3.0,
                      "assets":[{"id":"a1","file_size":2048,"mime_type":"image/png"},{"id":"a2","kind":"pdf"}]})",
         parses,
         [](const KnowledgeEntry& e) {
             EXPECT_EQ(e.id, "e1");
             EXPECT_TRUE(e.tags.isEmpty());
             EXPECT_EQ(e.chunkCount, 3);
             EXPECT_FALSE(e.indexedAt);
             EXPECT_TRUE(e.assets[0].isImage());
             EXPECT_EQ(e.assets[0].fileSize, 2048);
             EXPECT_FALSE(e.assets[1].isImage());
         }},
        {"assets not a list", R"({"assets":{}})", parses, [](const KnowledgeEntry& e) { EXPECT_TRUE(e.assets.isEmpty()); }},
        {"asset not a map", R"({"assets":["a"]})", "KnowledgeEntry.assets[0]: expected a map"},
    });
    using H = const KnowledgeSearchResult&;
    runRecordCases<KnowledgeSearchResult>({
        {"asset hit", R"({"kind":"asset","title":"no","entry_title":"Precios","score":0.824})", parses,
         [](H h) { EXPECT_TRUE(h.isAsset()); EXPECT_EQ(h.title, "Precios"); EXPECT_EQ(h.scorePct(), "82%"); }},
        {"chunk hit", R"({"title":"Precios","entry_title":"no","score":0.125})", parses,
         [](H h) { EXPECT_EQ(h.kind, "chunk"); EXPECT_EQ(h.title, "Precios"); EXPECT_EQ(h.scorePct(), "13%"); }},
        {"no score", R"({})", parses, [](H h) { EXPECT_EQ(h.scorePct(), "0%"); }},
        {"score a text", R"({"score":"0.5"})", "KnowledgeSearchResult.score: expected a number"},
    });
}

TEST(SpanishDates, PatternsTakeSpanishMonthWordsAndKeepTheRest)
{
    const QDateTime moment(QDate(2026, 12, 19), QTime(9, 7));
    const struct {
        const char* pattern;
        const char* shown;
    } cases[] = {
        {"d MMM", "19 dic"},
        {"d MMM yyyy, HH:mm", "19 dic 2026, 09:07"},
        {"d 'de' MMMM 'de' yyyy", "19 de diciembre de 2026"},
        {"dd/MM/yy", "19/12/26"},
        {"'MMM' MMM", "MMM dic"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spanishDate(moment, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.shown)) << c.pattern;
    EXPECT_EQ(spanishDate(QDate(2027, 1, 5), QStringLiteral("d MMM yyyy")), QStringLiteral("5 ene 2027"));
    EXPECT_EQ(spanishDate(QDate(), QStringLiteral("d MMM")), QString());
}
