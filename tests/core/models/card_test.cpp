/*
 * Decodes JSON into Card records and pins what is read, what is refused and what is written back.
 * A full fixture is checked first, then short inline documents cover defaults, lenient fields and
 * exact error texts. A Card keeps its position beside a record reached through the arrow operator,
 * and several Cards can share that record; the copy tests therefore compare addresses as well as
 * values. The rarely used fields sit one level deeper, behind extras(), and are followed through
 * reading and copying. The toJson tests compare the whole serialized text, so key order and null
 * handling count.
 */
#include "core/models/card.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include <functional>


using namespace qm;
using qm::test::fixture;
using qm::test::obj;
using qm::test::parseFailure;

// The expectations mirror values in card.json, so the fixture and this test have to change
// together.
TEST(Card, ReadsAFullAnswer)
{
    const Card card = Card::fromJson(fixture("card.json"));
    EXPECT_EQ(card->id, "c-101");
    EXPECT_EQ(card.position(), 3);
    // QDateTime equality compares instants, not spellings: midnight at offset -05:00 would equal
    // this 05:00 UTC too.
    EXPECT_EQ(card->dueDate, QDateTime(QDate(2026, 1, 15), QTime(5, 0), Qt::UTC));
    EXPECT_EQ(card->estimation, 4.0);
    EXPECT_EQ(card->subtaskDone, 0);  // zero, not none
    EXPECT_FALSE(card->extras().parentCardId);

    // ASSERT stops the test here when the size is wrong; the indexing below would otherwise run
    // past the end of the list.
    ASSERT_EQ(card->labels.size(), 2);
    EXPECT_EQ(card->labels[1].id, "65f0aa01");
    EXPECT_EQ(card->assignedUsers[1].role, std::nullopt);
    EXPECT_TRUE(card->extras().projects[0].canManageChats);
    EXPECT_EQ(card->extras().projects[0].linkedChats[0].displayName, "Marta");
    EXPECT_EQ(card->childCards[0].estimation, 1.5);
    ASSERT_EQ(card->movementHistory.size(), 2);
    // One stay can have a working time of zero and no calendar time at all. Zero must not be
    // folded into none, because toJson writes a missing time as null.
    EXPECT_EQ(card->movementHistory[1].workingHours, 0.0);
    EXPECT_FALSE(card->movementHistory[1].calendarHours);
    EXPECT_FALSE(card->movementHistory[1].exitedAt);
    EXPECT_TRUE(card->comments[0].isPublic());

    // Compared with false on purpose. EXPECT_FALSE on an optional asks whether a value is present,
    // so it would fail for a stored false and pass for none.
    EXPECT_EQ(card->lastWhatsappFromMe, false);
    EXPECT_EQ(card->extras().ticket->label(), "Esperando tu respuesta");
    EXPECT_EQ(card->leadSegment->name, "Salud");
    EXPECT_FALSE(card->extras().metaSource->submittedAt);  // a lenient date
    EXPECT_EQ(card->extras().agentState->collected, (TextPairs{{"ciudad", "Medellín"}, {"sedes", "4"}}));
    EXPECT_EQ(card->chatListIds, (QStringList{"cl-1", "cl-2"}));
    EXPECT_EQ(card->extras().whatsappThreads->extraConversations[0].readOnly, false);
    EXPECT_EQ(card->extras().whatsappThreads->primaryReadOnly, true);
    EXPECT_EQ(card->extras().kapsoWindow->hoursLeft, 5);

    ASSERT_EQ(card->extras().demos.size(), 1);  // the number item is skipped
    const Demo& demo = card->extras().demos[0];
    EXPECT_EQ(demo.id, "77");
    EXPECT_EQ(demo.durationMinutes, 30);
    EXPECT_EQ(demo.host->name, "ana@example.test");
    ASSERT_EQ(demo.cardLabels.size(), 1);
    EXPECT_EQ(demo.cardLabels[0].color, "#888888");

    EXPECT_TRUE(card->extras().demosAvailable);
    EXPECT_FALSE(card->outcomeValue);       // only blanks
    EXPECT_FALSE(card->nextStepLate);       // a text is not true
    EXPECT_EQ(card->extras().columnRule->value, "1200");
}

// A row holds a name, a JSON document, the expected error text or nullptr, and a check for the
// parsed card; rows that expect an error leave the check empty. Error texts are paths:
// "Card.labels[0] > Label.name" gives the list item in the outer record, then the field of the
// inner one. Deeper nesting adds steps, as in the project chat row with its three levels.
TEST(Card, EdgeCasesByTable)
{
    // Two degrees of strictness meet in this table. Core fields reject the whole card: position
    // 1.0 is refused although its value is whole, and meta_ad_id is type-checked as well. By
    // contrast last_whatsapp_at, demos, column_rule and collected fall back to none or empty on a
    // wrong type. Inside demos even numbers are taken as text, so a host with only the email 3
    // gets the name "3", while the same kind of number as Card.id is an error.
    qm::test::runRecordCases<Card>({
        {"only id and title", R"({"id":"1","title":"t"})", nullptr,
         [](const Card& c) {
             // A missing position reads as 0, so position() cannot tell it from an explicit zero.
             EXPECT_EQ(c.position(), 0);
             EXPECT_FALSE(c->isOnHold);
             // This check and the joined ones below cover several fields in one expression. A
             // failure says that some field is set, not which one.
             EXPECT_TRUE(c->labels.isEmpty() && c->comments.isEmpty() && c->extras().demos.isEmpty() && c->chatListIds.isEmpty());
             EXPECT_FALSE(c->extras().ticket || c->leadSegment || c->extras().metaSource || c->extras().agentState || c->extras().whatsappThreads
                          || c->extras().kapsoWindow || c->extras().columnRule);
             EXPECT_FALSE(c->extras().demosAvailable || c->nextStepLate || c->inSaleColumn);
             EXPECT_FALSE(c->subtaskTotal);
         }},
        {"last message time no date", R"({"id":"1","title":"t","last_whatsapp_at":"soon"})", nullptr,
         [](const Card& c) { EXPECT_FALSE(c->lastWhatsappAt); }},
        {"demos a map", R"({"id":"1","title":"t","demos":{"id":1}})", nullptr,
         [](const Card& c) { EXPECT_TRUE(c->extras().demos.isEmpty()); }},
        {"demos two maps and a number", R"({"id":"1","title":"t","demos":[{"id":1},{"id":"2"},3]})", nullptr,
         [](const Card& c) { EXPECT_EQ(c->extras().demos.size(), 2); }},
        {"column rule a text", R"({"id":"1","title":"t","column_rule":"x"})", nullptr,
         [](const Card& c) { EXPECT_FALSE(c->extras().columnRule); }},
        {"collected a list", R"({"id":"1","title":"t","agent_state":{"collected":[1]}})", nullptr,
         [](const Card& c) { EXPECT_TRUE(c->extras().agentState->collected.isEmpty()); }},
        {"missing title", R"({"id":"1"})", "Card.title: required text missing", {}},
        {"numeric id", R"({"id":1,"title":"t"})", "Card.id: expected a text", {}},
        {"due date no date", R"({"id":"1","title":"t","due_date":"friday"})", "Card.due_date: expected an ISO 8601 date", {}},
        {"real position", R"({"id":"1","title":"t","position":1.0})", "Card.position: expected an integer", {}},
        {"labels a map", R"({"id":"1","title":"t","labels":{}})", "Card.labels: expected a list", {}},
        {"label without name", R"({"id":"1","title":"t","labels":[{"id":"l","color":"#fff"}]})",
         "Card.labels[0] > Label.name: required text missing", {}},
        {"assignee without email", R"({"id":"1","title":"t","assigned_users":[{"id":"u","name":"n"}]})",
         "Card.assigned_users[0] > User.email: required text missing", {}},
        {"history stay without id", R"({"id":"1","title":"t","movement_history":[{"column_name":"x"}]})",
         "Card.movement_history[0] > MovementHistory.id: required text missing", {}},
        {"subtask created_at no date", R"({"id":"1","title":"t","child_cards":[{"id":"2","title":"s","created_at":"x"}]})",
         "Card.child_cards[0] > ChildCard.created_at: expected an ISO 8601 date", {}},
        {"ticket a text", R"({"id":"1","title":"t","ticket":"open"})", "Card.ticket: expected a map", {}},
        {"unused key of wrong type", R"({"id":"1","title":"t","meta_ad_id":5})", "Card.meta_ad_id: expected a text", {}},
        {"project chat without jid", R"({"id":"1","title":"t","projects":[{"id":"p","name":"n","linked_chats":[{}]}]})",
         "Card.projects[0] > VexaProject.linked_chats[0] > WhatsappChat.jid: required text missing", {}},
        {"demo host wrong field type never fails", R"({"id":"1","title":"t","demos":[{"host":{"email":3}}]})", nullptr,
         [](const Card& c) { EXPECT_EQ(c->extras().demos[0].host->name, "3"); }},
    });
}

TEST(Card, CopiesChangeOneFieldAndShareTheRest)
{
    const Card card = Card::fromJson(fixture("card.json"));
    // The order of the calls matters to the test: the position is set first and must survive the
    // record copy that withColumnId makes afterwards.
    const Card moved = card.withPosition(9).withColumnId(QStringLiteral("col-3"));
    EXPECT_EQ(moved.position(), 9);
    EXPECT_EQ(moved->columnId, "col-3");
    EXPECT_EQ(card.position(), 3);  // the source is untouched
    // Changing the column needs a record of its own, unlike the change of position alone further
    // down.
    EXPECT_FALSE(moved.sharesDataWith(card));
    // a new place alone copies no record, and later copies keep the place
    const Card renumbered = card.withPosition(9);
    EXPECT_TRUE(renumbered.sharesDataWith(card));
    EXPECT_EQ(renumbered.position(), 9);
    // withIsOnHold builds a new record, while the position lives outside it. The copy has to take
    // 9 along and not fall back to the 3 that was read from the fixture.
    EXPECT_EQ(renumbered.withIsOnHold(true).position(), 9);
    // the optional message fields, ticket and segment are carried over
    EXPECT_EQ(moved->lastWhatsappText, card->lastWhatsappText);
    EXPECT_EQ(moved->lastWhatsappAt, card->lastWhatsappAt);
    EXPECT_EQ(moved->extras().ticket->status, "waiting");
    EXPECT_EQ(moved->leadSegment->name, "Salud");
    // lists are shared, not copied
    EXPECT_EQ(moved->labels.constData(), card->labels.constData());
    // constData() does not detach a QList, so equal pointers prove one shared buffer. Comparing
    // the contents would also pass for a deep copy.
    EXPECT_EQ(moved->comments.constData(), card->comments.constData());
    EXPECT_EQ(moved->extras().demos.constData(), card->extras().demos.constData());
    EXPECT_TRUE(card.withIsOnHold(true)->isOnHold);
}

// The rarely present fields live in a block of their own: a card without
// them holds none, and any one of them present (even as an empty text or an
// empty map) is kept exactly as read.
TEST(Card, RareFieldsReadTheSameWithOrWithoutTheirBlock)
{
    // Empty lists and a false flag count as absent, so three rare keys in the JSON still create no
    // block.
    const Card bare = Card::fromJson(obj(R"({"id":"1","title":"t","projects":[],"demos":[],"demos_available":false})"));
    // A default Card and the bare card return the very same object. extras() is thus usable
    // without a block, and the address of that object serves below as the sign for "no block".
    EXPECT_EQ(&bare->extras(), &Card()->extras());  // no block of its own
    // Each field text is a raw JSON member that is spliced into a document. The predicates that
    // compare with QString() accept an empty text but not none, because an empty optional is
    // unequal to any value.
    const struct {
        const char* field;
        std::function<bool(const CardExtras&)> present;
    } cases[] = {
        {R"("parent_card_id":"")", [](const CardExtras& x) { return x.parentCardId == QString(); }},
        {R"("parent_card_title":"p")", [](const CardExtras& x) { return x.parentCardTitle == "p"; }},
        {R"("projects":[{"id":"p","name":"n"}])", [](const CardExtras& x) { return x.projects.size() == 1; }},
        {R"("movement_history_summary":[{"column_name":"c"}])",
         [](const CardExtras& x) { return x.movementHistorySummary.size() == 1; }},
        {R"("ticket":{})", [](const CardExtras& x) { return x.ticket.has_value(); }},
        {R"("meta_source":{})", [](const CardExtras& x) { return x.metaSource.has_value(); }},
        {R"("agent_state":{})", [](const CardExtras& x) { return x.agentState && x.agentState->status == "idle"; }},
        {R"("switchable_sessions":[{"session_id":"s"}])", [](const CardExtras& x) { return x.switchableSessions.size() == 1; }},
        {R"("whatsapp_threads":{})", [](const CardExtras& x) { return x.whatsappThreads.has_value(); }},
        {R"("kapso_window":{})", [](const CardExtras& x) { return x.kapsoWindow.has_value(); }},
        {R"("demos":[{"id":1}])", [](const CardExtras& x) { return x.demos.size() == 1; }},
        {R"("demos_available":true)", [](const CardExtras& x) { return x.demosAvailable; }},
        {R"("effective_segment_key":"")", [](const CardExtras& x) { return x.effectiveSegmentKey == QString(); }},
        {R"("lead_segment_key":"k")", [](const CardExtras& x) { return x.leadSegmentKey == "k"; }},
        {R"("column_rule":{"label":"l"})", [](const CardExtras& x) { return x.columnRule && x.columnRule->label == "l"; }},
    };
    for (const auto& c : cases) {
        // For the ticket row this builds {"id":"1","title":"t","ticket":{}}. The first piece is
        // made a std::string because two plain character pointers cannot be added.
        const Card card = Card::fromJson(obj(std::string(R"({"id":"1","title":"t",)") + c.field + "}"));
        // The address shows that a block was created; the predicate after it shows that the field
        // landed there. Either check alone would miss the other fault.
        EXPECT_NE(&card->extras(), &bare->extras()) << c.field;
        EXPECT_TRUE(c.present(card->extras())) << c.field;
        // copies with one field changed keep the block
        EXPECT_EQ(&card.withIsOnHold(true)->extras(), &card->extras()) << c.field;
    }
}

// The due date leaves as a bare day taken in UTC. Local time in a zone two hours ahead would turn
// 23:30 on the 15th into 2026-01-16, so no zone conversion may slip in before the time is cut off.
TEST(Card, WritesTheDueDayAlone)
{
    const Card card = Card::fromJson(obj(R"({"id":"1","title":"t","due_date":"2026-01-15T23:30:00Z","estimation":2,
                                              "column_id":"col-1"})"));
    // Absent fields are written as null, not left out, even parent_card_id, which this card has no
    // block for. The id is not written. The integer 2 comes out as 2E0 because estimation is held
    // as a double, and Boost.JSON prints doubles that way.
    EXPECT_EQ(boost::json::serialize(card.toJson()),
              R"({"title":"t","description":null,"due_date":"2026-01-15","estimation":2E0,"parent_card_id":null,"column_id":"col-1"})");
}

// A status without a translation is shown as it came, and an empty one becomes "Ticket", so the
// label is not blank in either case.
TEST(TicketInfo, LabelByStatus)
{
    const std::pair<const char*, const char*> cases[] = {
        {"received", "Recibido"}, {"waiting", "Esperando tu respuesta"}, {"in_progress", "En progreso"},
        {"closed", "Cerrado"},    {"escalated", "escalated"},             {"", "Ticket"},
    };
    // The extra parentheses around the first argument keep the macro from splitting the braced
    // initializer at its commas.
    for (const auto& [status, label] : cases)
        EXPECT_EQ((TicketInfo{QString::fromUtf8(status), {}, {}}.label()), QString::fromUtf8(label));
}

// A comment read without a visibility becomes internal, and that default is written out
// explicitly. The id stays out of the output.
TEST(Comment, WritesBodyAndVisibility)
{
    const Comment c = Comment::fromJson(obj(R"({"id":"1","body":"<p>x</p>"})"));
    EXPECT_EQ(c.visibility, "internal");
    EXPECT_EQ(boost::json::serialize(c.toJson()), R"({"body":"<p>x</p>","visibility":"internal"})");
}

// Unlike a card's due date, these dates keep their time and gain milliseconds: 09:00:00Z is
// written as 09:00:00.000Z. A missing is_on_hold becomes false, whereas the other missing fields
// become null.
TEST(MovementHistory, WritesFullDates)
{
    const auto m = MovementHistory::fromJson(obj(R"({"id":"m","entered_at":"2025-12-01T09:00:00Z","working_hours":1.5})"));
    EXPECT_EQ(boost::json::serialize(m.toJson()),
              R"({"column_name":null,"entered_at":"2025-12-01T09:00:00.000Z","exited_at":null,"is_on_hold":false,)"
              R"("working_hours":1.5E0,"calendar_hours":null,"moved_by_user_name":null})");
}
