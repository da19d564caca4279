/*
 * Turns one map of the archived-columns answer into a plain record, field by field, through a
 * reader that is given the record's name.
 */
#include "core/models/archived_column.h"

#include "core/models/json_reader.h"

namespace qm {

ArchivedColumn ArchivedColumn::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ArchivedColumn");
    ArchivedColumn c;
    c.id = r.requiredText("id");
    c.name = r.textOrNone("name").value_or(QStringLiteral("Sin nombre"));
    c.archivedAt = r.lenientDate("archived_at");
    r.integerOrNone("position");  // checked, not kept
    return c;
}

} // namespace qm
