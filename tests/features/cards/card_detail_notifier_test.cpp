#include "features/boards/state/board_detail_notifier.h"
#include "features/cards/state/card_detail_notifier.h"
#include "shared/move_requirements.h"

#include "features/boards/signed_in_client.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>

using namespace qm;
using namespace qm::cards;
using qm::test::DemoClient;
using qm::test::runOperation;
using qm::test::SignedInClient;

namespace {

using Operation = std::function<QCoro::Task<void>(CardDetailNotifier&)>;

QCoro::Task<void> withoutValue(QCoro::Task<QStringList> task)
{
    co_await std::move(task);
}

boost::json::value parsed(const char* text)
{
    return boost::json::parse(text);
}

class CardNotifierTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(client.ready()) << client.server.output().toStdString(); }
    void TearDown() override
    {
        watchCard.close();
        watchBoard.close();
        client.demo.dropContainer();
    }

    state::Container& c() { return *client.container; }
    CardDetailNotifier& notifier(const QString& id = QStringLiteral("k1")) { return c().notifier(cardDetailProvider(id)); }
    int gets(const QString& path) { return client.demo.requestsTo("GET", path); }

    // Loads the card and its board the way the card page does: both watched,
    // so that every invalidation refetches at once.
    Card open(const QString& id, const QString& boardId)
    {
        watchCard = c().listen(cardDetailProvider(id), [](const auto&, const auto&) {});
        watchBoard = c().listen(boardDetailProvider(boardId), [](const auto&, const auto&) {});
        const auto loaded = qm::test::waitSettled(c().future(cardDetailProvider(id)));
        EXPECT_EQ(loaded.index(), 1u);
        EXPECT_EQ(qm::test::waitSettled(c().future(boardDetailProvider(boardId))).index(), 1u);
        return loaded.index() == 1 ? std::get<1>(loaded) : Card();
    }
    const Card* held(const QString& id = QStringLiteral("k1"))
    {
        current = c().read(cardDetailProvider(id));
        return current.valueOrNull();
    }

    SignedInClient client;
    state::Subscription watchCard, watchBoard;
    state::AsyncValue<Card> current = state::AsyncValue<Card>::loading();
};

TEST_F(CardNotifierTest, BuildParsesTheFullCardBody)
{
    const Card card = open(QStringLiteral("k1"), QStringLiteral("b1"));
    EXPECT_EQ(card->title, QStringLiteral("Laura Pérez"));
    EXPECT_EQ(card->boardId, QStringLiteral("b1"));
    ASSERT_TRUE(card->extras().agentState);
    EXPECT_TRUE(card->extras().agentState->needsHuman);
    ASSERT_GE(card->movementHistory.size(), 3);
    EXPECT_FALSE(card->movementHistory.first().exitedAt) << "newest stay first: the one still open";
    EXPECT_TRUE(card->movementHistory.last().exitedAt);
    EXPECT_FALSE(card->extras().movementHistorySummary.isEmpty());
    EXPECT_EQ(card->chatListIds, QStringList{QStringLiteral("cl1")});
    EXPECT_TRUE(card->extras().demosAvailable);
}

TEST_F(CardNotifierTest, RefusedOrUnreadableFetchesFailWithTheFixedText)
{
    ASSERT_TRUE(client.server.forceAnswer("GET", QStringLiteral("/cards/k2.json"), 404));
    const auto refused = qm::test::waitSettled(c().future(cardDetailProvider(QStringLiteral("k2"))));
    EXPECT_EQ(qm::test::failureText(refused), QStringLiteral("Exception: Failed to load card"));

    ASSERT_TRUE(client.server.forceAnswer("GET", QStringLiteral("/cards/k3.json"), 200, 1, parsed(R"({"id": 3})")));
    const auto unreadable = qm::test::waitSettled(c().future(cardDetailProvider(QStringLiteral("k3"))));
    EXPECT_EQ(qm::test::failureText(unreadable), QStringLiteral("Exception: Failed to load card"));
}

TEST_F(CardNotifierTest, SilentRefreshKeepsTheCardOnAnyFailure)
{
    open(QStringLiteral("k1"), QStringLiteral("b1"));
    ASSERT_TRUE(client.server.forceAnswer("GET", QStringLiteral("/cards/k1.json"), 404));
    EXPECT_EQ(runOperation(notifier().silentRefresh()), QString());
    ASSERT_TRUE(held());
    EXPECT_EQ((*held())->title, QStringLiteral("Laura Pérez"));
    EXPECT_FALSE(current.isLoading());

    DemoClient other(client.server.baseUrl());
    ASSERT_TRUE(other.signIn(client.server, QStringLiteral("bruno@demo.test")));
    ASSERT_EQ(other.patch(QStringLiteral("/columns/c1/cards/k1.json"), parsed(R"({"card": {"title": "Laura P."}})")).status, 200);
    EXPECT_EQ(runOperation(notifier().silentRefresh()), QString());
    EXPECT_EQ((*held())->title, QStringLiteral("Laura P.")) << "a change made by another client";
}

TEST_F(CardNotifierTest, OperationsNeedingTheHeldCardDoNothingWithoutOne)
{
    ASSERT_TRUE(client.server.forceAnswer("GET", QStringLiteral("/cards/k2.json"), 404));
    (void)qm::test::waitSettled(c().future(cardDetailProvider(QStringLiteral("k2"))));
    CardDetailNotifier& n = notifier(QStringLiteral("k2"));
    ASSERT_TRUE(client.server.forceAnswer("GET", QStringLiteral("/cards/k2.json"), 404, 20));
    CardUpdate update;
    update.title = QStringLiteral("x");
    const std::vector<std::pair<const char*, Operation>> operations = {
        {"updateCard", [update](CardDetailNotifier& x) { return x.updateCard(update); }},
        {"clearEstimation", [](CardDetailNotifier& x) { return x.clearEstimation(); }},
        {"moveToColumn", [](CardDetailNotifier& x) { return x.moveToColumn(QStringLiteral("c2")); }},
        {"deleteCard", [](CardDetailNotifier& x) { return x.deleteCard(); }},
        {"toggleHold", [](CardDetailNotifier& x) { return x.toggleHold(); }},
        {"createSubtask", [](CardDetailNotifier& x) { return x.createSubtask(QStringLiteral("c1"), {}, QStringLiteral("t")); }},
        {"teleportCard", [](CardDetailNotifier& x) { return x.teleportCard(QStringLiteral("c7")); }},
    };
    for (const auto& [name, run] : operations) {
        EXPECT_EQ(runOperation(run(n)), QString()) << name;
    }
    for (const QByteArray method : {"PATCH", "POST", "DELETE"})
        for (const QString& path : {QStringLiteral("/columns/c1/cards/k2.json"), QStringLiteral("/columns/c1/cards/k2/move"),
                                    QStringLiteral("/columns/c1/cards/k2/toggle_hold.json"), QStringLiteral("/columns/c1/cards.json"),
                                    QStringLiteral("/columns/c1/cards/k2/teleport")})
            EXPECT_EQ(client.demo.requestsTo(method, path), 0) << method.constData() << " " << path.toStdString();
}

// Each change: the request and body the server sees, and the refetch of the
// card and of its board that follows.
struct ChangeCase {
    const char* name;
    QByteArray method;
    QString path;
    Operation run;
    const char* body;        // the JSON body sent; nullptr: none checked
    bool refreshes = true;
};

TEST_F(CardNotifierTest, ChangesSendTheirRequestAndRefreshTheCardAndTheBoard)
{
    open(QStringLiteral("k1"), QStringLiteral("b1"));
    CardUpdate title;
    title.title = QStringLiteral("Laura Pérez Gil");
    CardUpdate estimation;
    estimation.estimation = 14;
    CardUpdate sets;
    sets.labelIds = QStringList{QStringLiteral("l1")};
    sets.assignedUserIds = QStringList{QStringLiteral("u2"), QStringLiteral("u3")};
    sets.dueDate = QStringLiteral("2027-02-03");
    const std::vector<ChangeCase> cases = {
        {"title", "PATCH", "/columns/c1/cards/k1.json", [title](auto& n) { return n.updateCard(title); },
         R"({"card":{"title":"Laura Pérez Gil"}})"},
        {"estimation only", "PATCH", "/columns/c1/cards/k1.json", [estimation](auto& n) { return n.updateCard(estimation); },
         R"({"card":{"estimation":1.4E1}})"},
        {"nothing", "PATCH", "/columns/c1/cards/k1.json", [](auto& n) { return n.updateCard({}); }, R"({"card":{}})"},
        {"sets and date", "PATCH", "/columns/c1/cards/k1.json", [sets](auto& n) { return n.updateCard(sets); },
         R"({"card":{"due_date":"2027-02-03","label_ids":["l1"],"assigned_user_ids":["u2","u3"]}})"},
        {"clear estimation", "PATCH", "/columns/c1/cards/k1.json", [](auto& n) { return n.clearEstimation(); },
         R"({"card":{"estimation":null}})"},
        {"hold", "PATCH", "/columns/c1/cards/k1/toggle_hold.json", [](auto& n) { return n.toggleHold(); }, nullptr},
        {"comment", "POST", "/cards/k1/comments.json", [](auto& n) { return n.addComment(QStringLiteral("<p>Hola</p>"), QStringLiteral("internal")); },
         R"({"comment":{"body":"<p>Hola</p>","visibility":"internal"}})"},
        {"subtask", "POST", "/columns/c2/cards.json",
         [](auto& n) { return n.createSubtask(QStringLiteral("c2"), 3.5, QStringLiteral("Llamar")); },
         R"({"card":{"title":"Llamar","parent_card_id":"k1","column_id":"c2","estimation":3.5E0}})"},
        {"link group", "POST", "/cards/k1/link_group.json",
         [](auto& n) { return n.linkGroup(QStringLiteral("acme-ventas|120363000000000001@g.us")); },
         R"({"group_ref":"acme-ventas|120363000000000001@g.us"})"},
        {"unlink group", "DELETE", "/cards/k1/unlink_group.json",
         [](auto& n) { return n.unlinkGroup(QStringLiteral("acme-ventas|120363000000000001@g.us")); },
         R"({"group_ref":"acme-ventas|120363000000000001@g.us"})"},
        {"template", "POST", "/cards/k1/kapso_template.json",
         [](auto& n) { return n.sendKapsoTemplate(QStringLiteral("501"), QStringLiteral("nombre=Laura")); },
         R"({"template_id":"501","variables_text":"nombre=Laura"})"},
        {"switch line", "POST", "/cards/k1/switch_session.json", [](auto& n) { return n.switchSession(QStringLiteral("acme-oficial")); },
         R"({"session_id":"acme-oficial"})"},
        {"resume agent", "POST", "/cards/k1/resume_agent.json", [](auto& n) { return n.resumeAgent(); }, nullptr},
        {"add to list", "POST", "/chat_lists/cl2/members", [](auto& n) { return n.addCardToList(QStringLiteral("cl2")); },
         R"({"card_id":"k1"})"},
        {"move", "PATCH", "/columns/c1/cards/k1/move", [](auto& n) { return n.moveToColumn(QStringLiteral("c2")); },
         R"({"column_id":"c2","position":0})"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const int cardFetches = gets(QStringLiteral("/cards/k1.json"));
        const int boardFetches = gets(QStringLiteral("/boards/b1.json"));
        const int sent = client.demo.requestsTo(row.method, row.path);
        ASSERT_EQ(runOperation(row.run(notifier())), QString());
        EXPECT_EQ(client.demo.requestsTo(row.method, row.path), sent + 1);
        if (row.body) {
            EXPECT_EQ(client.demo.lastBody(row.method, row.path), parsed(row.body));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return gets(QStringLiteral("/cards/k1.json")) > cardFetches; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return gets(QStringLiteral("/boards/b1.json")) > boardFetches; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return held() && !current.isLoading(); }, 5000));
    }
    ASSERT_TRUE(held());
    EXPECT_EQ((*held())->title, QStringLiteral("Laura Pérez Gil"));
    EXPECT_FALSE((*held())->estimation);
    EXPECT_EQ((*held())->columnId, QStringLiteral("c2"));
    EXPECT_EQ((*held())->whatsappSessionId, QStringLiteral("acme-oficial"));
    EXPECT_TRUE((*held())->chatListIds.contains(QStringLiteral("cl2")));
    EXPECT_FALSE((*held())->extras().agentState->needsHuman);
}

TEST_F(CardNotifierTest, RefusalsRaiseTheirTextsAndRefreshNothing)
{
    open(QStringLiteral("k1"), QStringLiteral("b1"));
    CardUpdate title;
    title.title = QStringLiteral("x");
    struct RefusalCase {
        const char* name;
        QByteArray method;
        QString path;
        Operation run;
        int status;
        const char* body;
        QString failure;
    };
    const std::vector<RefusalCase> cases = {
        {"update errors", "PATCH", "/columns/c1/cards/k1.json", [title](auto& n) { return n.updateCard(title); }, 422,
         R"({"errors":["Title is bad","Too long"]})", "Exception: Title is bad, Too long"},
        {"update without errors", "PATCH", "/columns/c1/cards/k1.json", [title](auto& n) { return n.updateCard(title); }, 403,
         R"({"error":"Forbidden"})", "Exception: Failed to update card"},
        {"update 201", "PATCH", "/columns/c1/cards/k1.json", [title](auto& n) { return n.updateCard(title); }, 201, R"({})",
         "Exception: Failed to update card"},
        {"clear refused", "PATCH", "/columns/c1/cards/k1.json", [](auto& n) { return n.clearEstimation(); }, 422, R"({})",
         "Exception: Failed to update card"},
        {"delete 200", "DELETE", "/columns/c1/cards/k1.json", [](auto& n) { return n.deleteCard(); }, 200, R"({})",
         "Exception: Failed to delete card"},
        {"subtask 200", "POST", "/columns/c1/cards.json",
         [](auto& n) { return n.createSubtask(QStringLiteral("c1"), {}, QStringLiteral("t")); }, 200, R"({})",
         "Exception: Failed to create subtask"},
        {"comment errors", "POST", "/cards/k1/comments.json",
         [](auto& n) { return n.addComment(QStringLiteral("b"), QStringLiteral("public")); }, 422, R"({"errors":["Body can't be blank"]})",
         "Exception: Body can't be blank"},
        {"comment edit", "PATCH", "/cards/k1/comments/m1.json",
         [](auto& n) { return n.updateComment(QStringLiteral("m1"), QStringLiteral("b")); }, 403, R"({"error":"no"})",
         "Exception: Failed to update comment"},
        {"comment delete 200", "DELETE", "/cards/k1/comments/m1.json", [](auto& n) { return n.deleteComment(QStringLiteral("m1")); },
         200, R"({})", "Exception: Failed to delete comment"},
        {"subtask delete", "DELETE", "/columns/c7/cards/k130.json",
         [](auto& n) { return n.deleteSubtask(QStringLiteral("c7"), QStringLiteral("k130")); }, 403, R"({})",
         "Exception: Failed to delete subtask"},
        {"link without ok", "POST", "/cards/k1/link_group.json", [](auto& n) { return n.linkGroup(QStringLiteral("a|b")); }, 200,
         R"({"ok":"true"})", "Exception: Failed to link group"},
        {"unlink error", "DELETE", "/cards/k1/unlink_group.json", [](auto& n) { return n.unlinkGroup(QStringLiteral("a|b")); }, 404,
         R"({"error":"El grupo no está vinculado"})", "Exception: El grupo no está vinculado"},
        {"template not sent", "POST", "/cards/k1/kapso_template.json",
         [](auto& n) { return n.sendKapsoTemplate(QStringLiteral("1"), QString()); }, 200, R"({"status":"queued"})",
         "Exception: Failed to send template"},
        {"switch", "POST", "/cards/k1/switch_session.json", [](auto& n) { return n.switchSession(QStringLiteral("s")); }, 422,
         R"({"error":"Esa línea no existe"})", "Exception: Esa línea no existe"},
        {"resume", "POST", "/cards/k1/resume_agent.json", [](auto& n) { return n.resumeAgent(); }, 200, R"({})",
         "Exception: Failed to resume agent"},
        {"teleport", "PATCH", "/columns/c1/cards/k1/teleport", [](auto& n) { return n.teleportCard(QStringLiteral("c7")); }, 403,
         R"({})", "Exception: Failed to move card"},
        {"teleport 500", "PATCH", "/columns/c1/cards/k1/teleport", [](auto& n) { return n.teleportCard(QStringLiteral("c7")); }, 500,
         R"({"error":"Servidor caído"})", "Exception: Servidor caído"},
        {"list 204", "POST", "/chat_lists/cl2/members", [](auto& n) { return n.addCardToList(QStringLiteral("cl2")); }, 204, R"({})",
         "Exception: Failed to add to list"},
        {"demo", "POST", "/cards/k1/demos.json", [](auto& n) { return withoutValue(n.bookDemo({})); }, 422,
         R"({"error":"La fecha no es válida"})", "Exception: La fecha no es válida"},
        {"demo cancel", "DELETE", "/cards/k1/demos/d1.json", [](auto& n) { return n.cancelDemo(QStringLiteral("d1")); }, 200,
         R"({"ok":false})", "Exception: No se pudo cancelar la demo"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(client.server.forceAnswer(row.method, row.path, row.status, 1, parsed(row.body)));
        const int cardFetches = gets(QStringLiteral("/cards/k1.json"));
        EXPECT_EQ(runOperation(row.run(notifier())), row.failure);
        QTest::qWait(30);
        EXPECT_EQ(gets(QStringLiteral("/cards/k1.json")), cardFetches) << "no refresh after a refusal";
    }
}

TEST_F(CardNotifierTest, ARefusedMoveNamesWhatTheColumnRequires)
{
    open(QStringLiteral("k1"), QStringLiteral("b1"));
    std::optional<MoveRefused> refused;
    const auto settled = qm::test::waitSettled(notifier().moveToColumn(QStringLiteral("c4")));
    ASSERT_EQ(settled.index(), 2u);
    try {
        std::rethrow_exception(std::get<2>(settled));
    } catch (const MoveRefused& e) {
        refused = e;
    } catch (...) {
    }
    ASSERT_TRUE(refused);
    ASSERT_TRUE(refused->requirement());
    EXPECT_TRUE(refused->errorText().contains(QStringLiteral("Ganados")));

    boost::json::object answer{{"value", "1200"}, {"detail", ""}};
    EXPECT_EQ(runOperation(notifier().moveToColumn(QStringLiteral("c4"), answer)), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return held() && (*held())->columnId == QStringLiteral("c4"); }, 5000));
}

TEST_F(CardNotifierTest, AttachRefusalsCarryTheHolderAndATransferMovesTheChat)
{
    open(QStringLiteral("k91"), QStringLiteral("b1"));
    CardDetailNotifier& n = notifier(QStringLiteral("k91"));
    const QString ref = QStringLiteral("acme-ventas|573010015838@s.whatsapp.net"); // the chat of k2
    const auto settled = qm::test::waitSettled(n.attachChat(ref));
    ASSERT_EQ(settled.index(), 2u);
    std::optional<AttachChatError> error;
    try {
        std::rethrow_exception(std::get<2>(settled));
    } catch (const AttachChatError& e) {
        error = e;
    } catch (...) {
    }
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isChatAlreadyLinked());
    EXPECT_TRUE(error->canTransfer());
    ASSERT_TRUE(error->holder);
    EXPECT_EQ(error->holder->id, QStringLiteral("k2"));
    EXPECT_EQ(error->holder->column, QStringLiteral("Nuevos"));
    EXPECT_EQ(QString::fromUtf8(error->what()), error->error) << "no prefix";

    EXPECT_EQ(runOperation(n.attachChat(*error->ref, error->holder->id)), QString());
    EXPECT_EQ(client.demo.lastBody("POST", QStringLiteral("/cards/k91/attach_chat.json")),
              parsed(R"({"chat_ref":"acme-ventas|573010015838@s.whatsapp.net","transfer_from":"k2"})"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return held(QStringLiteral("k91")) && (*held(QStringLiteral("k91")))->whatsappJid; }, 5000));

    // The exchange's records from bodies the server may send.
    ASSERT_TRUE(client.server.forceAnswer("POST", QStringLiteral("/cards/k92/attach_chat.json"), 200, 1, parsed(R"({})")));
    const auto withoutOk = qm::test::waitSettled(notifier(QStringLiteral("k92")).attachChatByNumber(QStringLiteral("573000"), QStringLiteral("acme-ventas")));
    EXPECT_EQ(qm::test::failureText(withoutOk), QStringLiteral("No se pudo vincular el chat"));
    const auto empty = AttachChatError::fromJson(
        boost::json::parse(R"({"code":"chat_already_linked","holder":{"id":1},"transferable":true,"ref":""})").as_object());
    EXPECT_FALSE(empty.canTransfer());
}

TEST_F(CardNotifierTest, OptionsListsTemplatesAndTheBookingForm)
{
    open(QStringLiteral("k1"), QStringLiteral("b1"));
    const auto options = qm::test::waitSettled(notifier().fetchAttachChatOptions(QStringLiteral("  "), QString()));
    ASSERT_EQ(options.index(), 1u);
    EXPECT_FALSE(std::get<1>(options).chats.isEmpty());
    EXPECT_FALSE(std::get<1>(options).sessions.isEmpty());
    const auto filtered = qm::test::waitSettled(notifier().fetchAttachChatOptions(QStringLiteral(" Laura "), QStringLiteral("acme-ventas")));
    ASSERT_EQ(filtered.index(), 1u);
    ASSERT_EQ(std::get<1>(filtered).chats.size(), 1);

    const auto session = AttachChatSession::fromJson(boost::json::parse(R"({"session_id":"s1","phone_number":""})").as_object());
    EXPECT_EQ(session.label(), QStringLiteral("s1"));
    const auto parsedOptions = AttachChatOptions::fromJson(
        boost::json::parse(R"({"chats":[1,{"ref":"a|b"}],"sessions":[{"session_id":""},{"session_id":"s2","phone_number":"+57"}]})").as_object());
    EXPECT_EQ(parsedOptions.chats.size(), 1);
    ASSERT_EQ(parsedOptions.sessions.size(), 1);
    EXPECT_EQ(parsedOptions.sessions.first().label(), QStringLiteral("s2 · +57"));

    const auto groups = qm::test::waitSettled(notifier().fetchGroupOptions());
    ASSERT_EQ(groups.index(), 1u);
    EXPECT_EQ(std::get<1>(groups).size(), 3);

    const auto templates = qm::test::waitSettled(notifier().fetchKapsoTemplates());
    ASSERT_EQ(templates.index(), 1u);
    EXPECT_EQ(std::get<1>(templates).first().id, QStringLiteral("501"));
    ASSERT_TRUE(client.server.forceAnswer("GET", QStringLiteral("/cards/k1/kapso_templates.json"), 200, 1,
                                          parsed(R"({"templates":null,"error":"La línea no es oficial"})")));
    EXPECT_EQ(qm::test::failureText(qm::test::waitSettled(notifier().fetchKapsoTemplates())),
              QStringLiteral("Exception: La línea no es oficial"));

    const auto form = qm::test::waitSettled(notifier().fetchDemoBookingForm());
    ASSERT_EQ(form.index(), 1u);
    EXPECT_EQ(std::get<1>(form).defaultMinutes, 45);

    DemoBooking booking;
    booking.hostUserId = QStringLiteral("u2");
    booking.date = QStringLiteral("2027-03-01");
    booking.time = QStringLiteral("10:30");
    booking.minutes = 30;
    const auto warnings = qm::test::waitSettled(notifier().bookDemo(booking));
    ASSERT_EQ(warnings.index(), 1u);
    EXPECT_EQ(std::get<1>(warnings), QStringList{QStringLiteral("No se invitó a ningún asistente")});
    EXPECT_EQ(client.demo.lastBody("POST", QStringLiteral("/cards/k1/demos.json")),
              parsed(R"({"demo":{"host_user_id":"u2","date":"2027-03-01","time":"10:30","minutes":30,"attendee_emails":[]}})"))
        << "no notes key for empty notes";

    const auto lists = qm::test::waitSettled(c().future(chatListsProvider));
    ASSERT_EQ(lists.index(), 1u);
    ASSERT_EQ(std::get<1>(lists).size(), 3);  // two static lists and the dynamic "Sin responder"
    EXPECT_EQ(std::get<1>(lists).first().membersCount, 5);
}

// A booking the server accepted stays made whatever its "warnings" holds.
TEST(BookingWarnings, AreReadLenientlyFromAnAcceptedAnswer)
{
    const struct {
        const char* answer;
        QStringList warnings;
    } cases[] = {
        {R"({"ok":true})", {}},
        {R"({"ok":true,"warnings":null})", {}},
        {R"({"ok":true,"warnings":[]})", {}},
        {R"({"ok":true,"warnings":["Sin Meet",3]})", {"Sin Meet", "3"}},
        {R"({"ok":true,"warnings":"Sin Meet"})", {"Sin Meet"}},
        {R"({"ok":true,"warnings":""})", {}},
        {R"({"ok":true,"warnings":{"meet":"falló"}})", {}},
        {R"({"ok":true,"warnings":7})", {}},
        {R"({"ok":true,"warnings":true})", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bookingWarnings(parsed(c.answer).as_object()), c.warnings) << c.answer;
}

TEST_F(CardNotifierTest, AttributeSavesSucceedOnlyOn2xx)
{
    open(QStringLiteral("k1"), QStringLiteral("b1"));
    struct SaveCase {
        const char* name;
        int status;          // 0: the real answer
        const char* body;
        QMap<QString, QString> errors;
    };
    const QString fallback = QStringLiteral("No se pudieron guardar los atributos.");
    const std::vector<SaveCase> cases = {
        {"saved", 0, nullptr, {}},
        {"ok false without errors", 200, R"({"ok":false})", {{QStringLiteral("_"), fallback}}},
        {"ok false with errors", 422, R"({"ok":false,"errors":{"monto":"Debe ser un número"}})",
         {{QStringLiteral("monto"), QStringLiteral("Debe ser un número")}}},
        {"forbidden", 403, R"({"error":"Forbidden"})", {{QStringLiteral("_"), QStringLiteral("Forbidden")}}},
        {"not found without body", 404, R"(null)", {{QStringLiteral("_"), fallback}}},
        {"ok true", 200, R"({"ok":true})", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.status) {
            ASSERT_TRUE(client.server.forceAnswer("PATCH", QStringLiteral("/cards/k1/update_properties.json"), row.status, 1,
                                                  parsed(row.body)));
        }
        const int fetches = gets(QStringLiteral("/cards/k1.json"));
        QMap<QString, PropertyValue> values{{QStringLiteral("ciudad"), QStringLiteral("Medellín")}};
        const auto settled = qm::test::waitSettled(notifier().updateProperties(values));
        ASSERT_EQ(settled.index(), 1u);
        EXPECT_EQ(std::get<1>(settled), row.errors);
        EXPECT_TRUE(QTest::qWaitFor([&] { return gets(QStringLiteral("/cards/k1.json")) > fetches; }, 5000))
            << "refetched after every answer";
    }
    EXPECT_EQ(client.demo.lastBody("PATCH", QStringLiteral("/cards/k1/update_properties.json")),
              parsed(R"({"properties":{"ciudad":"Medellín"}})"));
}

TEST_F(CardNotifierTest, DeleteAndTeleportLeaveTheCardAlone)
{
    open(QStringLiteral("k100"), QStringLiteral("b2"));
    const int fetches = gets(QStringLiteral("/cards/k100.json"));
    EXPECT_EQ(runOperation(notifier(QStringLiteral("k100")).teleportCard(QStringLiteral("c1"))), QString());
    EXPECT_EQ(client.demo.lastBody("PATCH", QStringLiteral("/columns/c7/cards/k100/teleport")), parsed(R"({"target_column_id":"c1"})"));
    DemoClient other(client.server.baseUrl());
    ASSERT_TRUE(other.signIn(client.server, QStringLiteral("ana@demo.test")));
    EXPECT_EQ(other.get(QStringLiteral("/cards/k100.json")).json().at("board_id"), boost::json::value("b1"));

    open(QStringLiteral("k2"), QStringLiteral("b1"));
    EXPECT_EQ(runOperation(notifier(QStringLiteral("k2")).deleteCard()), QString());
    EXPECT_EQ(other.get(QStringLiteral("/cards/k2.json")).status, 404);
    QTest::qWait(50);
    EXPECT_EQ(gets(QStringLiteral("/cards/k100.json")), fetches);
}

} // namespace
