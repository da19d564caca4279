// The boards of the workspace: list, one board with its columns and cards,
// create, update, delete and duplicate.
#include "endpoints.h"

namespace qm::demo {

namespace {

bool visible(Context& ctx, const BoardRec& b)
{
    // Both tests must hold: the board belongs to the request's workspace, and the user's role on
    // it is not empty. An empty role hides the board from the list instead of raising an error.
    return b.workspaceId == ctx.workspace->id && !ctx.role(b).isEmpty();
}

HttpResponse list(Context& ctx)
{
    json::array out;
    for (const auto& b : ctx.state.boards)
        if (visible(ctx, b))
            out.push_back(boardJson(ctx.state, b, ctx.user->id, ctx.signer, false));
    return HttpResponse::json(200, out);
}

HttpResponse show(Context& ctx)
{
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    return HttpResponse::json(200, boardJson(ctx.state, b, ctx.user->id, ctx.signer, true));
}

// Folds blank text into "no value", so "   " comes back as nullopt. Text with content is returned
// as it came, outer spaces included, unlike requireName, which trims.
std::optional<QString> blankAsNone(std::optional<QString> text)
{
    if (text && text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

void checkColor(const std::optional<QString>& color)
{
    // No colour passes. Callers run blankAsNone first, so an empty string clears the colour
    // instead of failing here with 422.
    if (color && !isHexColor(*color))
        throw errorsAnswer(422, {QStringLiteral("Color must be a hex colour such as #0079BF")});
}

QString requireName(const json::object& o)
{
    const QString name = requireString(o, "name").trimmed();
    if (name.isEmpty())
        throw errorsAnswer(422, {QStringLiteral("Name can't be blank")});
    return name;
}

// Input is checked before an id is drawn or state is touched, so a 422 leaves no half-made board
// behind.
HttpResponse create(Context& ctx)
{
    const json::object& o = requireObject(ctx.body(), "board");
    BoardRec b;
    b.name = requireName(o);
    b.description = blankAsNone(optionalString(o, "description"));
    b.color = blankAsNone(optionalString(o, "color"));
    checkColor(b.color);
    b.enableVexaProjects = optionalBool(o, "enable_vexa_projects").value_or(false);
    b.id = ctx.state.newId(QStringLiteral("b"));
    b.workspaceId = ctx.workspace->id;
    b.createdAt = b.updatedAt = QDateTime::currentDateTimeUtc();
    // The creator joins as admin in the same step, so the board has a member who can pass an admin
    // check from the start.
    b.memberships.push_back(MembershipRec{ctx.state.newId(QStringLiteral("m")), ctx.user->id, QStringLiteral("admin"), false});
    ctx.state.boards.push_back(b);
    // A new board starts with the usual three columns.
    const QStringList names{QStringLiteral("To do"), QStringLiteral("Doing"), QStringLiteral("Done")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        ColumnRec c;
        c.id = ctx.state.newId(QStringLiteral("c"));
        c.boardId = b.id;
        c.name = names[i];
        c.position = i;
        // Only the last column is marked as closure: with three names, i == 2, "Done". Positions
        // run 0, 1, 2.
        c.closure = i == names.size() - 1;
        ctx.state.columns.push_back(c);
    }
    // push_back stored a copy of b, so the answer is built from the stored record, looked up by
    // id.
    return HttpResponse::json(201, boardJson(ctx.state, *ctx.state.board(b.id), ctx.user->id, ctx.signer, true));
}

HttpResponse update(Context& ctx)
{
    BoardRec& b = ctx.adminBoard(ctx.param(QStringLiteral("id")));
    const json::object& o = requireObject(ctx.body(), "board");
    // Changes gather in a copy, so a 422 from a later field cannot leave the stored board partly
    // updated.
    BoardRec next = b;
    // An absent key keeps the old value. For description and color, a key sent with blank text
    // clears the field.
    if (has(o, "name"))
        next.name = requireName(o);
    if (has(o, "description"))
        next.description = blankAsNone(optionalString(o, "description"));
    if (has(o, "color")) {
        next.color = blankAsNone(optionalString(o, "color"));
        checkColor(next.color);
    }
    // The test is on the optional, not on the bool inside it, so an explicit false is stored and
    // only a missing value is skipped.
    if (const auto v = optionalBool(o, "enable_vexa_projects"))
        next.enableVexaProjects = *v;
    if (const auto v = optionalBool(o, "capture_group_chats"))
        next.captureGroupChats = *v;
    if (const auto type = optionalString(o, "board_type")) {
        static const QStringList types{QStringLiteral("none"), QStringLiteral("lead_generation"), QStringLiteral("support")};
        if (!types.contains(*type))
            throw errorsAnswer(422, {QStringLiteral("Board type is not valid")});
        next.boardType = *type;
    }
    next.updatedAt = QDateTime::currentDateTimeUtc();
    // b refers to the stored record, so this assignment commits all fields at once. It comes
    // before boardChanged, which then runs against the new state.
    b = next;
    ctx.boardChanged(b.id);
    return HttpResponse::json(200, boardJson(ctx.state, b, ctx.user->id, ctx.signer, false));
}

HttpResponse remove(Context& ctx)
{
    // The id is copied out because the erasures below move or destroy the record that adminBoard
    // returned.
    const QString id = ctx.adminBoard(ctx.param(QStringLiteral("id"))).id;
    // Cards and columns hold the board's id, so they go along with it; otherwise they would stay
    // behind pointing at no board.
    std::erase_if(ctx.state.cards, [&](const CardRec& c) { return c.boardId == id; });
    std::erase_if(ctx.state.columns, [&](const ColumnRec& c) { return c.boardId == id; });
    std::erase_if(ctx.state.boards, [&](const BoardRec& b) { return b.id == id; });
    ctx.boardChanged(id);
    return HttpResponse::noContent();
}

// A new board with the structure of another: its columns and their settings, the
// card properties and the chosen labels; no cards, members or lines. The user
// becomes its admin.
HttpResponse duplicate(Context& ctx)
{
    // Taken by value, so the source stays intact while the state's lists grow.
    const BoardRec source = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    const json::object& o = requireObject(ctx.body(), "duplicate");
    const QString name = requireName(o);
    const QStringList labelIds = optionalStringList(o, "label_ids").value_or(QStringList());

    // Starting from a full copy means that any BoardRec field not reset below carries over,
    // including fields added later.
    BoardRec b = source;
    b.id = ctx.state.newId(QStringLiteral("b"));
    b.name = name;
    b.labels.clear();
    // Chosen labels get fresh ids but keep name and colour. Ids that match no source label are
    // ignored, and without label_ids no label is copied.
    for (const auto& l : source.labels)
        if (labelIds.contains(l.id))
            b.labels.push_back(LabelRec{ctx.state.newId(QStringLiteral("l")), l.name, l.color});
    b.memberships = {MembershipRec{ctx.state.newId(QStringLiteral("m")), ctx.user->id, QStringLiteral("admin"), false}};
    b.whatsappLinks.clear();
    b.rotation = RotationRec{};
    b.createdAt = b.updatedAt = QDateTime::currentDateTimeUtc();
    // The loop walks pointers to existing columns, so the copies wait here and state.columns grows
    // only after it ends; growing a vector can move its elements.
    std::vector<ColumnRec> copies;
    for (const ColumnRec* c : ctx.state.boardColumns(source.id)) {
        ColumnRec copy = *c;
        copy.id = ctx.state.newId(QStringLiteral("c"));
        copy.boardId = b.id;
        copies.push_back(copy);
    }
    ctx.state.columns.insert(ctx.state.columns.end(), copies.begin(), copies.end());
    ctx.state.boards.push_back(b);
    return HttpResponse::json(201, boardJson(ctx.state, *ctx.state.board(b.id), ctx.user->id, ctx.signer, false));
}

} // namespace

// All routes share the same access level; finer rights are checked in the handlers, through
// adminBoard for update and remove and editableBoard for duplicate.
void addBoardEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/boards.json"), Access::Workspace, list);
    router.add(QStringLiteral("POST"), QStringLiteral("/boards.json"), Access::Workspace, create);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id.json"), Access::Workspace, show);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/boards/:id.json"), Access::Workspace, update);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/boards/:id.json"), Access::Workspace, remove);
    router.add(QStringLiteral("POST"), QStringLiteral("/boards/:id/duplicate.json"), Access::Workspace, duplicate);
}

} // namespace qm::demo
