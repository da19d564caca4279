// The card page's actions beyond the column card endpoints: moving a card to
// another board, the card's chats (attach, groups, line switch), approved
// templates, the AI agent, lead attributes, demos and broadcast lists.
#include "endpoints.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace qm::demo {

namespace {

// Plain success answer for handlers with no data to send back. A refusal never comes through here:
// it is thrown, or built as a 422 object with "ok" set to false.
HttpResponse ok()
{
    return HttpResponse::json(200, json::object{{"ok", true}});
}

// The card of the path, for a user who may change it (admin or editor of its board).
CardRec& editable(Context& ctx)
{
    CardRec& card = ctx.card(ctx.param(QStringLiteral("id")));
    // Called for its check alone, so the returned board is dropped. Because it runs before the
    // card is handed out, a handler that starts with editable() has changed nothing when the user
    // is refused.
    ctx.editableBoard(card.boardId);
    return card;
}

// Finds or creates the object stored under the key in the card's page. operator[] inserts a null
// for a missing key, and anything that is not an object is replaced by an empty one, so
// get_object() cannot fail. Adding another key to the page may move its values, so don't hold the
// reference across such an insert.
json::object& pageObject(CardRec& card, const char* key)
{
    json::value& v = card.page[key];
    if (!v.is_object())
        v = json::object{};
    return v.get_object();
}

// Array counterpart of pageObject, with the same replacement of missing or mistyped values. Nested
// data is reached by chaining the two, as with "whatsapp_threads" and then "onboarding_groups".
json::array& pageList(json::object& o, const char* key)
{
    json::value& v = o[key];
    if (!v.is_array())
        v = json::array{};
    return v.get_array();
}

// Gives a null QString for any value that is not a JSON string, so callers can compare a null or
// numeric field without testing its type first.
QString text(const json::value& v)
{
    return v.is_string() ? QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size())) : QString();
}

// Looks up a line by its session id and hides it when it belongs to another workspace. Callers get
// null in both cases and so give the same answer for a foreign line as for an unknown one.
const WhatsappSessionRec* workspaceSession(Context& ctx, const QString& sessionId)
{
    const WhatsappSessionRec* s = ctx.state.whatsappSessionBySessionId(sessionId);
    return s && s->workspaceId == ctx.workspace->id ? s : nullptr;
}

// Finds the first unarchived card of this workspace that holds the chat. Line and jid must both
// match, so the same number on another line counts as a different chat. Pass the card being edited
// as "except", or it would be reported as its own rival.
CardRec* chatHolder(Context& ctx, const QString& sessionId, const QString& jid, const QString& except)
{
    for (auto& c : ctx.state.cards) {
        const BoardRec* b = ctx.state.board(c.boardId);
        if (c.id != except && !c.archived && b && b->workspaceId == ctx.workspace->id && c.whatsappJid == jid
            && c.whatsappSessionId == sessionId)
            return &c;
    }
    return nullptr;
}

// Moves a card to a column that may be on another board. The user needs edit rights on both
// boards: editableCard covers the source and editableBoard the target, and both run before the
// first change.
HttpResponse teleport(Context& ctx)
{
    CardRec& card = ctx.editableCard(ctx.param(QStringLiteral("column")), ctx.param(QStringLiteral("card")));
    const QString targetId = requireId(ctx.body(), "target_column_id");
    ColumnRec* target = ctx.state.column(targetId);
    const BoardRec* targetBoard = target ? ctx.state.board(target->boardId) : nullptr;
    // A missing column, an archived one and one from another workspace share a single 404, so the
    // answer does not reveal which case it was.
    if (!target || target->archived || !targetBoard || targetBoard->workspaceId != ctx.workspace->id)
        throw errorAnswer(404, QStringLiteral("No existe esa columna"));
    ctx.editableBoard(targetBoard->id);
    // The old ids are copied now because the next lines overwrite them, and the source column and
    // board are still needed afterwards.
    const QString fromColumn = card.columnId, fromBoard = card.boardId;
    card.boardId = targetBoard->id;
    card.columnId = target->id;
    // The card arrives without labels; none are carried over from the board it leaves.
    card.labelIds.clear();
    card.position = qint64(ctx.state.columnCards(target->id).size());
    card.updatedAt = QDateTime::currentDateTimeUtc();
    // The open stay is closed with the same timestamp that opens the next one, so the history has
    // neither gap nor overlap. A last stay that already has an exit time is left alone.
    if (!card.stays.empty() && !card.stays.back().exitedAt)
        card.stays.back().exitedAt = card.updatedAt;
    card.stays.push_back(StayRec{ctx.state.newId(QStringLiteral("s")), target->name, ctx.user->name, card.updatedAt, std::nullopt});
    ctx.state.renumberCards(fromColumn);
    // Both boards are reported, since one loses a card and the other gains it.
    ctx.boardChanged(fromBoard);
    ctx.boardChanged(card.boardId);
    return HttpResponse::json(200, json::object{{"ok", true}, {"board_id", js(card.boardId)}, {"column_id", js(card.columnId)}});
}

// Links a chat to the card; the chat may be held by another card, which
// gives it up only when the request names that card in "transfer_from".
HttpResponse attachChat(Context& ctx)
{
    CardRec& card = editable(ctx);
    const json::object& o = ctx.body();
    QString sessionId, jid;
    if (const auto chatRef = optionalString(o, "chat_ref")) {
        sessionId = chatRef->section(QLatin1Char('|'), 0, 0);
        jid = chatRef->section(QLatin1Char('|'), 1);
    } else {
        sessionId = optionalString(o, "session_id").value_or(QString());
        QString digits = optionalString(o, "number").value_or(QString());
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (digits.size() < 8)
            throw HttpError(422, json::object{{"ok", false}, {"code", "invalid_number"}, {"error", "El número no es válido"}});
        jid = digits + QStringLiteral("@s.whatsapp.net");
    }
    // Both ways of naming the chat meet here. The line must belong to the workspace and the jid
    // must not be empty; nothing on the card has been touched yet.
    if (!workspaceSession(ctx, sessionId) || jid.isEmpty())
        throw HttpError(422, json::object{{"ok", false}, {"code", "unknown_chat"}, {"error", "No existe ese chat"}});
    // A group chat joins the card's onboarding groups.
    if (jid.endsWith(QStringLiteral("@g.us"))) {
        // Groups go into a list in the card's page and leave the whatsapp fields alone, so a card
        // can have several groups beside its one direct chat. This branch returns before the
        // holder check, so a group may be linked to more than one card.
        json::array& groups = pageList(pageObject(card, "whatsapp_threads"), "onboarding_groups");
        for (const auto& g : groups)
            if (g.is_object() && text(g.get_object().at("jid")) == jid)
                throw errorAnswer(422, QStringLiteral("El grupo ya está vinculado"));
        groups.push_back(json::object{{"jid", js(jid)}, {"session_id", js(sessionId)}, {"read_only", false}, {"name", nullptr}});
        ctx.boardChanged(card.boardId);
        return ok();
    }
    if (CardRec* holder = chatHolder(ctx, sessionId, jid, card.id)) {
        const auto transferFrom = optionalString(o, "transfer_from");
        // An absent transfer_from never equals an id, so the first attempt on a held chat ends in
        // this 422. The answer names the holder and repeats the chat's ref; the client can then
        // send the request again with the holder's id. If another card has taken the chat in
        // between, the ids differ and the new holder is reported.
        if (transferFrom != holder->id) {
            const ColumnRec* column = ctx.state.column(holder->columnId);
            throw HttpError(422, json::object{{"ok", false},
                                              {"code", "chat_already_linked"},
                                              {"error", js(QStringLiteral("El chat ya está en la tarjeta «%1»").arg(holder->title))},
                                              {"holder", json::object{{"id", js(holder->id)},
                                                                      {"title", js(holder->title)},
                                                                      {"column", column ? json::value(js(column->name)) : json::value(nullptr)}}},
                                              {"transferable", true},
                                              {"ref", js(sessionId + QLatin1Char('|') + jid)}});
        }
        // The three fields describe one chat and are cleared together. With the jid gone,
        // chatHolder and attachOptions no longer find the chat on the old card.
        holder->whatsappJid.reset();
        holder->whatsappSessionId.reset();
        holder->whatsappPhone.reset();
        ctx.boardChanged(holder->boardId);
    }
    card.whatsappJid = jid;
    card.whatsappSessionId = sessionId;
    card.whatsappPhone = QLatin1Char('+') + jid.section(QLatin1Char('@'), 0, 0);
    card.updatedAt = QDateTime::currentDateTimeUtc();
    ctx.boardChanged(card.boardId);
    return ok();
}

// Lists what attachChat accepts: direct chats taken from the workspace's cards, then group chats
// of its lines. Each "ref" has the form that attachChat splits again. The card in the path does
// not influence the list, so its own chat can appear as well.
HttpResponse attachOptions(Context& ctx)
{
    ctx.card(ctx.param(QStringLiteral("id")));
    const QString q = ctx.request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    const QString session = ctx.request.query.queryItemValue(QStringLiteral("session_id"), QUrl::FullyDecoded);
    json::array chats, sessions;
    for (const auto& s : ctx.state.whatsappSessions)
        if (s.workspaceId == ctx.workspace->id)
            sessions.push_back(json::object{{"session_id", js(s.sessionId)}, {"phone_number", jsOrNull(s.phoneNumber)}});
    for (const auto& c : ctx.state.cards) {
        const BoardRec* b = ctx.state.board(c.boardId);
        if (c.archived || !b || b->workspaceId != ctx.workspace->id || !c.whatsappJid || !c.whatsappSessionId)
            continue;
        // An empty session_id means every line of the workspace.
        if (!session.isEmpty() && *c.whatsappSessionId != session)
            continue;
        // The search text may match the title in any letter case or be part of the phone, so "300"
        // finds "+573001234567". An empty search keeps everything.
        if (!q.isEmpty() && !c.title.contains(q, Qt::CaseInsensitive) && !c.whatsappPhone.value_or(QString()).contains(q))
            continue;
        chats.push_back(json::object{{"ref", js(*c.whatsappSessionId + QLatin1Char('|') + *c.whatsappJid)},
                                     {"session_id", js(*c.whatsappSessionId)},
                                     {"jid", js(*c.whatsappJid)},
                                     {"name", js(c.title)},
                                     {"number", jsOrNull(c.whatsappPhone)},
                                     {"kind", "chat"},
                                     {"session_label", js(*c.whatsappSessionId)}});
        // Direct chats stop at 50 while groups may fill the list up to 60, so at least ten places
        // remain for groups however many direct chats match.
        if (chats.size() >= 50)
            break;
    }
    // The lines' group chats, which may be linked to the card as groups.
    for (const auto& g : ctx.state.whatsapp.chats) {
        // The limit is part of the skip condition: once 60 entries are reached, the loop runs on
        // but adds nothing.
        if (!g.isGroup || !workspaceSession(ctx, g.sessionId) || (!session.isEmpty() && g.sessionId != session)
            || (!q.isEmpty() && !g.name.contains(q, Qt::CaseInsensitive)) || chats.size() >= 60)
            continue;
        chats.push_back(json::object{{"ref", js(g.sessionId + QLatin1Char('|') + g.jid)},
                                     {"session_id", js(g.sessionId)},
                                     {"jid", js(g.jid)},
                                     {"name", js(g.name)},
                                     {"number", nullptr},
                                     {"kind", "group"},
                                     {"session_label", js(g.sessionId)}});
    }
    return HttpResponse::json(200, json::object{{"chats", std::move(chats)}, {"sessions", std::move(sessions)}});
}

// Makes up three groups for a card that has a line and returns an empty list for one that has
// none. Nothing is stored, and the same card gets the same jids each time.
HttpResponse groupOptions(Context& ctx)
{
    CardRec& card = ctx.card(ctx.param(QStringLiteral("id")));
    json::array groups;
    const QString session = card.whatsappSessionId.value_or(QString());
    if (!session.isEmpty())
        for (int i = 1; i <= 3; ++i) {
            const QString jid = QStringLiteral("1203630000000%1%2@g.us").arg(card.id.mid(1)).arg(i);
            // In the name, the title is filled in last, so a percent sign followed by a digit in a
            // title is not taken for a placeholder.
            groups.push_back(json::object{{"ref", js(session + QLatin1Char('|') + jid)},
                                          {"session_id", js(session)},
                                          {"jid", js(jid)},
                                          {"name", js(QStringLiteral("Grupo %1 · %2").arg(i).arg(card.title))},
                                          {"session_label", js(session)}});
        }
    return HttpResponse::json(200, json::object{{"groups", std::move(groups)}});
}

// Adds a group to the same page list that attachChat uses for groups, with the same entry shape
// and the same refusal of duplicates. Keep the two in step, as unlinkGroup reads entries from
// both.
HttpResponse linkGroup(Context& ctx)
{
    CardRec& card = editable(ctx);
    const QString ref = requireString(ctx.body(), "group_ref");
    const QString session = ref.section(QLatin1Char('|'), 0, 0), jid = ref.section(QLatin1Char('|'), 1);
    if (!workspaceSession(ctx, session) || !jid.endsWith(QStringLiteral("@g.us")))
        throw errorAnswer(422, QStringLiteral("No existe ese grupo"));
    json::array& groups = pageList(pageObject(card, "whatsapp_threads"), "onboarding_groups");
    for (const auto& g : groups)
        if (g.is_object() && text(g.get_object().at("jid")) == jid)
            throw errorAnswer(422, QStringLiteral("El grupo ya está vinculado"));
    groups.push_back(json::object{{"jid", js(jid)}, {"session_id", js(session)}, {"read_only", false}, {"name", nullptr}});
    ctx.boardChanged(card.boardId);
    return ok();
}

// Removes by jid only; the session part of the reference is ignored, though the bar must be there
// for the jid to be found.
HttpResponse unlinkGroup(Context& ctx)
{
    CardRec& card = editable(ctx);
    const QString jid = requireString(ctx.body(), "group_ref").section(QLatin1Char('|'), 1);
    json::array& groups = pageList(pageObject(card, "whatsapp_threads"), "onboarding_groups");
    const auto before = groups.size();
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [&](const json::value& g) { return g.is_object() && text(g.get_object().at("jid")) == jid; }),
                 groups.end());
    // An unchanged size means that no entry matched. A card that never had groups gets an empty
    // list from pageList and ends here as well.
    if (groups.size() == before)
        throw errorAnswer(404, QStringLiteral("El grupo no está vinculado"));
    ctx.boardChanged(card.boardId);
    return ok();
}

// Single source of the demo templates, for both the listing and the sending endpoint, so an id
// offered by one is known to the other. "variables" must name the placeholders used in the body,
// such as "nombre" and "fecha" for 502.
json::array templatesJson()
{
    return json::array{
        json::object{{"id", 501}, {"name", "seguimiento"}, {"language", "es"}, {"category", "MARKETING"},
                     {"header", nullptr}, {"body", "Hola {{nombre}}, ¿pudiste revisar la propuesta?"},
                     {"footer", "Acme Ventas"}, {"variables", json::array{"nombre"}}},
        json::object{{"id", 502}, {"name", "recordatorio_demo"}, {"language", "es"}, {"category", "UTILITY"},
                     {"header", "Recordatorio"}, {"body", "Hola {{nombre}}, tu demo es el {{fecha}}."},
                     {"footer", nullptr}, {"variables", json::array{"nombre", "fecha"}}}};
}

HttpResponse kapsoTemplates(Context& ctx)
{
    ctx.card(ctx.param(QStringLiteral("id")));
    return HttpResponse::json(200, json::object{{"templates", templatesJson()}});
}

// Records the template as the card's latest outgoing message; no message leaves this handler. The
// message id in the answer is freshly generated.
HttpResponse sendKapsoTemplate(Context& ctx)
{
    CardRec& card = editable(ctx);
    const QString id = requireId(ctx.body(), "template_id");
    // Kept in a local because the iterator found below points into it. Calling templatesJson()
    // again for the end would compare iterators of two different arrays.
    const json::array templates = templatesJson();
    // The ids are JSON numbers while the requested id is text, so 501 is compared as "501".
    const auto found = std::find_if(templates.begin(), templates.end(),
                                    [&](const json::value& t) { return anyAsText(t.get_object().at("id")) == id; });
    if (found == templates.end())
        throw errorAnswer(422, QStringLiteral("La plantilla no existe"));
    if (!card.whatsappJid)
        throw errorAnswer(422, QStringLiteral("La tarjeta no tiene chat"));
    card.lastWhatsappText = text(found->get_object().at("body"));
    card.lastWhatsappFromMe = true;
    card.lastWhatsappAt = QDateTime::currentDateTimeUtc();
    ctx.boardChanged(card.boardId);
    return HttpResponse::json(200, json::object{{"status", "sent"}, {"message_id", js(ctx.state.newId(QStringLiteral("wamid")))}});
}

// Changes only the line through which the chat is reached; jid and phone stay as they are. A card
// without a chat is refused, because a line alone would not identify one.
HttpResponse switchSession(Context& ctx)
{
    CardRec& card = editable(ctx);
    const QString session = requireString(ctx.body(), "session_id");
    if (!workspaceSession(ctx, session))
        throw errorAnswer(422, QStringLiteral("Esa línea no existe"));
    if (!card.whatsappJid)
        throw errorAnswer(422, QStringLiteral("La tarjeta no tiene chat"));
    card.whatsappSessionId = session;
    ctx.boardChanged(card.boardId);
    return ok();
}

HttpResponse resumeAgent(Context& ctx)
{
    CardRec& card = editable(ctx);
    // if_contains leaves the page as it is when the key is missing. pageObject would create an
    // empty agent state here, and the refusal below would never happen.
    json::value* agent = card.page.if_contains("agent_state");
    if (!agent || !agent->is_object())
        throw errorAnswer(422, QStringLiteral("La tarjeta no tiene agente"));
    agent->get_object()["needs_human"] = false;
    agent->get_object()["status"] = "collecting";
    ctx.boardChanged(card.boardId);
    return ok();
}

// Checks each property on its own and sorts it into values or errors, so one request can be partly
// accepted. A 422 therefore does not mean that nothing changed.
HttpResponse updateProperties(Context& ctx)
{
    CardRec& card = editable(ctx);
    const BoardRec& board = *ctx.state.board(card.boardId);
    const json::object& given = requireObject(ctx.body(), "properties");
    json::object errors;
    std::map<QString, QString> values;
    for (const auto& [rawKey, value] : given) {
        const QString key = QString::fromUtf8(rawKey.data(), qsizetype(rawKey.size()));
        const auto p = std::find_if(board.cardProperties.begin(), board.cardProperties.end(),
                                    [&](const CardPropertyRec& x) { return x.key == key; });
        if (p == board.cardProperties.end()) {
            errors[rawKey] = "Atributo desconocido";
            continue;
        }
        if (board.readOnlyKeys.contains(key)) {
            errors[rawKey] = "Este dato lo llena la IA";
            continue;
        }
        // A single value and an array take the same path: "Alta" becomes one item, and ["Alta",
        // "Baja"] becomes two that are stored as "Alta, Baja".
        QStringList items;
        if (value.is_array())
            for (const auto& item : value.get_array())
                items << anyAsText(item);
        else
            items << anyAsText(value);
        const QString joined = items.join(QStringLiteral(", ")).trimmed();
        if (p->kind == QLatin1String("number") && !joined.isEmpty()) {
            bool isNumber = false;
            joined.toDouble(&isNumber);
            if (!isNumber) {
                errors[rawKey] = "Debe ser un número";
                continue;
            }
        }
        if ((p->kind == QLatin1String("select") || p->kind == QLatin1String("multiselect")) && !joined.isEmpty()) {
            // Options are tested item by item, since the joined "Alta, Baja" is not itself an
            // option. The first unknown item is the one named in the error.
            const auto bad = std::find_if(items.begin(), items.end(), [&](const QString& i) { return !p->options.contains(i.trimmed()); });
            if (bad != items.end()) {
                errors[rawKey] = js(QStringLiteral("«%1» no es una opción").arg(*bad));
                continue;
            }
        }
        values[key] = joined;
    }
    // The valid values are kept even when others are refused.
    for (const auto& [key, value] : values)
        card.setProperty(key, value);
    card.updatedAt = QDateTime::currentDateTimeUtc();
    // Runs before the error answer, because accepted values are already on the card even when
    // others failed.
    ctx.boardChanged(card.boardId);
    if (!errors.empty())
        return HttpResponse::json(422, json::object{{"ok", false}, {"errors", std::move(errors)}});
    return ok();
}

HttpResponse demoForm(Context& ctx)
{
    CardRec& card = ctx.card(ctx.param(QStringLiteral("id")));
    const BoardRec& board = *ctx.state.board(card.boardId);
    // The hosts are the board's editors who linked a Google Calendar; the
    // demo goes into that calendar, whose account need not be their e-mail.
    json::array hosts;
    for (const auto& m : board.memberships) {
        const UserRec* u = ctx.state.user(m.userId);
        const auto link = ctx.state.calendarLinks.find(m.userId);
        // Viewers, memberships whose user is gone and users without a linked calendar are left
        // out. The test against end() must hold before link->second is read.
        if (u && m.role != QLatin1String("viewer") && link != ctx.state.calendarLinks.end())
            hosts.push_back(json::object{{"user_id", js(u->id)}, {"name", js(u->name)}, {"email", js(u->email)},
                                         {"calendar_email", js(link->second.googleEmail)}});
    }
    // The time zone sent here has to stay the one bookDemo uses to read the chosen date and time.
    // The suggested date is tomorrow.
    return HttpResponse::json(200, json::object{{"hosts", std::move(hosts)},
                                                {"default_minutes", 45},
                                                {"time_zone", "America/Bogota"},
                                                {"default_date", js(QDate::currentDate().addDays(1).toString(Qt::ISODate))},
                                                {"default_time", "10:00"},
                                                {"attendee_emails", json::array{}}});
}

// Appends a scheduled demo to the card's page. All checks come before the append, so a refused
// booking leaves no entry behind.
HttpResponse bookDemo(Context& ctx)
{
    CardRec& card = editable(ctx);
    const json::object& o = requireObject(ctx.body(), "demo");
    const QString host = requireId(o, "host_user_id");
    const UserRec* hostUser = ctx.state.user(host);
    const QDate date = QDate::fromString(requireString(o, "date"), Qt::ISODate);
    const QTime time = QTime::fromString(requireString(o, "time"), QStringLiteral("HH:mm"));
    const qint64 minutes = requireInt(o, "minutes");
    if (!hostUser)
        throw errorAnswer(422, QStringLiteral("El anfitrión no existe"));
    // fromString does not throw on bad text but returns an invalid date or time, which is caught
    // here. "9:75" fails, and so does a length of zero minutes.
    if (!date.isValid() || !time.isValid() || minutes <= 0)
        throw errorAnswer(422, QStringLiteral("La fecha, la hora o la duración no son válidas"));
    json::array warnings;
    const QStringList attendees = optionalStringList(o, "attendee_emails").value_or(QStringList());
    // Having no attendees is no error: the demo is booked, and the answer carries a warning.
    if (attendees.isEmpty())
        warnings.push_back("No se invitó a ningún asistente");
    // The entered time is Bogotá wall time and is stored in UTC: 10:00 becomes 15:00 UTC, as
    // Bogotá is five hours behind.
    const QDateTime start(date, time, QTimeZone(QByteArrayLiteral("America/Bogota")));
    json::array& demos = pageList(card.page, "demos");
    demos.push_back(json::object{{"id", js(ctx.state.newId(QStringLiteral("d")))},
                                 {"title", js(QStringLiteral("Demo · %1").arg(card.title))},
                                 {"start_at", js(isoTime(start.toUTC()))},
                                 {"duration_minutes", minutes},
                                 {"status", "scheduled"},
                                 {"host", json::object{{"id", js(hostUser->id)}, {"name", js(hostUser->name)}, {"email", js(hostUser->email)}}},
                                 {"created_by", json::object{{"id", js(ctx.user->id)}, {"name", js(ctx.user->name)}, {"email", js(ctx.user->email)}}},
                                 {"board_id", js(card.boardId)},
                                 {"card_id", js(card.id)},
                                 {"card_title", js(card.title)},
                                 {"can_cancel", true}});
    // Set after the last use of "demos": inserting a new key into the page may move its values and
    // leave that reference dangling.
    card.page["demos_available"] = true;
    ctx.boardChanged(card.boardId);
    return HttpResponse::json(200, json::object{{"ok", true}, {"warnings", std::move(warnings)}});
}

// Marks the demo as cancelled and keeps it in the list. That is how a second cancel can be told
// apart (422) from an unknown id (404).
HttpResponse cancelDemo(Context& ctx)
{
    CardRec& card = editable(ctx);
    const QString id = ctx.param(QStringLiteral("demo"));
    for (auto& d : pageList(card.page, "demos"))
        if (d.is_object() && anyAsText(d.get_object().at("id")) == id) {
            if (text(d.get_object()["status"]) == QLatin1String("cancelled"))
                throw errorAnswer(422, QStringLiteral("La demo ya estaba cancelada"));
            d.get_object()["status"] = "cancelled";
            d.get_object()["can_cancel"] = false;
            ctx.boardChanged(card.boardId);
            return ok();
        }
    throw errorAnswer(404, QStringLiteral("No existe esa demo"));
}

} // namespace

// All routes ask for the same workspace access, so rights on the board are decided inside the
// handlers: changing ones go through editable or editableCard, reading ones through ctx.card. The
// names after the colons must match those the handlers pass to ctx.param.
void addCardPageEndpoints(Router& router)
{
    const QString card = QStringLiteral("/cards/:id");
    router.add(QStringLiteral("PATCH"), QStringLiteral("/columns/:column/cards/:card/teleport"), Access::Workspace, teleport);
    router.add(QStringLiteral("POST"), card + QStringLiteral("/attach_chat.json"), Access::Workspace, attachChat);
    router.add(QStringLiteral("GET"), card + QStringLiteral("/attach_chat_options.json"), Access::Workspace, attachOptions);
    router.add(QStringLiteral("GET"), card + QStringLiteral("/group_options.json"), Access::Workspace, groupOptions);
    router.add(QStringLiteral("POST"), card + QStringLiteral("/link_group.json"), Access::Workspace, linkGroup);
    router.add(QStringLiteral("DELETE"), card + QStringLiteral("/unlink_group.json"), Access::Workspace, unlinkGroup);
    router.add(QStringLiteral("GET"), card + QStringLiteral("/kapso_templates.json"), Access::Workspace, kapsoTemplates);
    router.add(QStringLiteral("POST"), card + QStringLiteral("/kapso_template.json"), Access::Workspace, sendKapsoTemplate);
    router.add(QStringLiteral("POST"), card + QStringLiteral("/switch_session.json"), Access::Workspace, switchSession);
    router.add(QStringLiteral("POST"), card + QStringLiteral("/resume_agent.json"), Access::Workspace, resumeAgent);
    router.add(QStringLiteral("PATCH"), card + QStringLiteral("/update_properties.json"), Access::Workspace, updateProperties);
    router.add(QStringLiteral("GET"), card + QStringLiteral("/demos/new.json"), Access::Workspace, demoForm);
    router.add(QStringLiteral("POST"), card + QStringLiteral("/demos.json"), Access::Workspace, bookDemo);
    router.add(QStringLiteral("DELETE"), card + QStringLiteral("/demos/:demo.json"), Access::Workspace, cancelDemo);
}

} // namespace qm::demo
