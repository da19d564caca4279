// A board's labels.
#include "endpoints.h"

namespace qm::demo {

namespace {

// The name is tested before the colour, so a body with both wrong gets only the name error. Both
// are trimmed first, so a name of blanks counts as empty. The id stays unset here.
LabelRec readLabel(const json::object& body)
{
    const json::object& o = requireObject(body, "label");
    LabelRec l;
    l.name = requireString(o, "name").trimmed();
    l.color = requireString(o, "color").trimmed();
    if (l.name.isEmpty())
        throw errorsAnswer(422, {QStringLiteral("Name can't be blank")});
    if (!isHexColor(l.color))
        throw errorsAnswer(422, {QStringLiteral("Color must be a hex colour such as #61BD4F")});
    return l;
}

LabelRec& label(BoardRec& b, const QString& id)
{
    for (auto& l : b.labels)
        if (l.id == id)
            return l;
    throw notFound();
}

HttpResponse list(Context& ctx)
{
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    json::array out;
    for (const auto& l : b.labels)
        out.push_back(labelJson(l));
    return HttpResponse::json(200, out);
}

HttpResponse create(Context& ctx)
{
    BoardRec& b = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    LabelRec l = readLabel(ctx.body());
    // The id is drawn only after the body has passed, so a rejected body uses none up.
    l.id = ctx.state.newId(QStringLiteral("l"));
    b.labels.push_back(l);
    ctx.boardChanged(b.id);
    return HttpResponse::json(201, labelJson(l));
}

HttpResponse update(Context& ctx)
{
    BoardRec& b = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    LabelRec& l = label(b, ctx.param(QStringLiteral("label")));
    // The whole body is read and checked before the stored label changes, so a bad colour can't
    // leave a new name behind. The id stays, and so cards keep their label.
    const LabelRec next = readLabel(ctx.body());
    l.name = next.name;
    l.color = next.color;
    ctx.boardChanged(b.id);
    return HttpResponse::json(200, labelJson(l));
}

HttpResponse remove(Context& ctx)
{
    BoardRec& b = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    // A copy, not a reference: the erase below destroys the label that owns this text, and the
    // cards still need it afterwards.
    const QString id = label(b, ctx.param(QStringLiteral("label"))).id;
    std::erase_if(b.labels, [&](const LabelRec& l) { return l.id == id; });
    // Cards refer to labels by id, so the id must leave the cards of this board too.
    for (auto& c : ctx.state.cards)
        if (c.boardId == b.id)
            c.labelIds.removeAll(id);
    ctx.boardChanged(b.id);
    return HttpResponse::noContent();
}

} // namespace

void addLabelEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/labels.json"), Access::Workspace, list);
    router.add(QStringLiteral("POST"), QStringLiteral("/boards/:id/labels.json"), Access::Workspace, create);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/boards/:id/labels/:label.json"), Access::Workspace, update);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/boards/:id/labels/:label.json"), Access::Workspace, remove);
}

} // namespace qm::demo
