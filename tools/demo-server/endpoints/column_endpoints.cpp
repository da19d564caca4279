// A board's columns: create, update, archive and restore, delete, reorder, and
// the list of archived columns.
#include "endpoints.h"

#include <algorithm>

namespace qm::demo {

namespace {

// Resolves the column within the given board, so callers fetch the board first and its rights are
// checked before the column is looked up.
ColumnRec& boardColumn(Context& ctx, BoardRec& b)
{
    ColumnRec& c = ctx.column(b, ctx.param(QStringLiteral("column")));
    return c;
}

HttpResponse create(Context& ctx)
{
    BoardRec& b = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    const json::object& o = requireObject(ctx.body(), "column");
    const QString name = requireString(o, "name").trimmed();
    if (name.isEmpty())
        throw errorsAnswer(422, {QStringLiteral("Name can't be blank")});
    ColumnRec c;
    c.id = ctx.state.newId(QStringLiteral("c"));
    c.boardId = b.id;
    c.name = name;
    c.closure = optionalBool(o, "closure").value_or(false);
    // Counted before the new column is added, which puts it last: with three columns, numbered
    // from 0, it gets position 3.
    c.position = qint64(ctx.state.boardColumns(b.id).size());
    ctx.state.columns.push_back(c);
    ctx.boardChanged(b.id);
    return HttpResponse::json(201, columnJson(ctx.state, c, false));
}

// Partial update: only fields present in the request change. All edits go to a copy, so a refusal
// halfway, say for a bad colour after a valid name, leaves the stored column as it was.
HttpResponse update(Context& ctx)
{
    BoardRec& b = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    ColumnRec& c = boardColumn(ctx, b);
    const json::object& o = requireObject(ctx.body(), "column");
    ColumnRec next = c;
    if (has(o, "name")) {
        next.name = requireString(o, "name").trimmed();
        if (next.name.isEmpty())
            throw errorsAnswer(422, {QStringLiteral("Name can't be blank")});
    }
    if (const auto closure = optionalBool(o, "closure"))
        next.closure = *closure;
    // An absent key keeps the current requirement and an empty one removes it. Any other key must
    // exist among the board's card properties.
    if (has(o, "required_property_key")) {
        const auto key = optionalString(o, "required_property_key");
        if (key && !key->isEmpty()) {
            const bool known = std::any_of(b.cardProperties.begin(), b.cardProperties.end(),
                                           [&](const CardPropertyRec& p) { return p.key == *key; });
            if (!known)
                throw errorsAnswer(422, {QStringLiteral("Unknown card property")});
            next.requiredPropertyKey = key;
        } else {
            next.requiredPropertyKey.reset();
        }
    }
    if (has(o, "background_color")) {
        const QString color = optionalString(o, "background_color").value_or(QString()).trimmed();
        // An empty colour passes the check and clears the background.
        if (!color.isEmpty() && !isHexColor(color))
            throw errorsAnswer(422, {QStringLiteral("Background colour must be a hex colour")});
        next.backgroundColor = color;
    }
    applyStageLimit(ctx, b, o, next);
    // The only write to the stored column; anything that can refuse the request must stay above
    // it.
    c = next;
    ctx.boardChanged(b.id);
    return HttpResponse::json(200, columnJson(ctx.state, c, false));
}

HttpResponse remove(Context& ctx)
{
    BoardRec& b = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    // The id is copied, not referenced, because the column it comes from is destroyed by the
    // second erase.
    const QString id = boardColumn(ctx, b).id;
    // The column's cards are deleted with it, archived ones included, so no card is left pointing
    // to a column that is gone.
    std::erase_if(ctx.state.cards, [&](const CardRec& c) { return c.columnId == id; });
    std::erase_if(ctx.state.columns, [&](const ColumnRec& c) { return c.id == id; });
    ctx.state.renumberColumns(b.id);
    ctx.boardChanged(b.id);
    return HttpResponse::noContent();
}

// Hides the column without touching its cards, so unarchive brings it back with them. The
// remaining columns are renumbered.
HttpResponse archive(Context& ctx)
{
    BoardRec& b = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    ColumnRec& c = boardColumn(ctx, b);
    if (c.archived)
        throw unprocessable(QStringLiteral("The column is already archived"));
    c.archived = true;
    c.archivedAt = QDateTime::currentDateTimeUtc();
    ctx.state.renumberColumns(b.id);
    ctx.boardChanged(b.id);
    return HttpResponse::json(200, archivedColumnJson(c));
}

HttpResponse unarchive(Context& ctx)
{
    BoardRec& b = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    ColumnRec& c = boardColumn(ctx, b);
    if (!c.archived)
        throw unprocessable(QStringLiteral("The column is not archived"));
    // The column returns at the end of the board, not at its old place. The count is taken before
    // the archived flag is cleared.
    c.position = qint64(ctx.state.boardColumns(b.id).size());
    c.archived = false;
    c.archivedAt.reset();
    ctx.boardChanged(b.id);
    return HttpResponse::json(200, columnJson(ctx.state, c, false));
}

HttpResponse move(Context& ctx)
{
    BoardRec& b = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    ColumnRec& moving = boardColumn(ctx, b);
    if (moving.archived)
        throw unprocessable(QStringLiteral("The column is archived"));
    const qint64 wanted = requireInt(ctx.body(), "position");
    auto columns = ctx.state.boardColumns(b.id);
    // The column is taken out first, so the wanted position refers to the list without it. In A,
    // B, C, D, moving A to 2 gives B, C, A, D.
    std::erase(columns, &moving);
    // Out-of-range positions are pulled in instead of refused: with three other columns, 99
    // becomes 3 and -5 becomes 0.
    const auto at = std::clamp<qint64>(wanted, 0, qint64(columns.size()));
    columns.insert(columns.begin() + at, &moving);
    // The list holds pointers to the stored columns, so this renumbers them in place from 0
    // without gaps.
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i]->position = qint64(i);
    ctx.boardChanged(b.id);
    return HttpResponse::json(200, columnJson(ctx.state, moving, false));
}

// Reading needs no edit rights, hence ctx.board here where the other handlers use editableBoard.
HttpResponse archived(Context& ctx)
{
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    json::array out;
    for (const auto& c : ctx.state.columns)
        if (c.boardId == b.id && c.archived)
            out.push_back(archivedColumnJson(c));
    return HttpResponse::json(200, out);
}

} // namespace

// The handlers depend on the names ":id" for the board and ":column" for the column; renaming
// either in a route breaks their ctx.param lookups.
void addColumnEndpoints(Router& router)
{
    const QString one = QStringLiteral("/boards/:id/columns/:column");
    router.add(QStringLiteral("POST"), QStringLiteral("/boards/:id/columns.json"), Access::Workspace, create);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/boards/:id/columns/:column.json"), Access::Workspace, update);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/boards/:id/columns/:column.json"), Access::Workspace, remove);
    router.add(QStringLiteral("PATCH"), one + QStringLiteral("/archive.json"), Access::Workspace, archive);
    router.add(QStringLiteral("PATCH"), one + QStringLiteral("/unarchive.json"), Access::Workspace, unarchive);
    router.add(QStringLiteral("PATCH"), one + QStringLiteral("/move"), Access::Workspace, move);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/archived_columns.json"), Access::Workspace, archived);
}

} // namespace qm::demo
