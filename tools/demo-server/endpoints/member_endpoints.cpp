// A board's members, its lead rotation and its lead segments.
#include "endpoints.h"

#include <algorithm>

namespace qm::demo {

namespace {

// Answers requests about a board's memberships, lead rotation and lead segments by working on the
// board record in the shared state and sending back JSON built from it. Reads reach the board
// through ctx.board and writes through ctx.adminBoard. The handlers check the whole body before
// they change a record, so a refused request leaves the board as it was, and failures are thrown
// as answers, not returned. The rotation pool depends on the memberships: a user has to be a
// member of the board at the moment of joining it.
const QStringList kRoles{QStringLiteral("viewer"), QStringLiteral("editor"), QStringLiteral("admin")};

// The comparison is case-sensitive, so "Admin" is refused with the same 422 as an unknown role.
QString requireRole(const json::object& o)
{
    const QString role = requireString(o, "role");
    if (!kRoles.contains(role))
        throw unprocessable(QStringLiteral("Role must be viewer, editor or admin"));
    return role;
}

// "qa_member" comes as the text "1" or "0" (a truth value is accepted as well).
bool qaFlag(const json::object& o)
{
    // A missing field and an explicit null both count as "not a QA member".
    const auto* v = o.if_contains("qa_member");
    if (!v || v->is_null())
        return false;
    if (v->is_bool())
        return v->get_bool();
    // Other text, such as "true" or "yes", and a bare number 1 fall through to the 422 below, so a
    // mistyped flag is never silently read as false.
    if (v->is_string() && (v->get_string() == "1" || v->get_string() == "0"))
        return v->get_string() == "1";
    throw unprocessable(QStringLiteral("\"qa_member\" must be \"1\" or \"0\""));
}

// The reference points into the board's vector, so it holds only until a membership is added or
// erased. An unknown id throws instead of returning.
MembershipRec& membership(BoardRec& b, const QString& id)
{
    for (auto& m : b.memberships)
        if (m.id == id)
            return m;
    throw notFound();
}

HttpResponse members(Context& ctx)
{
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    json::array out;
    for (const auto& m : b.memberships)
        out.push_back(membershipJson(ctx.state, m));
    return HttpResponse::json(200, out);
}

HttpResponse addMember(Context& ctx)
{
    BoardRec& b = ctx.adminBoard(ctx.param(QStringLiteral("id")));
    const json::object& o = ctx.body();
    const QString email = requireString(o, "email").trimmed();
    const QString role = requireRole(o);
    const bool qa = qaFlag(o);
    const UserRec* u = ctx.state.userByEmail(email);
    // An account that exists but has no role in this workspace gets the same answer as an unknown
    // email.
    if (!u || ctx.state.workspaceRole(*ctx.workspace, u->id).isEmpty())
        throw unprocessable(QStringLiteral("No user with that email in this workspace"));
    // Keeps one membership per user on a board; the rotation finds members by user id, not by
    // membership id.
    for (const auto& m : b.memberships)
        if (m.userId == u->id)
            throw unprocessable(QStringLiteral("That user is already a member"));
    MembershipRec m{ctx.state.newId(QStringLiteral("m")), u->id, role, qa};
    // The vector takes a copy, which leaves m usable for the answer below.
    b.memberships.push_back(m);
    ctx.boardChanged(b.id);
    return HttpResponse::json(201, membershipJson(ctx.state, m));
}

HttpResponse removeMember(Context& ctx)
{
    BoardRec& b = ctx.adminBoard(ctx.param(QStringLiteral("id")));
    const QString id = requireId(ctx.body(), "membership_id");
    // Called only for its exception: erase_if would quietly remove nothing for an unknown id, and
    // the caller would get a 204 in place of a 404.
    membership(b, id);
    std::erase_if(b.memberships, [&](const MembershipRec& m) { return m.id == id; });
    ctx.boardChanged(b.id);
    return HttpResponse::noContent();
}

HttpResponse updateMember(Context& ctx)
{
    BoardRec& b = ctx.adminBoard(ctx.param(QStringLiteral("id")));
    const json::object& o = ctx.body();
    const QString id = requireId(o, "membership_id");
    const QString role = requireRole(o);
    // An update replaces both values. A body with a role but no "qa_member" therefore switches the
    // flag off, since qaFlag reads the missing field as false.
    const bool qa = qaFlag(o);
    MembershipRec& m = membership(b, id);
    m.role = role;
    m.qaMember = qa;
    ctx.boardChanged(b.id);
    return HttpResponse::json(200, membershipJson(ctx.state, m));
}

HttpResponse rotation(Context& ctx)
{
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    return HttpResponse::json(200, rotationJson(ctx.state, b));
}

HttpResponse updateRotation(Context& ctx)
{
    BoardRec& b = ctx.adminBoard(ctx.param(QStringLiteral("id")));
    const json::object& o = ctx.body();
    const auto enabled = optionalBool(o, "rotation_enabled");
    const auto strategy = optionalString(o, "rotation_strategy");
    // Checked before either field is stored: a request with "rotation_enabled" true and an unknown
    // strategy changes nothing. A field left out keeps its present value.
    if (strategy && *strategy != QLatin1String("round_robin") && *strategy != QLatin1String("least_assigned"))
        throw unprocessable(QStringLiteral("Unknown strategy"));
    if (enabled)
        b.rotation.enabled = *enabled;
    if (strategy)
        b.rotation.strategy = *strategy;
    return HttpResponse::json(200, rotationJson(ctx.state, b));
}

HttpResponse addRotationMember(Context& ctx)
{
    BoardRec& b = ctx.adminBoard(ctx.param(QStringLiteral("id")));
    const QString userId = requireId(ctx.body(), "user_id");
    const bool member = std::any_of(b.memberships.begin(), b.memberships.end(),
                                    [&](const MembershipRec& m) { return m.userId == userId; });
    if (!member)
        throw unprocessable(QStringLiteral("That user is not a member of the board"));
    // A user holds at most one place in the pool, whether that place is active or not.
    for (const auto& p : b.rotation.pool)
        if (p.userId == userId)
            throw unprocessable(QStringLiteral("That user is already in the rotation"));
    // The newcomer goes to the end of the pool. The entry gets an id of its own, which the update
    // and remove routes expect in place of the user id.
    b.rotation.pool.push_back(RotationMemberRec{ctx.state.newId(QStringLiteral("r")), userId, true, 0});
    return HttpResponse::json(201, rotationJson(ctx.state, b));
}

// Returns an iterator, not a reference, because one caller erases with it and the other needs its
// index. It stops being valid once the pool grows or shrinks.
std::vector<RotationMemberRec>::iterator poolMember(BoardRec& b, const QString& id)
{
    auto it = std::find_if(b.rotation.pool.begin(), b.rotation.pool.end(), [&](const auto& m) { return m.id == id; });
    if (it == b.rotation.pool.end())
        throw notFound();
    return it;
}

HttpResponse removeRotationMember(Context& ctx)
{
    BoardRec& b = ctx.adminBoard(ctx.param(QStringLiteral("id")));
    // poolMember throws on an unknown id, so erase never receives the end iterator.
    b.rotation.pool.erase(poolMember(b, ctx.param(QStringLiteral("member"))));
    return HttpResponse::json(200, rotationJson(ctx.state, b));
}

HttpResponse updateRotationMember(Context& ctx)
{
    BoardRec& b = ctx.adminBoard(ctx.param(QStringLiteral("id")));
    auto it = poolMember(b, ctx.param(QStringLiteral("member")));
    const json::object& o = ctx.body();
    const auto active = optionalBool(o, "active");
    const auto direction = optionalString(o, "direction");
    // Both fields may come together, but an empty request is an error and not a silent success.
    if (!active && !direction)
        throw unprocessable(QStringLiteral("Give \"active\" or \"direction\""));
    if (direction && *direction != QLatin1String("up") && *direction != QLatin1String("down"))
        throw unprocessable(QStringLiteral("\"direction\" must be \"up\" or \"down\""));
    // Has to come before the move: the iterator marks a position, and after a swap it would point
    // at the neighbour.
    if (active)
        it->active = *active;
    if (direction) {
        auto& pool = b.rotation.pool;
        const auto index = it - pool.begin();
        // The order of the pool is the order of the rotation entries, and a move swaps two
        // neighbours. With A, B, C, "down" on B has index 1, and 2 < 3, so the result is A, C, B.
        // "up" on the first or "down" on the last changes nothing and still answers 200.
        if (*direction == QLatin1String("up") && index > 0)
            std::swap(pool[size_t(index)], pool[size_t(index - 1)]);
        else if (*direction == QLatin1String("down") && size_t(index + 1) < pool.size())
            std::swap(pool[size_t(index)], pool[size_t(index + 1)]);
    }
    return HttpResponse::json(200, rotationJson(ctx.state, b));
}

} // namespace

// A board routes leads by audience when one of its properties drives the
// segment: one segment per option of that property, counting the cards that
// hold it, in the option's order; the last is switched off, so both states show.
HttpResponse leadSegments(Context& ctx)
{
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    json::array segments;
    for (const CardPropertyRec& p : b.cardProperties) {
        if (!p.drivesSegment)
            continue;
        for (qsizetype i = 0; i < p.options.size(); ++i) {
            const QString& key = p.options[i];
            qint64 cards = 0;
            // Archived cards are left out of the count, and a card without the property matches no
            // option.
            for (const CardRec& c : ctx.state.cards)
                if (c.boardId == b.id && !c.archived) {
                    const auto held = c.properties.find(p.key);
                    cards += held != c.properties.end() && held->second == key ? 1 : 0;
                }
            json::array rules{json::object{{"field", js(p.key)}, {"op", "eq"}, {"value", js(key)}}};
            if (i == 0)
                rules.push_back(json::object{{"field", "source"}, {"op", "eq"}, {"value", "whatsapp"}});
            // Ids and positions follow the option's index, so reordering the options renumbers the
            // segments. With three options the positions are 1, 2, 3 and enabled is true, true,
            // false; a single option gives one segment that is off.
            segments.push_back(json::object{{"id", 900 + i},
                                            {"key", js(key)},
                                            {"name", js(key.left(1).toUpper() + key.mid(1))},
                                            {"enabled", i + 1 < p.options.size()},
                                            {"position", i + 1},
                                            {"card_count", cards},
                                            {"rules", std::move(rules)}});
        }
        // Only the first property that drives segments counts, even when it has no options. With
        // no such property the answer is an empty list.
        break;
    }
    return HttpResponse::json(200, json::object{{"segments", std::move(segments)}});
}

void addMemberEndpoints(Router& router)
{
    // Access::Workspace is the same for reads and writes here; the stricter admin demand is made
    // inside each writing handler. The names after the colons must match those the handlers pass
    // to ctx.param.
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/lead_segments.json"), Access::Workspace, leadSegments);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/members.json"), Access::Workspace, members);
    router.add(QStringLiteral("POST"), QStringLiteral("/boards/:id/add_member.json"), Access::Workspace, addMember);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/boards/:id/remove_member.json"), Access::Workspace, removeMember);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/boards/:id/update_member.json"), Access::Workspace, updateMember);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/rotation.json"), Access::Workspace, rotation);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/boards/:id/rotation.json"), Access::Workspace, updateRotation);
    router.add(QStringLiteral("POST"), QStringLiteral("/boards/:id/rotation_members.json"), Access::Workspace, addRotationMember);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/boards/:id/rotation_members/:member.json"), Access::Workspace,
               removeRotationMember);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/boards/:id/rotation_members/:member.json"), Access::Workspace,
               updateRotationMember);
}

} // namespace qm::demo
