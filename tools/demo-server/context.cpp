/*
 * Finds the records one request may touch and collects the notices it causes. Except for column(),
 * which relies on a board its caller has checked, the lookups go through board(). That one tests
 * the workspace before the role, so a board from elsewhere answers 404 and one without a role 403.
 * User and workspace must be set before any of this is used.
 */
#include "context.h"

#include "records_json.h"

namespace qm::demo {

Context::Context(const HttpRequest& request, State& state, Auth& auth, const StreamSigner& signer,
                 UploadStore& uploads, QString baseUrl)
    : request(request), state(state), auth(auth), signer(signer), uploads(uploads), baseUrl(std::move(baseUrl))
{
}

// Parsed on first use and kept, so repeated calls don't parse again.
const json::object& Context::body()
{
    if (!body_)
        body_ = parseBody(request.body);
    return asObject(*body_, "The body");
}

QString Context::role(const BoardRec& board) const { return user ? boardRole(state, board, user->id) : QString(); }

BoardRec& Context::board(const QString& id)
{
    BoardRec* b = state.board(id);
    if (!b || !workspace || b->workspaceId != workspace->id)
        throw notFound();
    if (role(*b).isEmpty())
        throw forbidden();
    return *b;
}

BoardRec& Context::editableBoard(const QString& id)
{
    // Settles existence and workspace, so only the role is left to test.
    BoardRec& b = board(id);
    const QString r = role(b);
    if (r != QLatin1String("admin") && r != QLatin1String("editor"))
        throw forbidden();
    return b;
}

BoardRec& Context::adminBoard(const QString& id)
{
    BoardRec& b = board(id);
    if (role(b) != QLatin1String("admin"))
        throw forbidden();
    return b;
}

ColumnRec& Context::column(const BoardRec& b, const QString& columnId)
{
    ColumnRec* c = state.column(columnId);
    if (!c || c->boardId != b.id)
        throw notFound();
    return *c;
}

ColumnRec& Context::editableColumn(const QString& columnId)
{
    ColumnRec* c = state.column(columnId);
    if (!c)
        throw notFound();
    // Called for its checks alone; it throws when the user may not edit.
    editableBoard(c->boardId);
    return *c;
}

CardRec& Context::card(const QString& id)
{
    CardRec* c = state.card(id);
    if (!c)
        throw notFound();
    board(c->boardId);
    return *c;
}

CardRec& Context::editableCard(const QString& columnId, const QString& cardId)
{
    ColumnRec& col = editableColumn(columnId);
    CardRec* c = state.card(cardId);
    // A card that sits in another column counts as not found.
    if (!c || c->columnId != col.id)
        throw notFound();
    return *c;
}

void Context::notify(const QString& userId, const QString& kind, const QString& message, const CardRec* card)
{
    if (!workspace)
        return;
    NotificationRec n;
    n.id = state.newId(QStringLiteral("n"));
    n.userId = userId;
    n.workspaceId = workspace->id;
    n.kind = kind;
    n.message = message;
    if (user)
        n.actorName = user->name;
    if (card) {
        n.notifiableType = QStringLiteral("Card");
        n.notifiableId = card->id;
        n.cardUrl = baseUrl + QStringLiteral("/cards/") + card->id;
    }
    n.createdAt = QDateTime::currentDateTimeUtc();
    // Newest first in the state, with a copy kept for the announcement.
    state.notifications.insert(state.notifications.begin(), n);
    newNotifications.push_back(n);
}

} // namespace qm::demo
