/*
 * Reads three small value records from JSON maps and writes two of them, Label and User, back
 * without their ids; a user's role is left out as well.
 */
#include "core/models/basic_records.h"

#include "core/models/json_reader.h"
#include "core/models/json_writer.h"

namespace qm {

ColumnRule ColumnRule::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ColumnRule");
    // A braced list is evaluated left to right and fills the members by position, so the reads
    // must keep the order in which ColumnRule declares its fields.
    return {r.anyAsText("label"), r.anyAsTextOrNoneBlankAsNone("value")};
}

Label Label::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "Label");
    return {r.sharedRecordId(), r.sharedRequiredText("name"), r.sharedRequiredText("color")};
}

boost::json::object Label::toJson() const
{
    return {{"name", jsonText(name)}, {"color", jsonText(color)}};
}

User User::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "User");
    return {r.sharedRequiredText("id"), r.sharedRequiredText("name"), r.sharedRequiredText("email"), r.sharedTextOrNone("role")};
}

boost::json::object User::toJson() const
{
    return {{"name", jsonText(name)}, {"email", jsonText(email)}};
}

} // namespace qm
