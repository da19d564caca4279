/*
 * Reads a board's rotation settings with their members and candidates, and answers whether the
 * rotation can take effect. RotationConfig::fromJson parses both lists through the record types
 * above it.
 */
#include "core/models/rotation_records.h"

#include "core/models/json_reader.h"

#include <algorithm>

namespace qm {

RotationMember RotationMember::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "RotationMember");
    RotationMember m;
    m.id = r.anyAsText("id");
    m.name = r.textOrNone("name");
    m.email = r.textOrNone("email");
    m.position = r.lenientInteger("position");
    const auto* active = r.value("active");
    // A value of another type, such as 0 or "false", leaves the member active and so still counts
    // for isArmed().
    m.active = active && active->is_bool() ? active->get_bool() : true;
    m.assignedCount = r.lenientInteger("assigned_count");
    return m;
}

RotationCandidate RotationCandidate::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "RotationCandidate");
    return {r.anyAsText("id"), r.textOrNone("name"), r.textOrNone("email")};
}

// An empty name falls through to the email, but a name made of spaces is kept.
QString RotationCandidate::displayName() const
{
    if (name && !name->isEmpty())
        return *name;
    if (email && !email->isEmpty())
        return *email;
    return QStringLiteral("Sin nombre");
}

RotationConfig RotationConfig::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "RotationConfig");
    RotationConfig c;
    c.enabled = r.flag("enabled");
    c.strategy = r.anyAsText("strategy", c.strategy);
    // Read only when present, so the one-element default from the header survives a missing key.
    if (r.value("strategies"))
        c.strategies = r.textList("strategies");
    c.pool = r.filteredRecordList<RotationMember>("pool");
    c.candidates = r.filteredRecordList<RotationCandidate>("candidates");
    return c;
}

bool RotationConfig::isArmed() const
{
    // An empty pool gives false, even when the rotation is enabled.
    return enabled && std::any_of(pool.begin(), pool.end(), [](const RotationMember& m) { return m.active; });
}

} // namespace qm
