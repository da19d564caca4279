/*
 * Reads the records that describe a board's rules, card properties, data groups and members, and
 * writes a membership's role and QA flag back. Apart from the parsing, it decides whether a
 * property is shown on a card.
 */
#include "core/models/board_records.h"

#include "core/models/json_reader.h"
#include "core/models/json_writer.h"

namespace qm {

MoveRequirement MoveRequirement::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "MoveRequirement");
    MoveRequirement m;
    m.label = r.anyAsText("label");
    m.options = r.textList("options");
    m.freeText = r.notFalse("free_text");
    m.columnName = r.anyAsText("column_name");
    return m;
}

CardProperty CardProperty::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "CardProperty");
    CardProperty p;
    p.key = r.anyAsText("key");
    p.label = r.anyAsText("label");
    p.kind = r.anyAsText("kind", p.kind);
    p.options = r.textList("options");
    // Drops the empty texts; a null QString compares equal to "", so both kinds go, while a text
    // of spaces stays.
    p.options.removeAll(QString());
    p.position = r.lenientInteger("position");
    p.group = r.anyAsTextOrNoneBlankAsNone("group");
    p.segmentKeys = r.textList("segment_keys");
    p.onlyInSale = r.trueOnly("only_in_sale");
    p.mandatory = r.trueOnly("mandatory");
    p.drivesSegment = r.trueOnly("drives_segment");
    return p;
}

// The order of the tests matters: a value shows the property whatever the other limits say, and
// the sale limit comes before the segments. For example, an empty sale-only property stays hidden
// outside a sale even if its segment matches.
bool CardProperty::visibleFor(bool hasValue, bool inSale, const std::optional<QString>& segmentKey) const
{
    if (hasValue)
        return true;
    if (onlyInSale && !inSale)
        return false;
    if (segmentKeys.isEmpty())
        return true;
    if (segmentKey)
        return segmentKeys.contains(*segmentKey);
    // The property is tied to segments but the card has none, so it stays hidden.
    return false;
}

ClientDataGroup ClientDataGroup::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ClientDataGroup");
    return {r.anyAsText("name"), r.textList("keys")};
}

BoardMembership BoardMembership::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "BoardMembership");
    BoardMembership m;
    m.id = r.requiredText("id");
    m.role = r.requiredText("role");
    m.qaMember = r.flag("qa_member");
    const auto* user = r.value("user");
    // Both checks rely on fail() not returning, as the code after them dereferences the pointer
    // and takes the value as an object.
    if (!user)
        r.fail("user", "required map missing");
    if (!user->is_object())
        r.fail("user", "expected a map");
    m.user = r.parseItem<User>(user->get_object(), "user", JsonReader::npos);
    return m;
}

boost::json::object BoardMembership::toJson() const
{
    return {{"role", jsonText(role)}, {"qa_member", qaMember}};
}

} // namespace qm
