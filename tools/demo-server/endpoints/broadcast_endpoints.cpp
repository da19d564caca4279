// Broadcast lists: the lists with their members, a line's chats to add,
// adding a card's chat from the card page, and the bulk sends that work
// through a list on the server's clock (broadcast_runs.h).
#include "broadcast_runs.h"
#include "endpoints.h"

#include <QDateTime>

#include <algorithm>

namespace qm::demo {

namespace {

// Handlers find a record through the request's Context, throw an answer when the input is refused,
// and otherwise change ctx.state in place. Members come in from a line's chats (addMembers) or
// from a card (addCard), and both go through addMember, which keeps out duplicates and ties the
// chat to its card. A list's cardIds stands beside its members, so code that adds or removes a
// member with a card has to update both and tell the card's board. bulkSend merely stores a run
// with its targets; the handlers that show lists or runs, and cancel, call advanceRuns before they
// look at one.
constexpr int kNameLimit = 80;
constexpr int kSearchLimit = 50;

// Looks the list up by id and workspace together, so the id of another workspace's list gets the
// same 404 as an unknown one. The reference points into ctx.state.chatLists and is good until
// lists are added or erased there.
ChatListRec& listOf(Context& ctx, const QString& id)
{
    for (auto& l : ctx.state.chatLists)
        if (l.id == id && l.workspaceId == ctx.workspace->id)
            return l;
    throw errorAnswer(404, QStringLiteral("No existe esa lista"));
}

// For the routes that name the list ":list"; the ":id" routes call listOf themselves.
ChatListRec& pathList(Context& ctx)
{
    return listOf(ctx, ctx.param(QStringLiteral("list")));
}

// Searches the runs of this one list, so a run id under the wrong list in the address is a 404.
// The result can be changed, which cancel needs.
BulkSendRunRec& runOf(ChatListRec& list, const QString& id)
{
    for (auto& r : list.runs)
        if (r.id == id)
            return r;
    throw errorAnswer(404, QStringLiteral("No existe ese envío"));
}

// Guards the handlers that edit members by hand: a dynamic list gets its recipients from its rule,
// so a hand-made change is refused.
void requireStatic(const ChatListRec& list)
{
    if (list.kind == QLatin1String("dynamic"))
        throw unprocessable(QStringLiteral("La lista es dinámica: sus destinatarios salen de su regla"));
}

// An unknown line and a line of another workspace give the same 404. The result is a reference, so
// the null check has to come before it.
const WhatsappSessionRec& lineOf(Context& ctx, const QString& sessionId)
{
    const WhatsappSessionRec* line = ctx.state.whatsappSessionBySessionId(sessionId);
    if (!line || line->workspaceId != ctx.workspace->id)
        throw errorAnswer(404, QStringLiteral("No existe esa sesión"));
    return *line;
}

// The name and description of a create or an update, checked as the
// server's model does: every problem is one entry of "errors".
struct ListForm {
    QString name;
    std::optional<QString> description;
    QString kind = QStringLiteral("static");
};

// Shared by create and update. exceptId is the list being updated, left out of the duplicate check
// so that it can keep its own name; create passes an empty id. Problems are gathered and thrown
// together at the end, so a caller that gets a ListForm back has valid values.
ListForm readListForm(Context& ctx, const QString& exceptId)
{
    const json::object& form = requireObject(ctx.body(), "funnel_chat_list");
    ListForm out;
    out.name = optionalString(form, "name").value_or(QString()).trimmed();
    // A blank description counts as none, so "   " leaves the optional empty instead of storing
    // spaces.
    if (auto d = optionalString(form, "description"); d && !d->trimmed().isEmpty())
        out.description = d->trimmed();
    out.kind = optionalString(form, "kind").value_or(QStringLiteral("static"));
    QStringList errors;
    if (out.name.isEmpty())
        errors << QStringLiteral("El nombre no puede estar vacío");
    if (out.name.size() > kNameLimit)
        errors << QStringLiteral("El nombre es demasiado largo (máximo %1 caracteres)").arg(kNameLimit);
    // Names are compared without regard to case within the workspace: with "Clientes" there,
    // "clientes" is refused. An empty name skips this check, as it has its own error already.
    for (const auto& l : ctx.state.chatLists)
        if (l.workspaceId == ctx.workspace->id && l.id != exceptId && !out.name.isEmpty()
            && l.name.compare(out.name, Qt::CaseInsensitive) == 0)
            errors << QStringLiteral("Ya existe una lista con ese nombre");
    if (out.kind != QLatin1String("static") && out.kind != QLatin1String("dynamic"))
        errors << QStringLiteral("El tipo de lista no es válido");
    if (!errors.isEmpty())
        throw errorsAnswer(422, errors);
    return out;
}

// A card of the workspace whose primary chat is this one, if any.
CardRec* cardWithChat(Context& ctx, const QString& sessionId, const QString& jid)
{
    // Archived cards are passed over and the first match wins. A card without a session is
    // compared as if its session were empty, while a card without a jid matches no chat.
    for (auto& c : ctx.state.cards) {
        const BoardRec* b = ctx.state.board(c.boardId);
        if (b && b->workspaceId == ctx.workspace->id && !c.archived && c.whatsappJid == jid
            && c.whatsappSessionId.value_or(QString()) == sessionId)
            return &c;
    }
    return nullptr;
}

// Adds the chat unless the list holds it already; true when it was added.
bool addMember(Context& ctx, ChatListRec& list, ChatListMemberRec member)
{
    // A chat is identified by session and jid together, so the same number reached through two
    // lines makes two members.
    const bool held = std::any_of(list.members.begin(), list.members.end(), [&](const ChatListMemberRec& m) {
        return m.sessionId == member.sessionId && m.jid == member.jid;
    });
    // Leaves before an id is taken or a board is told, so a refused chat changes nothing. addCard
    // relies on this when it links the card to the held member itself.
    if (held)
        return false;
    member.id = ctx.state.newId(QStringLiteral("clm"));
    // Phone and card are worked out only where the caller left them empty; addCard brings its
    // card's own values.
    if (!member.phone)
        member.phone = phoneOfJid(member.jid);
    if (!member.cardId)
        if (CardRec* card = cardWithChat(ctx, member.sessionId, member.jid))
            member.cardId = card->id;
    // The card id is listed once, and its board is told just when it is new to the list.
    if (member.cardId && !list.cardIds.contains(*member.cardId)) {
        list.cardIds << *member.cardId;
        if (const CardRec* card = ctx.state.card(*member.cardId))
            ctx.boardChanged(card->boardId);
    }
    list.members.push_back(std::move(member));
    return true;
}

HttpResponse lists(Context& ctx)
{
    // Brings the runs up to date first, so that the answer shows them as of this request.
    advanceRuns(ctx.state);
    json::array out;
    for (const auto& l : ctx.state.chatLists)
        if (l.workspaceId == ctx.workspace->id)
            out.push_back(chatListJson(l));
    return HttpResponse::json(200, out);
}

HttpResponse createList(Context& ctx)
{
    // The form is checked before an id is taken or a list stored, so a refused create leaves
    // nothing behind.
    const ListForm form = readListForm(ctx, {});
    ChatListRec list;
    list.id = ctx.state.newId(QStringLiteral("cl"));
    list.workspaceId = ctx.workspace->id;
    list.name = form.name;
    list.description = form.description;
    list.kind = form.kind;
    ctx.state.chatLists.push_back(list);
    return HttpResponse::json(201, chatListDetailJson(ctx.state, list));
}

HttpResponse showList(Context& ctx)
{
    advanceRuns(ctx.state);
    return HttpResponse::json(200, chatListDetailJson(ctx.state, listOf(ctx, ctx.param(QStringLiteral("id")))));
}

HttpResponse updateList(Context& ctx)
{
    ChatListRec& list = listOf(ctx, ctx.param(QStringLiteral("id")));
    // Throws before the list is touched. The form's kind is checked but not copied: a list keeps
    // the kind it was created with.
    const ListForm form = readListForm(ctx, list.id);
    // The form always sends the whole list: no description clears it.
    list.name = form.name;
    list.description = form.description;
    return HttpResponse::json(200, chatListDetailJson(ctx.state, list));
}

HttpResponse deleteList(Context& ctx)
{
    const ChatListRec& list = listOf(ctx, ctx.param(QStringLiteral("id")));
    // The boards are told while the list still holds its card ids; after the erase there would be
    // nothing left to walk through.
    for (const QString& cardId : list.cardIds)
        if (const CardRec* card = ctx.state.card(cardId))
            ctx.boardChanged(card->boardId);
    // Copied because `list` refers to an element of the vector being erased from; comparing
    // against list.id during the erase could read a moved or destroyed element.
    const QString id = list.id;
    std::erase_if(ctx.state.chatLists, [&](const ChatListRec& l) { return l.id == id; });
    return HttpResponse::noContent();
}

HttpResponse removeMember(Context& ctx)
{
    ChatListRec& list = pathList(ctx);
    requireStatic(list);
    const QString id = ctx.param(QStringLiteral("member"));
    const auto it = std::find_if(list.members.begin(), list.members.end(), [&](const ChatListMemberRec& m) { return m.id == id; });
    if (it == list.members.end())
        throw errorAnswer(404, QStringLiteral("No existe ese miembro"));
    // The card link is undone before the member is erased, since `it` is invalid afterwards. A
    // member without a card changes no board.
    if (it->cardId) {
        list.cardIds.removeAll(*it->cardId);
        if (const CardRec* card = ctx.state.card(*it->cardId))
            ctx.boardChanged(card->boardId);
    }
    list.members.erase(it);
    return HttpResponse::noContent();
}

// A line's chats whose name, number or address holds the query (any case);
// the newest first, at most 50.
HttpResponse lineChats(Context& ctx)
{
    const QString sessionId = ctx.request.query.queryItemValue(QStringLiteral("session_id"), QUrl::FullyDecoded);
    if (sessionId.isEmpty())
        throw unprocessable(QStringLiteral("Falta session_id"));
    const WhatsappSessionRec& line = lineOf(ctx, sessionId);
    // An empty or blank query matches all the line's chats, so the answer is then simply its
    // newest ones.
    const QString q = ctx.request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    std::vector<const WhatsappChatRec*> found;
    for (const auto& chat : ctx.state.whatsapp.chats) {
        if (chat.sessionId != line.sessionId)
            continue;
        const QString phone = phoneOfJid(chat.jid).value_or(QString());
        if (q.isEmpty() || chat.name.contains(q, Qt::CaseInsensitive) || chat.jid.contains(q, Qt::CaseInsensitive)
            || phone.contains(q, Qt::CaseInsensitive))
            found.push_back(&chat);
    }
    // Sorting comes before the cut at kSearchLimit, so with 70 matches the 20 oldest are dropped.
    // Chats with equal timestamps keep their stored order. The pointers stay good because nothing
    // here alters the chats.
    std::stable_sort(found.begin(), found.end(),
                     [](const WhatsappChatRec* a, const WhatsappChatRec* b) { return a->timestamp > b->timestamp; });
    json::array out;
    for (const WhatsappChatRec* chat : found) {
        if (int(out.size()) == kSearchLimit)
            break;
        out.push_back(json::object{{"session_id", js(chat->sessionId)},
                                   {"jid", js(chat->jid)},
                                   {"name", chat->name.isEmpty() ? json::value(nullptr) : json::value(js(chat->name))},
                                   {"phone", jsOrNull(phoneOfJid(chat->jid))}});
    }
    return HttpResponse::json(200, out);
}

HttpResponse addMembers(Context& ctx)
{
    ChatListRec& list = pathList(ctx);
    requireStatic(list);
    const auto* items = ctx.body().if_contains("items");
    if (!items || !items->is_array())
        throw unprocessable(QStringLiteral("Faltan los chats (items)"));
    // All items are read and checked before the first is added: if the third of five names an
    // unknown line, the request fails and the list is unchanged.
    std::vector<ChatListMemberRec> wanted;
    for (const auto& item : items->get_array()) {
        const json::object& o = asObject(item, "items");
        ChatListMemberRec m;
        m.sessionId = lineOf(ctx, requireString(o, "session_id")).sessionId;
        m.jid = requireString(o, "jid").trimmed();
        if (m.jid.isEmpty())
            throw unprocessable(QStringLiteral("Un chat no tiene dirección"));
        m.name = optionalString(o, "name").value_or(QString()).trimmed();
        // Without a name in the request, the name of the line's stored chat is used; it stays
        // empty when no such chat is stored.
        if (m.name.isEmpty())
            for (const auto& chat : ctx.state.whatsapp.chats)
                if (chat.sessionId == m.sessionId && chat.jid == m.jid)
                    m.name = chat.name;
        wanted.push_back(std::move(m));
    }
    // Counts what really joined: of three chats with one already held, "added" is 2. A chat sent
    // twice in one request counts once, because the second finds the first already there.
    qint64 added = 0;
    for (auto& m : wanted)
        added += addMember(ctx, list, std::move(m)) ? 1 : 0;
    return HttpResponse::json(200, json::object{{"added", added}, {"total", qint64(list.members.size())}});
}

// The card page's "Agregar": the card's chat joins the list.
HttpResponse addCard(Context& ctx)
{
    ChatListRec& list = pathList(ctx);
    CardRec& card = ctx.card(requireId(ctx.body(), "card_id"));
    // Joining a list changes the card: a viewer of its board is refused.
    ctx.editableBoard(card.boardId);
    if (!card.whatsappJid)
        throw errorAnswer(422, QStringLiteral("La tarjeta no tiene chat de WhatsApp"));
    // Asking again for a card already listed is no error: 200 and no change, against 201 for a
    // card that joins. It comes before requireStatic, so this answer is given for a dynamic list
    // too.
    if (list.cardIds.contains(card.id))
        return HttpResponse::json(200, json::object{{"ok", true}, {"list", chatListJson(list)}});
    requireStatic(list);
    ChatListMemberRec m;
    m.sessionId = card.whatsappSessionId.value_or(QString());
    m.jid = *card.whatsappJid;
    m.name = card.title;
    m.phone = card.whatsappPhone;
    m.cardId = card.id;
    // `m` is passed as a copy, not moved, because the branch below still compares against its
    // session and jid.
    if (!addMember(ctx, list, m)) {
        // The chat was there already, added from the line: it is the card's now.
        for (auto& held : list.members)
            if (held.sessionId == m.sessionId && held.jid == m.jid)
                held.cardId = card.id;
        // addMember returned before touching cardIds, so the id is added here; the contains check
        // above rules out a second copy.
        list.cardIds << card.id;
        ctx.boardChanged(card.boardId);
    }
    return HttpResponse::json(201, json::object{{"ok", true}, {"list", chatListJson(list)}});
}

HttpResponse bulkSend(Context& ctx)
{
    ChatListRec& list = pathList(ctx);
    const json::object& body = ctx.body();
    const QString message = optionalString(body, "body").value_or(QString()).trimmed();
    if (message.isEmpty())
        throw unprocessable(QStringLiteral("El mensaje no puede estar vacío"));
    // Seconds between messages: 30 when the request names none, and below 1 is refused.
    const qint64 interval = optionalInt(body, "interval_seconds").value_or(30);
    if (interval < 1)
        throw unprocessable(QStringLiteral("El intervalo debe ser de al menos 1 segundo"));
    BulkSendRunRec run;
    // The recipients are taken from the list now, so members added or removed later do not change
    // this run. An empty result is refused before a run is stored.
    run.targets = listTargets(ctx.state, list);
    if (run.targets.empty())
        throw unprocessable(QStringLiteral("La lista no tiene destinatarios"));
    run.id = ctx.state.newId(QStringLiteral("run"));
    run.body = message;
    run.intervalSeconds = interval;
    run.createdAtMs = QDateTime::currentMSecsSinceEpoch();
    // The start lies one bulkSendSecondMs after creation; with 1000 there, a run created at 5000
    // ms starts at 6000 ms.
    run.startsAtMs = run.createdAtMs + ctx.state.bulkSendSecondMs;
    // Put at the front, so the newest run is first.
    list.runs.insert(list.runs.begin(), run);
    return HttpResponse::json(201, runJson(run));
}

HttpResponse showRun(Context& ctx)
{
    advanceRuns(ctx.state);
    ChatListRec& list = pathList(ctx);
    return HttpResponse::json(200, runDetailJson(runOf(list, ctx.param(QStringLiteral("run")))));
}

HttpResponse cancel(Context& ctx)
{
    // Runs are advanced before runEnded is asked, so that a run whose work is over by now is
    // refused and not cancelled late.
    advanceRuns(ctx.state);
    BulkSendRunRec& run = runOf(pathList(ctx), ctx.param(QStringLiteral("run")));
    if (runEnded(run))
        throw unprocessable(QStringLiteral("El envío ya terminó"));
    cancelRun(run, QDateTime::currentMSecsSinceEpoch());
    return HttpResponse::json(200, runJson(run));
}

} // namespace

// Adds the routes, all with Access::Workspace. The names after the colons are what handlers pass
// to ctx.param: renaming ":list" here without changing pathList would break the lookup.
void addBroadcastEndpoints(Router& router)
{
    const auto add = [&router](const char* method, const char* path, Handler handler) {
        router.add(QString::fromLatin1(method), QString::fromLatin1(path), Access::Workspace, std::move(handler));
    };
    add("GET", "/chat_lists.json", lists);
    add("POST", "/chat_lists.json", createList);
    add("GET", "/chat_lists/chats", lineChats);
    add("GET", "/chat_lists/:id.json", showList);
    add("PATCH", "/chat_lists/:id.json", updateList);
    add("DELETE", "/chat_lists/:id.json", deleteList);
    add("POST", "/chat_lists/:list/members", addCard);
    add("POST", "/chat_lists/:list/members/bulk", addMembers);
    add("DELETE", "/chat_lists/:list/members/:member", removeMember);
    add("POST", "/chat_lists/:list/bulk_send.json", bulkSend);
    add("GET", "/chat_lists/:list/runs/:run.json", showRun);
    add("POST", "/chat_lists/:list/runs/:run/cancel.json", cancel);
}

} // namespace qm::demo
