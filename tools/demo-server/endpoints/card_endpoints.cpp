// Cards: create, read, update, archive, delete, the hold toggle, the move between
// columns with the columns' required values, and comments.
#include "endpoints.h"

#include <QRegularExpression>

#include <algorithm>

namespace qm::demo {

namespace {

// Handlers find their card or column through Context, check the request, change ctx.state in place
// and report the change with boardChanged. Those that answer with a card go through respondCard,
// which looks it up again by id, so the answer shows the stored state. Checks come before the
// changes, so that a refused request leaves the card as it was. Card positions count from 0 within
// a column; create, remove, archive and move keep them up, and a change of column also closes one
// stay and opens the next. References point into the stored records, so ids are copied before
// anything is erased.
QString cardParam(Context& ctx) { return ctx.param(QStringLiteral("card")); }
QString columnParam(Context& ctx) { return ctx.param(QStringLiteral("column")); }

// Absent or empty text gives no date, which is how update clears one. A time part is cut off at
// the "T" and plays no role: "2025-03-04T22:00:00Z" gives 2025-03-04, with no shift between time
// zones.
std::optional<QDate> readDueDate(const json::object& o)
{
    const auto text = optionalString(o, "due_date");
    if (!text || text->isEmpty())
        return std::nullopt;
    const QDate date = QDate::fromString(text->section(QLatin1Char('T'), 0, 0), Qt::ISODate);
    if (!date.isValid())
        throw errorsAnswer(422, {QStringLiteral("Due date is not a date")});
    return date;
}

// Stops at the first id that is not known. `what` just names the kind of id in the message.
void checkIds(const QStringList& ids, const QStringList& known, const QString& what)
{
    for (const QString& id : ids)
        if (!known.contains(id))
            throw errorsAnswer(422, {QStringLiteral("Unknown %1: %2").arg(what, id)});
}

QStringList labelIdsOf(const BoardRec& b)
{
    QStringList ids;
    for (const auto& l : b.labels)
        ids << l.id;
    return ids;
}

// The users a card of this board may be assigned to; update refuses others.
QStringList memberIdsOf(const BoardRec& b)
{
    QStringList ids;
    for (const auto& m : b.memberships)
        ids << m.userId;
    return ids;
}

// Closes the open stay, if there is one, and opens the next with the same `now`, so there is
// neither gap nor overlap between them. A stay without exitedAt is the current one, and it is the
// last of the list. The stay holds the names of column and user, not their ids.
void startStay(Context& ctx, CardRec& card, const ColumnRec& column)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!card.stays.empty() && !card.stays.back().exitedAt)
        card.stays.back().exitedAt = now;
    card.stays.push_back(StayRec{ctx.state.newId(QStringLiteral("s")), column.name, ctx.user->name, now, std::nullopt});
}

// `before` must be taken before the card is overwritten, or nobody would look new. With A before
// and A, B now, only B is told; users who assign themselves get no notice.
void notifyAssigned(Context& ctx, const CardRec& card, const QStringList& before)
{
    for (const QString& id : card.assigneeIds)
        if (!before.contains(id) && id != ctx.user->id)
            ctx.notify(id, QStringLiteral("assignment"),
                       QStringLiteral("%1 te asignó la tarjeta «%2»").arg(ctx.user->name, card.title), &card);
}

// The card must still be stored, as the result of the lookup is used without a check; remove
// therefore answers without a body.
HttpResponse respondCard(Context& ctx, int status, const QString& id)
{
    return HttpResponse::json(status, cardJson(ctx.state, *ctx.state.card(id)));
}

HttpResponse create(Context& ctx)
{
    ColumnRec& column = ctx.editableColumn(columnParam(ctx));
    const json::object& o = requireObject(ctx.body(), "card");
    CardRec card;
    card.title = requireString(o, "title").trimmed();
    if (card.title.isEmpty())
        throw errorsAnswer(422, {QStringLiteral("Title can't be blank")});
    card.description = optionalString(o, "description");
    card.estimation = optionalNumber(o, "estimation");
    card.dueDate = readDueDate(o);
    // A parent has to be on the same board as the column, so parent and child start out on one
    // board.
    if (const auto parentId = optionalString(o, "parent_card_id")) {
        const CardRec* parent = ctx.state.card(*parentId);
        if (!parent || parent->boardId != column.boardId)
            throw errorsAnswer(422, {QStringLiteral("Unknown parent card")});
        card.parentCardId = parentId;
    }
    // The address decides the column. A "column_id" in the body is optional, but one that
    // contradicts the address is refused rather than ignored.
    if (const auto columnId = optionalString(o, "column_id"); columnId && *columnId != column.id)
        throw errorsAnswer(422, {QStringLiteral("\"column_id\" does not match the column of the address")});
    if (column.archived)
        throw errorsAnswer(422, {QStringLiteral("The column is archived")});
    card.id = ctx.state.newId(QStringLiteral("k"));
    card.boardId = column.boardId;
    card.columnId = column.id;
    card.creatorUserId = ctx.user->id;
    card.createdAt = card.updatedAt = QDateTime::currentDateTimeUtc();
    // The new card goes to the end: after three cards at 0, 1 and 2 it gets 3. This has to be
    // counted before the card is stored, or it would count itself.
    card.position = qint64(ctx.state.columnCards(column.id).size());
    startStay(ctx, card, column);
    const QString boardId = column.boardId;
    ctx.state.cards.push_back(card);
    ctx.boardChanged(boardId);
    return respondCard(ctx, 201, card.id);
}

HttpResponse show(Context& ctx)
{
    return HttpResponse::json(200, cardJson(ctx.state, ctx.card(ctx.param(QStringLiteral("id")))));
}

HttpResponse update(Context& ctx)
{
    CardRec& card = ctx.editableCard(columnParam(ctx), cardParam(ctx));
    const BoardRec& board = *ctx.state.board(card.boardId);
    const json::object& o = requireObject(ctx.body(), "card");
    // Changes are made on a copy and written back once all fields have passed, so a bad label id
    // does not leave a new title behind.
    CardRec next = card;
    if (has(o, "title")) {
        next.title = requireString(o, "title").trimmed();
        if (next.title.isEmpty())
            throw errorsAnswer(422, {QStringLiteral("Title can't be blank")});
    }
    // has() tells a field that was not sent, which keeps its value, from one sent empty, which
    // clears it.
    if (has(o, "description"))
        next.description = optionalString(o, "description");
    if (has(o, "due_date"))
        next.dueDate = readDueDate(o);
    if (has(o, "estimation"))
        next.estimation = optionalNumber(o, "estimation");
    // A list that is sent replaces the old one whole: an empty list takes off all labels, and a
    // client adding one has to send the others too. Assignees and projects work the same way.
    if (const auto ids = optionalStringList(o, "label_ids")) {
        checkIds(*ids, labelIdsOf(board), QStringLiteral("label"));
        next.labelIds = *ids;
    }
    if (const auto ids = optionalStringList(o, "assigned_user_ids")) {
        checkIds(*ids, memberIdsOf(board), QStringLiteral("user"));
        next.assigneeIds = *ids;
    }
    if (const auto ids = optionalStringList(o, "project_ids")) {
        checkIds(*ids, ctx.state.projectIdsOf(board.workspaceId), QStringLiteral("project"));
        next.projectIds = *ids;
    }
    next.updatedAt = QDateTime::currentDateTimeUtc();
    // Taken before the card is overwritten, for notifyAssigned to compare with.
    const QStringList before = card.assigneeIds;
    card = next;
    notifyAssigned(ctx, card, before);
    ctx.boardChanged(card.boardId);
    return respondCard(ctx, 200, card.id);
}

HttpResponse remove(Context& ctx)
{
    CardRec& card = ctx.editableCard(columnParam(ctx), cardParam(ctx));
    // Copied because the erase below destroys the card or moves others into its place, and `card`
    // must not be used after it.
    const QString id = card.id, columnId = card.columnId, boardId = card.boardId;
    // Cards that name this one as their parent go with it.
    std::erase_if(ctx.state.cards, [&](const CardRec& c) { return c.id == id || c.parentCardId == id; });
    ctx.state.renumberCards(columnId);
    ctx.boardChanged(boardId);
    return HttpResponse::noContent();
}

HttpResponse archive(Context& ctx)
{
    CardRec& card = ctx.editableCard(columnParam(ctx), cardParam(ctx));
    // The card stays stored with its flag, and the flag is set before renumberCards so that the
    // renumbering sees it.
    card.archived = true;
    card.updatedAt = QDateTime::currentDateTimeUtc();
    ctx.state.renumberCards(card.columnId);
    ctx.boardChanged(card.boardId);
    return respondCard(ctx, 200, card.id);
}

HttpResponse toggleHold(Context& ctx)
{
    CardRec& card = ctx.editableCard(columnParam(ctx), cardParam(ctx));
    // Flips whatever is stored and reads no value from the request, so sending the same request
    // twice brings the card back to where it was.
    card.onHold = !card.onHold;
    card.updatedAt = QDateTime::currentDateTimeUtc();
    ctx.boardChanged(card.boardId);
    return respondCard(ctx, 200, card.id);
}

// The refusal of a move into a column that asks for a value the card lacks.
HttpError refusal(const QString& message, const json::object& requirement)
{
    // The requirement goes along with the message, so the client can ask for the value and send
    // the move again with it under "requirement".
    return HttpError(422, json::object{{"error", js(message)}, {"requirement", requirement}});
}

// Serves both a move to another column and a new place in the same one. The refusals come first;
// then the required value is stored, the target column's order rebuilt, and the source column
// renumbered.
HttpResponse move(Context& ctx)
{
    CardRec& card = ctx.editableCard(columnParam(ctx), cardParam(ctx));
    BoardRec& board = *ctx.state.board(card.boardId);
    const json::object& o = ctx.body();
    const qint64 position = requireInt(o, "position");
    // Without "column_id" the card stays in its column and only its position changes.
    const QString targetId = optionalString(o, "column_id").value_or(card.columnId);
    ColumnRec* target = ctx.state.column(targetId);
    // The target has to be on the card's own board; a column of another board is answered like one
    // that does not exist.
    if (!target || target->boardId != board.id)
        throw errorAnswer(404, QStringLiteral("No such column on this board"));
    if (target->archived)
        throw unprocessable(QStringLiteral("The column is archived"));

    std::optional<QString> value, detail;
    if (const json::object* given = optionalObject(o, "requirement")) {
        value = optionalString(*given, "value");
        detail = optionalString(*given, "detail");
    }
    // The requirement is asked on entering a column, so reordering within it passes even when the
    // value is missing.
    if (target->id != card.columnId) {
        if (const CardPropertyRec* p = requiredProperty(board, *target)) {
            const auto held = card.properties.find(p->key);
            // A held value of blanks counts as missing.
            const bool hasValue = held != card.properties.end() && !held->second.trimmed().isEmpty();
            // Relies on requirementJson giving a value whenever requiredProperty finds a property,
            // as the result is used unchecked.
            const auto requirement = *requirementJson(board, *target);
            const QString wanted = value.value_or(QString()).trimmed();
            if (!hasValue && wanted.isEmpty())
                throw refusal(QStringLiteral("Para entrar en %1 hay que indicar: %2").arg(target->name, p->label), requirement);
            // A value sent now replaces the one held, and for a "select" it must be one of the
            // options. If none is sent, the held value is enough and is not checked against the
            // options again.
            if (!wanted.isEmpty()) {
                if (p->kind == QLatin1String("select") && !p->options.contains(wanted))
                    throw refusal(QStringLiteral("«%1» no es una opción de %2").arg(wanted, p->label), requirement);
                card.setProperty(p->key, wanted);
                // The detail is kept as a property of its own beside the value: for the key
                // "source" it is "source_detail". It is stored only together with a value, and a
                // blank one is ignored.
                if (detail && !detail->trimmed().isEmpty())
                    card.setProperty(p->key + QStringLiteral("_detail"), detail->trimmed());
            }
        }
    }

    // Kept because card.columnId is overwritten below, while the column left behind still has to
    // be renumbered.
    const QString sourceId = card.columnId;
    auto list = ctx.state.columnCards(target->id);
    // Within one column the card is taken out first, so the position counts the others alone:
    // moving A to 1 in A, B, C leaves B, C and gives B, A, C. Coming from another column, there is
    // nothing to take out.
    std::erase(list, &card);
    // Positions out of range go to the nearest end: with two other cards, 99 becomes 2 and -1
    // becomes 0.
    const auto at = std::clamp<qint64>(position, 0, qint64(list.size()));
    list.insert(list.begin() + at, &card);
    if (sourceId != target->id)
        startStay(ctx, card, *target);
    card.columnId = target->id;
    card.updatedAt = QDateTime::currentDateTimeUtc();
    // The list holds pointers to the stored cards, so this writes the new order straight into the
    // state, from 0 without gaps.
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->position = qint64(i);
    ctx.state.renumberCards(sourceId);
    ctx.boardChanged(board.id);
    return respondCard(ctx, 200, card.id);
}

// Looks among this card's comments alone, so a comment's id under another card's address is not
// found.
CommentRec& comment(CardRec& card, const QString& id)
{
    for (auto& c : card.comments)
        if (c.id == id)
            return c;
    throw notFound();
}

HttpResponse addComment(Context& ctx)
{
    CardRec& card = ctx.card(ctx.param(QStringLiteral("id")));
    // This route names no column, so it does not pass through editableCard; the viewer role is
    // refused here instead.
    if (ctx.role(*ctx.state.board(card.boardId)) == QLatin1String("viewer"))
        throw forbidden();
    const json::object& o = requireObject(ctx.body(), "comment");
    CommentRec c;
    c.body = requireString(o, "body");
    // Blank text is refused, but the body is stored as sent, with its outer spaces.
    if (c.body.trimmed().isEmpty())
        throw errorsAnswer(422, {QStringLiteral("Body can't be blank")});
    // A comment is internal unless the request says "public".
    c.visibility = optionalString(o, "visibility").value_or(QStringLiteral("internal"));
    if (c.visibility != QLatin1String("internal") && c.visibility != QLatin1String("public"))
        throw errorsAnswer(422, {QStringLiteral("Visibility must be internal or public")});
    c.id = ctx.state.newId(QStringLiteral("m"));
    c.authorUserId = ctx.user->id;
    c.createdAt = c.updatedAt = QDateTime::currentDateTimeUtc();
    card.comments.push_back(c);
    // "@Ana" in a comment tells Ana.
    for (const auto& m : ctx.workspace->members) {
        // Matches "@" and the first word of the member's name in any case, so "@ana" tells "Ana
        // López". Two members named Ana are both told; the author is not, and a user without a
        // name is skipped, since a bare "@" would match.
        const UserRec* u = ctx.state.user(m.userId);
        const QString first = u ? u->name.section(QLatin1Char(' '), 0, 0) : QString();
        if (u && u->id != ctx.user->id && !first.isEmpty()
            && c.body.contains(QLatin1Char('@') + first, Qt::CaseInsensitive))
            ctx.notify(u->id, QStringLiteral("mention"),
                       QStringLiteral("%1 te mencionó en «%2»").arg(ctx.user->name, card.title), &card);
    }
    ctx.boardChanged(card.boardId);
    return HttpResponse::json(201, json::object{{"id", js(c.id)}, {"body", js(c.body)}, {"visibility", js(c.visibility)}});
}

HttpResponse updateComment(Context& ctx)
{
    CardRec& card = ctx.card(ctx.param(QStringLiteral("id")));
    CommentRec& c = comment(card, ctx.param(QStringLiteral("comment")));
    // Only the author may change the text, whatever the other user's role. The visibility stays as
    // it was, even if the request sends one.
    if (c.authorUserId != ctx.user->id)
        throw forbidden();
    const QString body = requireString(requireObject(ctx.body(), "comment"), "body");
    if (body.trimmed().isEmpty())
        throw errorsAnswer(422, {QStringLiteral("Body can't be blank")});
    c.body = body;
    c.updatedAt = QDateTime::currentDateTimeUtc();
    ctx.boardChanged(card.boardId);
    return HttpResponse::json(200, json::object{{"id", js(c.id)}, {"body", js(c.body)}, {"visibility", js(c.visibility)}});
}

HttpResponse removeComment(Context& ctx)
{
    CardRec& card = ctx.card(ctx.param(QStringLiteral("id")));
    const CommentRec& c = comment(card, ctx.param(QStringLiteral("comment")));
    // Wider than the rule for editing: an admin of the board may remove another user's comment.
    if (c.authorUserId != ctx.user->id && ctx.role(*ctx.state.board(card.boardId)) != QLatin1String("admin"))
        throw forbidden();
    // Copied because `c` refers to an element of the list being erased from.
    const QString id = c.id;
    std::erase_if(card.comments, [&](const CommentRec& x) { return x.id == id; });
    ctx.boardChanged(card.boardId);
    return HttpResponse::noContent();
}

} // namespace

// The names after the colons must match those the handlers ask for: cardParam and columnParam read
// ":card" and ":column", while show and the comment handlers read ":id" as the card.
void addCardEndpoints(Router& router)
{
    const QString one = QStringLiteral("/columns/:column/cards/:card");
    router.add(QStringLiteral("POST"), QStringLiteral("/columns/:column/cards.json"), Access::Workspace, create);
    router.add(QStringLiteral("GET"), QStringLiteral("/cards/:id.json"), Access::Workspace, show);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/columns/:column/cards/:card.json"), Access::Workspace, update);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/columns/:column/cards/:card.json"), Access::Workspace, remove);
    router.add(QStringLiteral("PATCH"), one + QStringLiteral("/archive.json"), Access::Workspace, archive);
    router.add(QStringLiteral("PATCH"), one + QStringLiteral("/toggle_hold.json"), Access::Workspace, toggleHold);
    router.add(QStringLiteral("PATCH"), one + QStringLiteral("/move"), Access::Workspace, move);
    router.add(QStringLiteral("POST"), QStringLiteral("/cards/:id/comments.json"), Access::Workspace, addComment);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/cards/:id/comments/:comment.json"), Access::Workspace, updateComment);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/cards/:id/comments/:comment.json"), Access::Workspace, removeComment);
}

} // namespace qm::demo
