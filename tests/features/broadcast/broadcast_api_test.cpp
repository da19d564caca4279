/*
 * Exercises the broadcast operations on chat lists against a demo server: creating, renaming and
 * deleting lists, searching and adding chats, removing members, and starting or cancelling a bulk
 * send. An operation is a coroutine run to its end by waitSettled, whose result holds the value at
 * index 1 or the failure at index 2. Some tests use the server's own behaviour and then read the
 * providers to see that the cached data follows; others force an answer first to reach refusals
 * and unusual bodies. The forms and queries the server received are checked as well as the
 * results.
 */
#include "features/broadcast/api/broadcast_api.h"
#include "features/broadcast/state/broadcast_rules.h"
#include "features/cards/state/card_detail_notifier.h"

#include "broadcast_support.h"

namespace json = boost::json;
using namespace qm;
using namespace qm::broadcast;
using qm::test::BroadcastTest;
using qm::test::waitSettled;

namespace {

QStringList listNames(const QList<ChatList>& lists)
{
    QStringList out;
    for (const ChatList& l : lists)
        out << l.name;
    return out;
}

TEST_F(BroadcastTest, CreateRenameAndDeleteAList)
{
    // Makes sure the name is absent at the start, as finding it after the create would otherwise
    // prove nothing.
    EXPECT_FALSE(listNames(load(cards::chatListsProvider)).contains(QStringLiteral("Feria 2027")));
    const auto created = waitSettled(createChatList(container, QStringLiteral("Feria 2027"), std::nullopt));
    // Fatal, because std::get<1> on the next line throws when the operation failed; the failure's
    // text is printed instead.
    ASSERT_EQ(created.index(), 1u) << failure(created).toStdString();
    const QString id = std::get<1>(created);
    EXPECT_FALSE(id.isEmpty());
    // With no description given, the form has no such key at all, rather than an empty one.
    EXPECT_EQ(keysOf(lastForm("POST", QStringLiteral("/chat_lists.json"))), (QStringList{"name", "kind"}));
    // The create fetched the lists again.
    EXPECT_TRUE(listNames(load(cards::chatListsProvider)).contains(QStringLiteral("Feria 2027")));

    ASSERT_EQ(waitSettled(updateChatList(container, id, QStringLiteral("Feria"), QStringLiteral("Stand 4"))).index(), 1u);
    EXPECT_EQ(load(chatListDetailProvider(id)).description, QStringLiteral("Stand 4"));
    // An emptied description is sent as no description at all.
    ASSERT_EQ(waitSettled(updateChatList(container, id, QStringLiteral("Feria"), std::nullopt)).index(), 1u);
    const QString path = QStringLiteral("/chat_lists/") + id + QStringLiteral(".json");
    EXPECT_EQ(keysOf(lastForm("PATCH", path)), (QStringList{"name"}));
    // The detail was read before with "Stand 4". That the description is now missing shows the
    // update removed it on the server, and that the caller gets the new state without invalidating
    // anything.
    const ChatListDetail detail = load(chatListDetailProvider(id));
    EXPECT_EQ(detail.name, QStringLiteral("Feria"));
    EXPECT_EQ(detail.description, std::nullopt);
    EXPECT_TRUE(isStaticList(detail));

    ASSERT_EQ(waitSettled(deleteChatList(container, id)).index(), 1u);
    EXPECT_FALSE(listNames(load(cards::chatListsProvider)).contains(QStringLiteral("Feria")));
    // Invalidated by hand so that the next read asks the server again instead of returning the
    // detail kept from before the delete. The deleted list then gives a failure, not an empty
    // detail.
    container->invalidate(chatListDetailProvider(id));
    const auto again = waitSettled(container->future(chatListDetailProvider(id)));
    EXPECT_EQ(failure(again), QStringLiteral("Exception: Failed to load list"));
}

// Lets a row of the refusal table name its operation as plain data; runOp turns the name into the
// call.
enum class Op { create, update, remove, removeMember, bulkSend, cancel, addChats };

// Runs one operation on list "cl1" (run "r1", member "m1").
QCoro::Task<void> runOp(Op op, state::Container* c)
{
    // Results are dropped, so the operations share one return type and a caller sees just success
    // or failure. The ids here must agree with the paths in the table below, or the forced answer
    // would wait on a path that is never asked. Delete is the one that goes to "cl2".
    switch (op) {
    case Op::create:
        co_await createChatList(c, QStringLiteral("Nueva"), std::nullopt);
        break;
    case Op::update:
        co_await updateChatList(c, QStringLiteral("cl1"), QStringLiteral("VIP"), std::nullopt);
        break;
    case Op::remove:
        co_await deleteChatList(c, QStringLiteral("cl2"));
        break;
    case Op::removeMember:
        co_await removeChatListMember(c, QStringLiteral("cl1"), QStringLiteral("m1"));
        break;
    case Op::bulkSend:
        co_await startBulkSend(c, QStringLiteral("cl1"), QStringLiteral("Hola"), 30);
        break;
    case Op::cancel:
        co_await cancelBulkSendRun(c, QStringLiteral("cl1"), QStringLiteral("r1"));
        break;
    case Op::addChats: {
        QList<AddChatsItem> items;
        items.append(AddChatsItem{QStringLiteral("acme-ventas"), QStringLiteral("1@s.whatsapp.net"), QString()});
        co_await addChatsToList(c, QStringLiteral("cl1"), std::move(items));
        break;
    }
    }
}

TEST_F(BroadcastTest, RefusalsReadTheServersMessageAndSuccessIsAny2xxWhereSendingTwiceWouldHurt)
{
    // The real server's own refusal.
    const auto blank = waitSettled(createChatList(container, QStringLiteral(" "), std::nullopt));
    EXPECT_EQ(failure(blank), QStringLiteral("Exception: El nombre no puede estar vacío"));

    // One forced answer and what should come of it. The path is the one the operation requests,
    // and the failure is the full text, with its "Exception: " prefix where there is one.
    struct Case {
        Op op;
        const char* method;
        const char* path;
        int status;
        const char* body;     // "" sends no body
        const char* failure;  // "" for success
    };
    // Create reads an "errors" list and joins it with commas, numbers included, so "Nombre muy
    // corto" and 7 give "Nombre muy corto, 7". It ignores a single "error" and then uses its own
    // fallback text, while the other refusals read "error" and fall back when it is null. A body
    // of the wrong shape gives a "broadcast:" message instead. Update treats 204 as a failure, yet
    // create accepts 200, and delete, bulk send and cancel accept the 2xx answers listed.
    const Case cases[] = {
        {Op::create, "POST", "/chat_lists.json", 422, R"({"errors": ["Nombre muy corto", 7]})", "Exception: Nombre muy corto, 7"},
        {Op::create, "POST", "/chat_lists.json", 422, R"({"error": "otro"})", "Exception: No se pudo crear la lista"},
        {Op::create, "POST", "/chat_lists.json", 422, "", "Exception: No se pudo crear la lista"},
        {Op::create, "POST", "/chat_lists.json", 422, R"({"errors": "no es una lista"})", "broadcast: \"errors\" is not a list"},
        {Op::create, "POST", "/chat_lists.json", 422, "[1]", "broadcast: the refusal's body is not a map"},
        {Op::create, "POST", "/chat_lists.json", 200, R"({"id": 77})", ""},
        {Op::update, "PATCH", "/chat_lists/cl1.json", 204, "", "Exception: No se pudo actualizar la lista"},
        {Op::remove, "DELETE", "/chat_lists/cl2.json", 204, "", ""},
        {Op::remove, "DELETE", "/chat_lists/cl2.json", 409, R"({"error": "En uso"})", "Exception: En uso"},
        {Op::removeMember, "DELETE", "/chat_lists/cl1/members/m1", 404, R"({"error": null})", "Exception: No se pudo eliminar el miembro"},
        {Op::bulkSend, "POST", "/chat_lists/cl1/bulk_send.json", 200, R"({"id": 9, "state": "queued"})", ""},
        {Op::bulkSend, "POST", "/chat_lists/cl1/bulk_send.json", 422, R"({"error": "Sin destinatarios"})", "Exception: Sin destinatarios"},
        {Op::cancel, "POST", "/chat_lists/cl1/runs/r1/cancel.json", 202, "{}", ""},
        {Op::addChats, "POST", "/chat_lists/cl1/members/bulk", 403, R"({"error": "No"})", "Exception: No"},
        {Op::bulkSend, "POST", "/chat_lists/cl1/bulk_send.json", 503, "{}", "ignored"},
    };
    for (const Case& c : cases) {
        std::optional<json::value> body;
        // An empty text isn't valid JSON and would make parse throw, so it is tested first and a
        // JSON null is passed in its place.
        if (*c.body)
            body = json::parse(c.body);
        else
            body = json::value(nullptr);
        // Checked on its own, so that a failure to set up the answer isn't mistaken for a wrong
        // result of the operation.
        ASSERT_TRUE(server.forceAnswer(c.method, QString::fromLatin1(c.path), c.status, 1, body)) << c.path;
        const auto settled = waitSettled(runOp(c.op, container));
        // For 5xx the text isn't compared, so the row's "ignored" is never read; it is enough that
        // the operation failed.
        if (c.status >= 500)
            EXPECT_EQ(settled.index(), 2u) << c.path;  // the client's own failure passes through
        else
            EXPECT_EQ(failure(settled), QString::fromUtf8(c.failure)) << c.path << " " << c.status;
    }
}

TEST_F(BroadcastTest, ANewListsNumericIdComesBackAsTextAndAddWithoutCountsReportsWhatWasSent)
{
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/chat_lists.json"), 201, 1, json::parse(R"({"id": 77})")));
    const auto created = waitSettled(createChatList(container, QStringLiteral("Nueva"), std::nullopt));
    ASSERT_EQ(created.index(), 1u);
    // The JSON number 77 becomes the string "77", the form in which the other calls take an id.
    EXPECT_EQ(std::get<1>(created), QStringLiteral("77"));

    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/chat_lists/cl1/members/bulk"), 200, 1, json::parse("{}")));
    const QList<AddChatsItem> items{{QStringLiteral("acme-ventas"), QStringLiteral("1@s.whatsapp.net"), QString()},
                                    {QStringLiteral("acme-ventas"), QStringLiteral("2@s.whatsapp.net"), QStringLiteral("Bo")}};
    const auto added = waitSettled(addChatsToList(container, QStringLiteral("cl1"), items));
    ASSERT_EQ(added.index(), 1u);
    // The forced answer is an empty object. The added count then falls back to the two items sent,
    // while the total, which the client can't work out, stays 0.
    EXPECT_EQ(std::get<1>(added).added, 2);
    EXPECT_EQ(std::get<1>(added).total, 0);
}

TEST_F(BroadcastTest, SearchAChatsLineAndAddChats)
{
    const auto all = waitSettled(fetchListChats(container, QString(), QStringLiteral("acme-ventas")));
    ASSERT_EQ(all.index(), 1u) << failure(all).toStdString();
    EXPECT_FALSE(std::get<1>(all).isEmpty());
    // Comparing the whole list also shows that one request was made. An empty search still sends
    // "q=" instead of leaving it out.
    EXPECT_EQ(addresses->queriesOf("GET", QStringLiteral("/chat_lists/chats")),
              (QStringList{QStringLiteral("session_id=acme-ventas&q=")}));

    // The search is in lower case and still finds "Camila", so the match doesn't depend on case.
    const auto found = waitSettled(fetchListChats(container, QStringLiteral("camila"), QStringLiteral("acme-ventas")));
    ASSERT_EQ(found.index(), 1u);
    ASSERT_FALSE(std::get<1>(found).isEmpty());
    const BroadcastTarget camila = std::get<1>(found).front();
    EXPECT_TRUE(camila.name->contains(QStringLiteral("Camila")));

    // An unknown line is a failure with a general message, not an empty list, so a caller can tell
    // it from a line without chats.
    const auto unknownLine = waitSettled(fetchListChats(container, QString(), QStringLiteral("nope")));
    EXPECT_EQ(failure(unknownLine), QStringLiteral("Exception: No se pudieron cargar los chats"));

    // Kept as a baseline so that the later checks hold whatever number of members the demo data
    // starts with.
    const qsizetype before = load(chatListDetailProvider(QStringLiteral("cl2"))).members.size();
    const QList<AddChatsItem> items{{QStringLiteral("acme-ventas"), camila.jid, camila.name.value_or(QString())}};
    const auto added = waitSettled(addChatsToList(container, QStringLiteral("cl2"), items));
    ASSERT_EQ(added.index(), 1u) << failure(added).toStdString();
    EXPECT_EQ(std::get<1>(added).added, 1);
    // The add fetched the list again.
    const ChatListDetail after = load(chatListDetailProvider(QStringLiteral("cl2")));
    // Fatal because last() needs a member to return. The new one is expected at the end, with the
    // name that was sent.
    ASSERT_EQ(after.members.size(), before + 1);
    EXPECT_EQ(after.members.last().name, camila.name);
    // The same chat again is not added twice.
    const auto twice = waitSettled(addChatsToList(container, QStringLiteral("cl2"), items));
    ASSERT_EQ(twice.index(), 1u);
    // Zero added is still a success: a duplicate is skipped, not refused.
    EXPECT_EQ(std::get<1>(twice).added, 0);

    // Removing the member answers 204 and fetches the list again.
    const auto removed = waitSettled(removeChatListMember(container, QStringLiteral("cl2"), after.members.last().id));
    ASSERT_EQ(removed.index(), 1u) << failure(removed).toStdString();
    // Back to the starting size after one removal, which also confirms that the repeated add left
    // no second entry; with one, the list would still be a member too long.
    EXPECT_EQ(load(chatListDetailProvider(QStringLiteral("cl2"))).members.size(), before);
}

} // namespace
