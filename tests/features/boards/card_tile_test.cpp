/*
 * Checks board card tiles from their text and colour rules up to the painted, clickable widget.
 * Small builders parse JSON into cards and wrap them in tile inputs. The tests call the text
 * functions directly, or hand the inputs and a set of callbacks to a tile through setInputs and
 * read the outcome from its layout, its child buttons or its pixels. Presses are followed through
 * the callbacks, whose coroutines are held open by a gate or made to fail. Rules that depend on
 * the time are given a fixed moment where the function accepts one.
 */
#include "features/boards/widgets/card_tile.h"
#include "features/boards/widgets/card_tile_texts.h"
#include "features/boards/screens/inline_move_sheet.h"
#include "shared/audio/inline_audio_player.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/progress_circle.h"

#include "support/settle.h"
#include "support/temp_root.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

#include <cmath>

#include <boost/json.hpp>

#include <QPainter>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace qm;
using namespace qm::boards;

namespace {

// Text that is not valid JSON, or is not an object, throws here, so a typo in a test's card ends
// that test instead of producing an empty card.
Card card(const char* json)
{
    return Card::fromJson(boost::json::parse(json).as_object());
}

// The cards are identical fillers. Only their number matters, for the counts in the move sheet and
// for the position at the bottom of a column.
BoardColumn column(const QString& id, const QString& name, int cards, bool closure = false)
{
    BoardColumnData d;
    d.id = id;
    d.name = name;
    d.closure = closure;
    for (int i = 0; i < cards; ++i)
        d.cards.append(card(R"({"id":"x","title":"x"})"));
    return BoardColumn(d);
}

// A card in the open column c1, with the closing column c2 as the only other place to go. canEdit
// also sets canMove; a test that needs another mix changes the returned inputs before passing them
// on.
CardTileInputs inputsFor(const Card& c, bool canEdit = true)
{
    CardTileInputs in;
    in.card = c;
    in.boardId = "b1";
    in.columnId = "c1";
    in.canEdit = canEdit;
    in.canMove = canEdit;
    in.columns = {column("c1", "Nuevo", 2), column("c2", "Hecho", 4, true)};
    return in;
}

// A coroutine that ends only once the gate opens. It keeps the bare pointer, so the gate must
// outlive the wait.
QCoro::Task<void> waitGate(test::Gate* gate)
{
    co_await *gate;
}

QCoro::Task<void> failing()
{
    throw std::runtime_error("offline");
    // Never reached, but it makes the function a coroutine. Without it the exception would leave
    // the call itself instead of travelling inside the returned task.
    co_return;
}

// The middle of the afternoon, so a due time at midnight of the same day has already passed and
// the tests can tell comparing days from comparing times.
const QDateTime kNow(QDate(2025, 3, 10), QTime(15, 0));

} // namespace

TEST(CardTileTexts, ShortAgo)
{
    // Units are cut, not rounded: 23 hours and 59 minutes is still "23h", and only a full 86400
    // seconds gives "1d". A time in the future, such as the one 600 seconds ahead, reads "ahora".
    struct {
        qint64 secondsAgo;
        const char* text;
    } cases[] = {{59, "ahora"}, {59 * 60, "59m"}, {23 * 3600 + 59 * 60, "23h"}, {24 * 3600, "1d"}, {-600, "ahora"},
                 {3 * 86400 + 5, "3d"}};
    for (const auto& c : cases)
        EXPECT_EQ(shortAgo(kNow.addSecs(-c.secondsAgo), kNow), c.text) << c.secondsAgo;
}

TEST(CardTileTexts, HoursAmounts)
{
    // A day counts 7 hours: 10.5 / 7 gives "1.5d" and 20 / 7 = 2.857 gives "2.9d". Days always
    // keep one decimal, so 7 is "1.0d", while whole hours drop it, so 2 is "2h". Below one hour
    // the unit is minutes: 0.25 * 60 = 15. NaN and infinity read "0m", and a value beyond the
    // 64-bit range stops at its lowest number.
    struct {
        double hours;
        const char* text;
    } cases[] = {{10.5, "1.5d"}, {0.25, "15m"}, {2, "2h"}, {2.5, "2.5h"}, {7, "1.0d"}, {20, "2.9d"}, {0.5, "30m"},
                 {6.5, "6.5h"}, {std::nan(""), "0m"}, {-1e300, "-9223372036854775808m"}, {HUGE_VAL, "0m"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatHoursAmount(c.hours), c.text) << c.hours;
}

TEST(CardTileTexts, LabelColours)
{
    EXPECT_EQ(parseLabelColor(QStringLiteral("#d4edda")), QColor(0xd4, 0xed, 0xda));
    EXPECT_EQ(parseLabelColor(QStringLiteral("D4EDDA")), QColor(0xd4, 0xed, 0xda));
    // A colour that cannot be read is grey, never a transparent chip: the
    // grey the white name reads on.
    const QColor grey = theme::readableOn(QColor(0x9e, 0x9e, 0x9e), QColor(Qt::white));
    // QColor itself would accept "#fff", "blue" and the eight-digit form, so these rows fix the
    // stricter rule: exactly six hex digits, with or without the hash.
    for (const char* bad : {"#fff", "blue", "", "#12345g", "#80ff0000"})
        EXPECT_EQ(parseLabelColor(QString::fromLatin1(bad)), grey) << bad;
    EXPECT_EQ(parseLabelColor(std::nullopt), grey);
    // Dark text on a light fill is slightly transparent, so its alpha is compared with a
    // tolerance, because QColor stores it in whole steps. On a dark fill the text is plain white.
    EXPECT_NEAR(textColorOnFill(QColor(Qt::white)).alphaF(), 0.87, 0.005);
    EXPECT_EQ(textColorOnFill(QColor(0x22, 0x22, 0x22)), QColor(Qt::white));
}

TEST(CardTileTexts, DueDateColoursFollowTheBoardsToday)
{
    BoardDateContext none;
    // The first flag says whether the board's date may be used yet. In the last row it is false,
    // and both the date in the context and the sales form of the text are ignored.
    BoardDateContext sales{true, QDateTime(QDate(2025, 3, 10), QTime(0, 0)), true};
    struct {
        QDateTime due;
        BoardDateContext board;
        DueTone tone;
        const char* text;  // empty: the device's "MMM d"
    } cases[] = {
        {QDateTime(QDate(2025, 3, 10), QTime(0, 0)), none, DueTone::soon, ""},      // today's midnight
        {QDateTime(QDate(2025, 3, 9), QTime(23, 0)), none, DueTone::overdue, ""},   // yesterday
        {QDateTime(QDate(2025, 3, 13), QTime(0, 0)), none, DueTone::plain, ""},     // exactly T3
        {QDateTime(QDate(2025, 3, 12), QTime(23, 59)), none, DueTone::soon, ""},
        // The board says it is 1 March: the 9th is far away, in the sales form.
        {QDateTime(QDate(2025, 3, 9), QTime(12, 0)), {true, QDateTime(QDate(2025, 3, 1), QTime(0, 0)), true},
         DueTone::plain, "9 de mar"},
        {QDateTime(QDate(2026, 1, 5), QTime(9, 0)), sales, DueTone::plain, "5 de ene 2026"},
        {QDateTime(QDate(2025, 3, 11), QTime(9, 0)), sales, DueTone::soon, "11 de mar"},
        // A sales board still loading: the device's date.
        {QDateTime(QDate(2025, 3, 1), QTime(9, 0)), {false, QDateTime(QDate(2025, 1, 1), QTime(0, 0)), true},
         DueTone::overdue, ""},
    };
    for (const auto& c : cases) {
        // Days are compared, not times. With today on the 10th, the 10th to the 12th are soon,
        // even midnight of the 10th, which is 15 hours before kNow. The 13th is plain and the 9th
        // is overdue. When the board's own today is the 1st, that same 9th is eight days away and
        // plain.
        const DueDateLook look = dueDateLook(c.due, c.board, kNow);
        EXPECT_EQ(look.tone, c.tone) << c.due.toString().toStdString();
        // Rows with an empty text expect the format of the default locale, so the test passes
        // whatever language the machine uses.
        const QString expected = *c.text ? QString::fromUtf8(c.text)
                                         : QLocale().toString(c.due.date(), QStringLiteral("MMM d"));
        EXPECT_EQ(look.text, expected);
    }
    // The red and the orange read on the tiles of either theme, keeping their hue.
    for (const bool dark : {false, true}) {
        const theme::ColorScheme& c = (dark ? theme::appDarkTheme() : theme::appTheme()).colors;
        for (const auto& [tone, hue] : {std::pair{DueTone::overdue, QColor(0xF4, 0x43, 0x36)},
                                        std::pair{DueTone::soon, QColor(0xFF, 0x98, 0x00)}}) {
            const QColor shown = dueToneColor(tone, dark);
            const double apart = std::abs(shown.hslHueF() - hue.hslHueF()); // round the circle of hues
            // Hue runs from 0 to 1 and wraps, and the red lies close to the seam. Hues of 0.99 and
            // 0.01 are 0.98 apart one way but only 0.02 the other, so the shorter way counts. The
            // limit of 0.03 is about 11 degrees.
            EXPECT_LT(std::min(apart, 1 - apart), 0.03) << "dark " << dark << ", tone " << int(tone);
            for (const QColor& tile : {c.surfaceContainerLowest, c.surfaceContainerHigh})
                EXPECT_GE(theme::contrastRatio(shown, tile), theme::textContrast) << "dark " << dark << ", tone " << int(tone);
        }
    }
}

TEST(CardTileTexts, StageDeadlineAndAgentBadge)
{
    // 2.6 days are rounded to 3, not cut as in the short "ago" texts.
    const SlaLook overdue = slaLook(QStringLiteral("overdue"), 2.6);
    EXPECT_EQ(overdue.text, QString::fromUtf8("Vencido · 3d"));
    EXPECT_EQ(overdue.color, QColor(0xF4, 0x43, 0x36));
    EXPECT_TRUE(overdue.semiBold);
    // Without a number of days the text is the bare status, with no dot or count after it.
    const SlaLook soon = slaLook(QStringLiteral("warning"), std::nullopt);
    EXPECT_EQ(soon.text, "Por vencer");
    EXPECT_EQ(soon.color, QColor(0xEF, 0x6C, 0x00));
    EXPECT_FALSE(soon.semiBold);

    // A state left at its defaults gives no badge at all, which is why the look is optional.
    AgentState idle;
    EXPECT_FALSE(agentBadgeLook(idle));
    AgentState collecting;
    collecting.status = "collecting";
    collecting.collectedCount = 2;
    collecting.requiredCount = 5;
    EXPECT_EQ(agentBadgeLook(collecting)->text, "Recolectando 2/5");
    EXPECT_EQ(agentBadgeLook(collecting)->tooltip, "Recolectando 2/5");
    // Three reasons for a badge hold at once here, to fix their order: needing a human comes
    // before being finalized, and that before collecting. The status stays "collecting"
    // throughout, so clearing needsHuman uncovers the finalized text, not the counts.
    AgentState both = collecting;
    both.needsHuman = true;
    both.finalized = true;
    both.finalizeReason = "cliente pidió hablar";
    EXPECT_EQ(agentBadgeLook(both)->text, "Necesita humano");
    EXPECT_EQ(agentBadgeLook(both)->tooltip, QString::fromUtf8("cliente pidió hablar"));
    both.needsHuman = false;
    EXPECT_EQ(agentBadgeLook(both)->text, QString::fromUtf8("Agente finalizó"));
}

TEST(CardTileTexts, AudioAddressOfTheFirstAudioElement)
{
    // Tag and attribute names match in any case, spaces around the equals sign are allowed, and
    // either kind of quote will do. With two audio elements the first one wins.
    EXPECT_EQ(audioUrlFromHtml(QStringLiteral(R"(<p>x</p><AUDIO controls SRC = 'https://a/1.m4a'></audio>)"
                                              R"(<audio src="https://a/2.m4a">)")),
              QStringLiteral("https://a/1.m4a"));
    EXPECT_FALSE(audioUrlFromHtml(QStringLiteral("<p>no audio</p>")));
    EXPECT_FALSE(audioUrlFromHtml(QString()));
    EXPECT_FALSE(audioUrlFromHtml(std::nullopt));
}

// What a tile shows, for a table of cards.
TEST(BoardCardTile, ShowsTheTextsAndBadgesOfACard)
{
    // One hour and one minute ago. The tile measures against the real clock, so this leaves a
    // minute above the hour and 59 minutes before the text would turn to "2h".
    const std::string hourAgo =
        QDateTime::currentDateTime().addSecs(-3660).toString(Qt::ISODate).toStdString();
    // A role in shows must have exactly these texts, in order, and a role in absent must have no
    // item in the layout. Roles named in neither are not checked, so a card may show more than its
    // row lists.
    struct Case {
        std::string json;
        QMap<QString, QStringList> shows;  // role -> texts
        QStringList absent;
    } cases[] = {
        {R"({"id":"1","title":"Overdue lead","stage_sla_status":"overdue","days_in_stage":2.6,
             "estimation":10.5,"subtask_total":3,"subtask_done":3,"working_hours":0.25})",
         {{"sla", {QString::fromUtf8("Vencido · 3d")}}, {"estimation", {"Est: 1.5d"}},
          {"subtasks", {"3/3 subtasks"}}, {"workingHours", {"15m"}}},
         {"lastMessage", "agent", "outcome"}},
        {R"({"id":"2","title":"With chat","last_whatsapp_text":"  hola, ¿precio?  ","last_whatsapp_from_me":false,
             "last_whatsapp_at":")" + hourAgo + R"(","creator_user_name":"Ana","next_step":"Llamar",
             "next_step_late":true})",
         {{"lastMessage", {QString::fromUtf8("hola, ¿precio?")}}, {"lastMessageAgo", {"1h"}},
          {"creator", {"Ana"}}, {"nextStep", {"Llamar"}}},
         {"sla"}},
        {R"({"id":"3","title":"Blank chat","last_whatsapp_text":"   ","outcome_value":"1200","next_step":"x",
             "agent_state":{"status":"idle"}})",
         {{"outcome", {"Dato: 1200"}}},
         {"lastMessage", "nextStep", "agent"}},
        {R"({"id":"4","title":"Sold","outcome_label":"Monto","outcome_value":"500",
             "agent_state":{"status":"collecting","collected_count":1,"required_count":4},
             "parent_card_title":"Parent card","stage_sla_status":"soon"})",
         {{"outcome", {"Monto: 500"}}, {"agent", {"Recolectando 1/4"}}, {"parent", {"Parent card"}},
          {"sla", {"Por vencer"}}},
         {}},
        // A card just created: a few seconds of time read as nothing, not "0m".
        {R"({"id":"5","title":"New","working_hours":0.002,"calendar_hours":0.008,"estimation":0.001})",
         {},
         {"workingHours", "calendarHours", "estimation"}},
    };
    for (const Case& c : cases) {
        // A new tile for each card, so no item of an earlier card can satisfy a later row. It is
        // never shown: setInputs alone is enough to fill the layout.
        BoardCardTile tile;
        tile.resize(300, 100);
        tile.setInputs(inputsFor(card(c.json.c_str())), {});
        const CardTileLayout& l = tile.tileLayout();
        for (auto it = c.shows.begin(); it != c.shows.end(); ++it)
            EXPECT_EQ(l.texts(it.key()), it.value()) << c.json << " role " << it.key().toStdString();
        for (const QString& role : c.absent)
            EXPECT_EQ(l.find(role), nullptr) << c.json << " role " << role.toStdString();
    }
}

TEST(BoardCardTile, OutcomeLabelIsSemiBoldAndSubtaskColourFollowsCompletion)
{
    BoardCardTile tile;
    tile.resize(300, 100);
    tile.setInputs(inputsFor(card(R"({"id":"1","title":"t","outcome_value":"9","subtask_total":4,"subtask_done":1})")),
                   {});
    // The prefix counts characters, including the space after the colon, so the value "9" itself
    // stays in the normal weight.
    EXPECT_EQ(tile.tileLayout().find("outcome")->boldPrefix, 6);  // "Dato: "
    EXPECT_EQ(tile.tileLayout().find("subtasks")->color, secondaryTextColor(false));
    // The same tile gets a second card, which also checks that new inputs replace the old layout.
    // With 2 of 2 done the count turns green, where 1 of 4 had the secondary text colour.
    tile.setInputs(inputsFor(card(R"({"id":"1","title":"t","subtask_total":2,"subtask_done":2})")), {});
    EXPECT_EQ(tile.tileLayout().find("subtasks")->color, QColor(0x4C, 0xAF, 0x50));
}

TEST(BoardCardTile, AssigneesShowThreeAvatarsAndACounter)
{
    const char* five = R"({"id":"1","title":"t","assigned_users":[
        {"id":"1","name":"Ana López","email":"ana@x.test"},{"id":"2","name":"","email":"bo@x.test"},
        {"id":"3","name":"Cy","email":"cy@x.test"},{"id":"4","name":"D","email":"d@x.test"},
        {"id":"5","name":"E","email":"e@x.test"}]})";
    const char* three = R"({"id":"1","title":"t","assigned_users":[
        {"id":"1","name":"A","email":"a@x.test"},{"id":"2","name":"B","email":"b@x.test"},
        {"id":"3","name":"C","email":"c@x.test"}]})";
    BoardCardTile tile;
    tile.resize(300, 100);
    tile.setInputs(inputsFor(card(five)), {});
    // Initials take the first letters of the name's words, so "Ana López" gives "AL". The second
    // person has an empty name and falls back to the email, which gives "B".
    EXPECT_EQ(tile.tileLayout().texts("assignee"), (QStringList{"AL", "B", "C"}));
    // Five people less the three avatars leave "+2". With exactly three there is nobody left over,
    // so the counter is missing rather than "+0".
    EXPECT_EQ(tile.tileLayout().texts("moreAssignees"), QStringList{"+2"});
    tile.setInputs(inputsFor(card(three)), {});
    EXPECT_EQ(tile.tileLayout().texts("assignee").size(), 3);
    EXPECT_EQ(tile.tileLayout().find("moreAssignees"), nullptr);
}

TEST(BoardCardTile, HoldAndMoveControlsFollowRoleColumnAndColumns)
{
    const Card onHold = card(R"({"id":"1","title":"t","is_on_hold":true})");
    struct {
        bool canEdit, closing;
        int columns;
        bool holdButton, plainMark, moveButton;
    } cases[] = {
        {true, false, 2, true, false, true},
        {true, false, 1, true, false, false},   // a single column: nowhere to move
        {false, false, 2, false, true, false},  // viewer: the plain pause mark only
        {true, true, 2, false, true, true},     // closing column: no hold button
    };
    for (const auto& c : cases) {
        // The card is on hold in every row, so a missing button comes from the role or the column,
        // not from the card's state.
        CardTileInputs in = inputsFor(onHold, c.canEdit);
        in.inClosingColumn = c.closing;
        if (c.columns == 1)
            in.columns.removeLast();
        BoardCardTile tile;
        tile.resize(300, 100);
        tile.setInputs(in, {});
        EXPECT_EQ(tile.holdButton() != nullptr, c.holdButton);
        // The layout keeps a place for the hold mark whether or not it can be pressed, and
        // holdIsButton tells the two apart. The plain mark is a place without a button.
        EXPECT_EQ(tile.tileLayout().holdButton && !tile.tileLayout().holdIsButton, c.plainMark);
        EXPECT_EQ(tile.moveButton() != nullptr, c.moveButton);
        if (tile.holdButton()) {
            EXPECT_EQ(tile.holdButton()->toolTip(), "Resume");
        }
    }
    // Not on hold in a closing column: no mark at all.
    CardTileInputs in = inputsFor(card(R"({"id":"1","title":"t"})"));
    in.inClosingColumn = true;
    BoardCardTile tile;
    tile.setInputs(in, {});
    EXPECT_FALSE(tile.tileLayout().holdButton);
}

TEST(BoardCardTile, HoldPressRunsOneToggleAtATime)
{
    test::Gate gate;
    int calls = 0;
    QString seen;
    CardTileActions actions;
    // The count goes up as soon as the tile makes the call, before the returned task ends, so a
    // second call would be seen while the first still waits at the gate.
    actions.toggleHold = [&](QString columnId, QString cardId) -> QCoro::Task<void> {
        ++calls;
        seen = columnId + "/" + cardId;
        return waitGate(&gate);
    };
    BoardCardTile tile;
    tile.resize(300, 100);
    // The tile must be on screen, because isVisible on the spinner below is true only when its
    // parents are shown too.
    tile.show();
    tile.setInputs(inputsFor(card(R"({"id":"k9","title":"t"})")), actions);
    HoldPlayButton* hold = tile.holdButton();
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->toolTip(), "Pause");
    QTest::mouseClick(hold, Qt::LeftButton);
    EXPECT_TRUE(hold->isBusy());
    // The shared spinner turns in the button, amber while the card is not on hold.
    auto* spinner = hold->findChild<ui::ProgressCircle*>();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->color(), QColor::fromRgb(tile_colors::amberIcon));
    QTest::mouseClick(hold, Qt::LeftButton);  // busy: ignored
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "c1/k9");
    gate.open();
    // Runs the event loop so the waiting coroutine can resume and the button can leave its busy
    // state. The spinner is then hidden, not deleted, so the pointer found earlier is still used.
    QTest::qWait(20);
    EXPECT_FALSE(hold->isBusy());
    EXPECT_FALSE(spinner->isVisible());
}

TEST(BoardCardTile, AFailedToggleReturnsTheButtonToIdle)
{
    CardTileActions actions;
    // The task ends with an exception. The button has to leave its busy state on this path as
    // well, or the card could not be paused again.
    actions.toggleHold = [](QString, QString) { return failing(); };
    BoardCardTile tile;
    tile.resize(300, 100);
    tile.setInputs(inputsFor(card(R"({"id":"1","title":"t"})")), actions);
    QTest::mouseClick(tile.holdButton(), Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_FALSE(tile.holdButton()->isBusy());
}

TEST(BoardCardTile, OnHoldCardIsGreyedWithAStripe)
{
    BoardCardTile tile;
    tile.resize(300, 100);
    tile.setInputs(inputsFor(card(R"({"id":"1","title":"t","is_on_hold":true})")), {});
    EXPECT_TRUE(tile.tileLayout().onHold);
    EXPECT_EQ(tile.tileLayout().find("title")->color, QColor(0x75, 0x75, 0x75));
    QImage img(300, int(tile.tileLayout().height), QImage::Format_ARGB32);
    // The tile is drawn partly transparent, so what lies under it shows through. A known white
    // makes the pixel limits below meaningful.
    img.fill(Qt::white);
    tile.render(&img);
    // The amber stripe along the left edge, seen through the tile's 60 % opacity.
    const QColor stripe = img.pixelColor(1, img.height() / 2);
    // At 60 % over white a channel c comes out as 0.6 * c + 102. Blue under 180 therefore needs a
    // stripe colour with blue under 130, and red over 240 one with red over 230, which white, grey
    // and the plain tile cannot both meet.
    EXPECT_GT(stripe.red(), 240);
    EXPECT_GT(stripe.green(), 200);
    EXPECT_LT(stripe.blue(), 180);
}

TEST(BoardCardTile, TitleIsCutAfterFourLines)
{
    BoardCardTile tile;
    tile.resize(200, 100);
    // 480 characters, far more than four lines can hold at a width of 200.
    const QString words = QStringLiteral("palabra ").repeated(60);
    CardData d;
    d.id = "1";
    d.title = words;
    tile.setInputs(inputsFor(Card(d)), {});
    const QStringList lines = tile.tileLayout().texts("title");
    // Each line of the title is its own item in the layout. The check stops the test before last()
    // could be called on an empty list.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
}

TEST(BoardCardTile, AVoiceNoteCardHasAnInlinePlayer)
{
    // Declared before the tile, so it is destroyed after the tile and its player.
    test::TempAppRoot root;
    BoardCardTile tile;
    tile.resize(300, 100);
    tile.setInputs(inputsFor(card(R"({"id":"1","title":"Audio note",
        "description":"<audio controls src=\"https://ws.test/uploads/n.m4a\"></audio>"})")),
                   {});
    ASSERT_TRUE(tile.audioPlayer());
    EXPECT_EQ(tile.audioPlayer()->source(), "https://ws.test/uploads/n.m4a");
    // The player belongs to the card, not to the tile: when the tile is reused for a card without
    // audio, it must go.
    tile.setInputs(inputsFor(card(R"({"id":"2","title":"plain"})")), {});
    EXPECT_EQ(tile.audioPlayer(), nullptr);
}

TEST(BoardCardTile, TapOpensTheCard)
{
    QString opened;
    CardTileActions actions;
    // The callback receives the whole card. Only its id is copied, since that is enough to tell
    // which card was opened.
    actions.onTap = [&](const Card& c) { opened = c->id; };
    BoardCardTile tile;
    tile.resize(300, 100);
    tile.show();
    tile.setInputs(inputsFor(card(R"({"id":"c-7","title":"t"})")), actions);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(opened, "c-7");
}

TEST(BoardCardTile, MoveSheetPassesTheChosenColumnAndPosition)
{
    QWidget window;
    window.resize(800, 600);
    // The window owns the tile, and the sheet is looked up among the window's descendants, not the
    // tile's.
    auto* tile = new BoardCardTile(&window);
    tile->setGeometry(10, 10, 300, 100);
    QList<std::pair<QString, int>> moves;
    CardTileActions actions;
    actions.onMoveToColumn = [&](const Card& c, QString columnId, int position) {
        EXPECT_EQ(c->id, "m1");
        moves.append({columnId, position});
    };
    tile->setInputs(inputsFor(card(R"({"id":"m1","title":"Lead"})")), actions);
    window.show();

    QTest::mouseClick(tile->moveButton(), Qt::LeftButton);
    auto* sheet = window.findChild<InlineMoveSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QLabel*>("moveSheetTitle")->text(), "Move \"Lead\"");
    EXPECT_TRUE(sheet->top());
    EXPECT_EQ(sheet->list()->item(0)->text(), "Nuevo (2)");
    EXPECT_EQ(sheet->list()->item(1)->text(), "Hecho (4)");
    EXPECT_FALSE(sheet->list()->item(0)->flags() & Qt::ItemIsEnabled);  // its own column
    // Choosing the card's own column does nothing and leaves the sheet open, so the same sheet is
    // used for the next choice.
    sheet->choose(0);
    EXPECT_TRUE(moves.isEmpty());
    sheet->bottomButton()->click();
    sheet->choose(1);
    // The bottom position is the number of cards already in the target column, here 4, which
    // places the card after the last one. The top is always 0, as the second round shows.
    EXPECT_EQ(moves, (QList<std::pair<QString, int>>{{"c2", 4}}));
    QTest::qWait(10);
    EXPECT_EQ(ui::BottomSheet::current(&window), nullptr);

    // The sheet opens with "Top" again.
    QTest::mouseClick(tile->moveButton(), Qt::LeftButton);
    // A sheet that was closed may still be among the window's children, so findChild could return
    // the old one. The loop takes one that is visible.
    sheet = nullptr;
    for (auto* s : window.findChildren<InlineMoveSheet*>())
        if (s->isVisibleTo(&window))
            sheet = s;
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->top());
    sheet->choose(1);
    EXPECT_EQ(moves.last(), (std::pair<QString, int>{"c2", 0}));
}

namespace qm::boards {
namespace {

// The strongest contrast between any pixel of the rect and the colour most
// of it has: the ink of a text against what it is drawn on.
double inkContrast(const QImage& shot, const QRect& rect)
{
    QHash<QRgb, int> counts;
    // QRect's bottom and right are the last rows and columns inside it, hence the inclusive loops.
    // The rect must lie within the image, which the caller ensures by clipping it.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb background = 0;
    // Starts below any possible count, so the first colour met is always taken. When two colours
    // are equally frequent, the one the hash visits first stays the background.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // 1.0 is the ratio of a colour with itself, so an area of one colour, or an empty one, returns
    // 1.0. Taking the maximum lets the solid core of the letters count and not their blended
    // edges.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, theme::contrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(background)));
    return best;
}

TEST(BoardCardTile, ACardOnHoldIsDimmedButItsTextsStillRead)
{
    const Card onHold = card(R"({"id":"1","title":"Lead en pausa","is_on_hold":true,
        "labels":[{"id":"l1","name":"Caliente","color":"#FFB74D"}]})");
    for (const bool dark : {false, true}) {
        CardTileInputs in = inputsFor(onHold);
        in.isDark = dark;
        BoardCardTile tile;
        tile.resize(300, 120);
        tile.setInputs(in, {});
        // Without an alpha channel every pixel is opaque, so equal colours are counted as one.
        const QImage shot = tile.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const QString& role : {QStringLiteral("title"), QStringLiteral("label")}) {
            const TileItem* item = tile.tileLayout().find(role);
            ASSERT_NE(item, nullptr) << role.toStdString();
            // toAlignedRect rounds outwards and may pass the edge of the picture, so it is cut to
            // the image before pixels are read. 4.5 is the usual WCAG minimum for normal text,
            // measured here after the dimming, on what is really drawn.
            EXPECT_GE(inkContrast(shot, item->rect.toAlignedRect() & shot.rect()), 4.5)
                << role.toStdString() << (dark ? " dark" : " light");
        }
    }
}

// A tile's texts are shaped on its first paint and kept: that paint draws
// what every later one draws, the texts in the middle of their chips and
// avatars as well.
TEST(BoardCardTile, TheFirstPaintDrawsWhatTheNextOnesDraw)
{
    const Card c = card(R"({"id":"1","title":"Renovación del contrato anual","estimation":4.5,
        "labels":[{"id":"l1","name":"Urgente","color":"#e53935"},{"id":"l2","name":"Sedes","color":"#1e88e5"}],
        "assigned_users":[{"id":"1","name":"Ana López","email":"ana@x.test"},{"id":"2","name":"Bo","email":"bo@x.test"},
        {"id":"3","name":"Cy","email":"cy@x.test"},{"id":"4","name":"D","email":"d@x.test"}]})");
    // Laid out and painted without a widget, at a fixed width and time, so nothing but the paint
    // itself could make two frames differ.
    const CardTileLayout layout = layoutCardTile(inputsFor(c), 280, kNow);
    // The card must really have a chip and the "+1" counter, or the comparison would pass without
    // covering the centred texts.
    ASSERT_NE(layout.find("label"), nullptr);
    ASSERT_NE(layout.find("moreAssignees"), nullptr);
    // Each call draws the same layout object on a fresh white image, so whatever the first paint
    // keeps in the layout is used by the second.
    const auto paint = [&] {
        QImage frame(280, int(layout.height), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::white);
        QPainter p(&frame);
        paintCardTile(p, layout, QRectF(0, 0, 280, layout.height), false, false);
        // The painter would otherwise still be active on the image when the return hands it over,
        // since p is destroyed only after that.
        p.end();
        return frame;
    };
    // Stored before the second call, because only the first paint of this layout shapes the texts.
    // Making another layout for the comparison would repeat the first paint and prove nothing.
    const QImage first = paint();
    EXPECT_TRUE(first == paint());
}

} // namespace
} // namespace qm::boards
