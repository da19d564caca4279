/*
 * Feeds hand-written JSON cards and boards through the card page's rules and compares the texts,
 * widths and block lists that come back, with no server and no signed-in user. A page case goes
 * from text to card, from card and optional board to cardPageFacts, and from card and facts to
 * cardPageBlocks, so the facts must come from the same card. The estimation and title dialogs are
 * built but not shown: the tests fill their fields, call accept() by hand and read the outcome
 * from the object. The last test matches locations against the shell's branches. The tests share
 * kBoard and the two JSON helpers, and none depends on another having run.
 */
#include "app/router/app_routes.h"
#include "app/shell/app_shell.h"
#include "features/cards/screens/card_detail_screen.h"
#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_page_rules.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace qm;
using namespace qm::cards;

namespace {

// Goes through the model's own fromJson, so a key left out of the text takes whatever the model
// gives an absent key. Text that is not valid JSON, or is not an object, throws in Boost.JSON: a
// mistyped case fails its test instead of passing with an empty card.
Card cardFrom(const char* json)
{
    return Card::fromJson(boost::json::parse(json).as_object());
}

Board boardFrom(const char* json)
{
    return Board::fromJson(boost::json::parse(json).as_object());
}

// The columns differ in what the block cases need: c2 is marked as closure and c1 is not, so the
// same kind of stay gives cycleTime in c2 and timeInColumn in c1. They are listed against their
// positions, 2 before 1. The editor role and card_redesign off are the starting point that other
// boards here depart from.
const char* kBoard = R"({"id":"b1","name":"Ventas","user_role":"editor","card_redesign":false,
  "columns":[{"id":"c2","name":"Ganados","position":2,"closure":true},{"id":"c1","name":"Nuevos","position":1}]})";

// Pins both sides of the steps in the wording. Whole units are cut, not rounded: 90 s is 1m, and
// 3599 s is 59m although it is one second short of an hour. A time in the future reads as just
// now.
TEST(CardTimeAgo, Boundaries)
{
    // One reading of the clock serves both as the base of the case's time and as the second
    // argument. With a fresh reading per call the 59 s and 3599 s cases could slip over their
    // boundary on a slow run.
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        qint64 secondsAgo;
        QString expected;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // 6 * 86400 + 86399 is the last second before seven full days and still counts as 6d. Eight
    // days back is already a date, expected with English month names whatever locale the machine
    // runs in.
    const std::vector<Case> cases = {
        {-300, "just now"}, {0, "just now"}, {59, "just now"}, {90, "1m"},   {3599, "59m"},
        {3600, "1h"},        {25 * 3600, "1d"}, {6 * 86400 + 86399, "6d"},
        {8 * 86400, us.toString(now.addSecs(-8 * 86400).date(), QStringLiteral("MMM d"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeAgo(now.addSecs(-c.secondsAgo), now), c.expected) << c.secondsAgo;
    // The same instant is given as UTC and must still be 120 s old. If the clock readings were
    // compared without converting, the result would be off by the machine's zone offset.
    EXPECT_EQ(timeAgo(now.toUTC().addSecs(-120), now), QStringLiteral("2m")) << "a UTC time is taken in local time";
}

// A working day counts 7 hours here, and the figures follow from that: 2 days are 14 h, 1.5 days
// are 10.5 h, and 1.5 h are 1.5 / 7 = 0.214, shown as 0.21 d. At most two decimals are kept and
// trailing zeros go, so 3.0 reads 3.
TEST(CardEstimation, NumbersUnitsAndValidation)
{
    EXPECT_EQ(trimEstNumber(3.0), QStringLiteral("3"));
    EXPECT_EQ(trimEstNumber(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(trimEstNumber(1.0 / 3.0), QStringLiteral("0.33"));
    EXPECT_EQ(trimEstNumber(10.5 / 7.0), QStringLiteral("1.5"));
    // Spaces around the number are ignored, but a decimal comma is no number: 1,5 gives no value
    // rather than 1 or 15.
    EXPECT_EQ(hoursFor(QStringLiteral(" 2 "), QStringLiteral("days")), 14.0);
    EXPECT_EQ(hoursFor(QStringLiteral("1,5"), QStringLiteral("hours")), std::nullopt);
    EXPECT_EQ(estimationConversion(QStringLiteral("1.5"), QStringLiteral("days")), QStringLiteral("= 10.5 h"));
    EXPECT_EQ(estimationConversion(QStringLiteral("1.5"), QStringLiteral("hours")), QStringLiteral("= 0.21 d  ·  1 day = 7 h"));
    EXPECT_EQ(estimationConversion(QString(), QStringLiteral("hours")), QStringLiteral("1 day = 7 working hours"));
    struct Case {
        const char* text;
        std::optional<QString> error;
    };
    // A blank text has its own message, ahead of the one for text that is no number, and zero is
    // refused along with negatives. No error at all is std::nullopt, not an empty string.
    for (const Case& c : std::vector<Case>{{"   ", QStringLiteral("Enter a value")},
                                           {"1,5", QStringLiteral("Must be a number")},
                                           {"abc", QStringLiteral("Must be a number")},
                                           {"0", QStringLiteral("Must be greater than 0")},
                                           {"-2", QStringLiteral("Must be greater than 0")},
                                           {"0.5", std::nullopt}})
        EXPECT_EQ(estimationError(QString::fromUtf8(c.text)), c.error) << c.text;
}

// The starting unit comes from the stored hours: 10.5 h opens as 1.5 days, while 6 h, less than
// one day of 7, opens as 6 hours. In the unit box index 0 is days and index 1 is hours, which the
// steps below rely on.
TEST(CardEstimation, DialogStartsInTheUnitOfTheEstimation)
{
    EstimationDialog days(10.5);
    EXPECT_EQ(days.unit(), QStringLiteral("days"));
    EXPECT_EQ(days.field()->text(), QStringLiteral("1.5"));
    EXPECT_EQ(days.conversionLabel()->text(), QStringLiteral("= 10.5 h"));
    // Changing the unit leaves the typed number alone and only reads it anew: 1.5 stays 1.5 and
    // now means hours, so the conversion goes from 10.5 h to 0.21 d.
    days.unitBox()->setCurrentIndex(1);
    EXPECT_EQ(days.conversionLabel()->text(), QStringLiteral("= 0.21 d  ·  1 day = 7 h"));
    EXPECT_EQ(days.field()->text(), QStringLiteral("1.5"));
    ASSERT_TRUE(days.clearButton());

    EstimationDialog hours(6.0);
    EXPECT_EQ(hours.unit(), QStringLiteral("hours"));
    EXPECT_EQ(hours.field()->text(), QStringLiteral("6"));

    EstimationDialog none(std::nullopt);
    EXPECT_EQ(none.clearButton(), nullptr) << "no Clear without an estimation";
    none.field()->setText(QStringLiteral("0"));
    // A refused value keeps the outcome at none and puts the reason in the error label, so the
    // same dialog can be corrected and accepted again below, where 2 days give 14 hours.
    none.accept();
    EXPECT_EQ(none.outcome(), EstimationDialog::Outcome::none);
    EXPECT_EQ(none.errorLabel()->text(), QStringLiteral("Must be greater than 0"));
    none.unitBox()->setCurrentIndex(0);
    none.field()->setText(QStringLiteral("2"));
    none.accept();
    EXPECT_EQ(none.outcome(), EstimationDialog::Outcome::save);
    EXPECT_EQ(none.hours(), 14.0);

    TitleDialog title(QStringLiteral("Old"));
    title.field()->setText(QStringLiteral("   "));
    title.accept();
    EXPECT_EQ(title.errorLabel()->text(), QStringLiteral("Title is required"));
    // 0 is QDialog::Rejected, also the result of a dialog that has not finished. Had the blank
    // title been let through, accept() would have set 1.
    EXPECT_EQ(title.result(), 0);
}

// A stored date outside 2020-01-01 to 2030-01-01 is brought to the nearer end: 2019 starts at the
// first day, 2031 at the last. Without a date the picker starts on today, which is passed in so
// the test does not depend on the clock.
TEST(CardDueDate, PickerStartsInsideItsRange)
{
    const QDate today(2026, 5, 4);
    EXPECT_EQ(dueDatePickerStart(std::nullopt, today), today);
    EXPECT_EQ(dueDatePickerStart(QDateTime(QDate(2019, 3, 1), QTime(0, 0)), today), QDate(2020, 1, 1));
    EXPECT_EQ(dueDatePickerStart(QDateTime(QDate(2031, 3, 1), QTime(0, 0)), today), QDate(2030, 1, 1));
    DueDateDialog dialog(QDate(2025, 2, 2));
    EXPECT_EQ(dialog.calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(dialog.calendar()->maximumDate(), QDate(2030, 1, 1));
}

// QWIDGETSIZE_MAX is Qt's value for a widget without a maximum, so 767 leaves the content
// unlimited, and one pixel more narrows it to 600.
TEST(CardPageWidth, LimitedFrom768)
{
    EXPECT_EQ(cardContentMaxWidth(767), QWIDGETSIZE_MAX);
    EXPECT_EQ(cardContentMaxWidth(768), 600);
}

// The lists are compared with their order, so a block that is missing, added or out of place fails
// its case.
TEST(CardPageBlocks, OrderAndConditions)
{
    using B = CardBlock;
    const Board board = boardFrom(kBoard);
    struct Case {
        const char* name;
        const char* card;
        bool withBoard;
        QList<CardBlock> expected;
    };
    // The cases without a board lack column, teleport and attachChat, and those with one have all
    // three. An open stay with 3 hours adds a time block, and one with 0 hours adds none. The
    // footer shows for the one card that has created_at.
    const std::vector<Case> cases = {
        {"task, no board yet", R"({"id":"k1","title":"T","column_id":"c1","board_id":"b1"})", false,
         {B::title, B::divider, B::labels, B::assignees, B::dueDate, B::estimation, B::description, B::subtasks, B::history,
          B::comments}},
        {"task, editor, current stay", R"({"id":"k1","title":"T","column_id":"c1","board_id":"b1","created_at":"2026-01-01T00:00:00Z",
           "movement_history":[{"id":"s2","column_name":"Nuevos","entered_at":"2026-01-02T00:00:00Z","exited_at":null,"working_hours":3},
                               {"id":"s1","column_name":"Otra","entered_at":"2026-01-01T00:00:00Z","exited_at":"2026-01-02T00:00:00Z","working_hours":5}]})",
         true,
         {B::title, B::timeInColumn, B::divider, B::column, B::teleport, B::labels, B::assignees, B::dueDate, B::estimation,
          B::description, B::attachChat, B::subtasks, B::history, B::comments, B::footer}},
        {"closing column with hours", R"({"id":"k1","title":"T","column_id":"c2","board_id":"b1","parent_card_id":"k0",
           "movement_history":[{"id":"s2","entered_at":"2026-01-02T00:00:00Z","working_hours":3}]})",
         true,
         {B::parentLink, B::title, B::cycleTime, B::divider, B::column, B::teleport, B::labels, B::assignees, B::dueDate,
          B::estimation, B::description, B::attachChat, B::subtasks, B::history, B::comments}},
        {"current stay without hours", R"({"id":"k1","title":"T","column_id":"c1",
           "movement_history":[{"id":"s2","entered_at":"2026-01-02T00:00:00Z","working_hours":0}]})",
         false,
         {B::title, B::divider, B::labels, B::assignees, B::dueDate, B::estimation, B::description, B::subtasks, B::history,
          B::comments}},
        {"lead with chat, ticket, agent, segment", R"({"id":"k1","title":"L","column_id":"c1","whatsapp_jid":"57@s.whatsapp.net",
           "whatsapp_session_id":"s","whatsapp_threads":{"extra_conversations":[]},"demos_available":true,
           "ticket":{"status":"closed"},"lead_segment":{"name":"Edu"},"meta_source":{},"agent_state":{}})",
         false,
         {B::title, B::divider, B::labels, B::assignees, B::dueDate, B::estimation, B::description, B::conversations,
          B::broadcastLists, B::otherConversations, B::demos, B::ticket, B::segment, B::metaSource, B::agent, B::subtasks,
          B::history, B::comments}},
        {"extra conversation without a primary chat", R"({"id":"k1","title":"L","whatsapp_threads":{"extra_conversations":[
           {"jid":"1@s.whatsapp.net","session_id":"s"}]}})",
         false,
         {B::title, B::divider, B::labels, B::assignees, B::dueDate, B::estimation, B::description, B::otherConversations,
          B::subtasks, B::history, B::comments}},
    };
    for (const auto& c : cases) {
        const Card card = cardFrom(c.card);
        const auto facts = cardPageFacts(card, c.withBoard ? std::optional<Board>(board) : std::nullopt);
        EXPECT_EQ(cardPageBlocks(card, facts), c.expected) << c.name;
    }
}

// A primary chat needs both a jid and a session: with the jid alone the form is none. A primary
// chat plus an onboarding group makes a list, while extra conversations alone leave the form at
// none.
TEST(CardPageBlocks, ConversationsAndSegmentForms)
{
    const Card primaryAndGroup = cardFrom(R"({"id":"k","title":"L","whatsapp_jid":"57@s.whatsapp.net","whatsapp_session_id":"s",
        "whatsapp_threads":{"onboarding_groups":[{"jid":"1@g.us","session_id":"s"}]}})");
    EXPECT_EQ(cardPageFacts(primaryAndGroup, std::nullopt).conversations, ConversationsForm::list);
    const Card extraOnly = cardFrom(R"({"id":"k","title":"L","whatsapp_threads":{"extra_conversations":[{"jid":"1@lid","session_id":"s"}]}})");
    EXPECT_EQ(cardPageFacts(extraOnly, std::nullopt).conversations, ConversationsForm::none);
    const Card jidOnly = cardFrom(R"({"id":"k","title":"L","whatsapp_jid":"57@s.whatsapp.net"})");
    EXPECT_EQ(cardPageFacts(jidOnly, std::nullopt).conversations, ConversationsForm::none);

    // The card carries a key and a different name, so the two layouts can be told apart: the plain
    // board shows the name, Educación, and the redesigned one shows EDU, made from the key edu.
    const char* lead = R"({"id":"k","title":"L","effective_segment_key":"edu","lead_segment":{"name":"Educación"}})";
    EXPECT_EQ(cardPageFacts(cardFrom(lead), boardFrom(kBoard)).segmentText, QStringLiteral("Segmento: Educación"));
    const Board redesign = boardFrom(R"({"id":"b1","name":"V","card_redesign":true})");
    EXPECT_EQ(cardPageFacts(cardFrom(lead), redesign).segmentText, QStringLiteral("Línea: EDU"));
    EXPECT_EQ(segmentDisplayName(QStringLiteral("Edu")), QStringLiteral("EDU"));
    EXPECT_EQ(segmentDisplayName(QStringLiteral("Otro")), QStringLiteral("Otro"));

    // The column rule has a label and a null value and still gets its block. The collected next
    // step is trimmed before it is shown. The redesigned board names no user role, hence no
    // editing.
    const Card withStep = cardFrom(R"({"id":"k","title":"L","column_id":"c1","column_rule":{"label":"Monto","value":null},
        "agent_state":{"collected":{"proximo_paso":"  Llamar  "}}})");
    const auto blocks = cardPageBlocks(withStep, cardPageFacts(withStep, redesign));
    EXPECT_TRUE(blocks.contains(CardBlock::columnRule));
    EXPECT_TRUE(blocks.contains(CardBlock::nextStep));
    EXPECT_EQ(cardPageFacts(withStep, redesign).nextStep, QStringLiteral("Llamar"));
    EXPECT_FALSE(cardPageFacts(withStep, redesign).editor) << "no role, no editing";
}

// The checks cover month, year and creator but not the day, because noon UTC on the 5th is already
// the 6th in a zone 13 hours ahead. The two stamps of the first card are 900 ms apart, too close
// to count as an update.
TEST(CardPageFooter, CreatedAndUpdatedLines)
{
    const Card sameTime = cardFrom(R"({"id":"k","title":"L","creator_user_name":"Ana","created_at":"2026-03-05T12:00:00Z",
        "updated_at":"2026-03-05T12:00:00.900Z"})");
    EXPECT_TRUE(createdLine(sameTime, false).startsWith(QStringLiteral("Created Mar ")));
    EXPECT_TRUE(createdLine(sameTime, false).endsWith(QStringLiteral(", 2026 by Ana")));
    EXPECT_TRUE(createdLine(sameTime, true).endsWith(QStringLiteral(", 2026 · por Ana")));
    EXPECT_EQ(updatedLine(sameTime), std::nullopt) << "less than a second apart";
    const Card later = cardFrom(R"({"id":"k","title":"L","created_at":"2026-03-05T12:00:00Z","updated_at":"2026-04-09T12:00:00Z"})");
    ASSERT_TRUE(updatedLine(later));
    EXPECT_TRUE(updatedLine(later)->startsWith(QStringLiteral("Last Updated Apr ")));
    EXPECT_FALSE(createdLine(later, false).contains(QStringLiteral(" by ")));
}

} // namespace

namespace {

TEST(CardRoute, CardLocationsOpenTheCardPageInTheBoardsBranch)
{
    // The branches must be in place before the shell is assigned to the config, since the
    // assignment takes the shell as it is at that moment. Matching then needs only the config and
    // a location, with no running router. A path with one more segment than the card's own finds
    // no route.
    routing::RouteConfig config;
    routing::ShellRoute shell;
    shell.branches = shellBranches();
    config.shell = shell;
    const auto match = routing::matchLocation(config, QStringLiteral("/cards/k1"));
    ASSERT_TRUE(match.ok()) << match.state.error.toStdString();
    EXPECT_EQ(match.state.branch, branch::boards);
    EXPECT_EQ(match.state.pathParam(QStringLiteral("id")), QStringLiteral("k1"));
    EXPECT_FALSE(routing::matchLocation(config, QStringLiteral("/cards/k1/comments")).ok());
}

} // namespace
