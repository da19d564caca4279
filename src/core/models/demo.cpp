/*
 * Reads a booked demo from JSON, with its host and card labels taken from nested objects by two
 * helpers of its own. Those helpers convert values to text instead of requiring text, and fill
 * gaps with substitutes.
 */
#include "core/models/demo.h"

#include "core/models/json_reader.h"

namespace qm {

User Demo::personFromJson(const boost::json::object& map)
{
    const JsonReader r(map, "Demo.host");
    User u;
    u.id = r.anyAsText("id");
    u.email = r.anyAsText("email");
    const QString name = r.anyAsText("name");
    // A host without a name is shown by email; when both are empty, the name stays empty.
    u.name = name.isEmpty() ? u.email : name;
    return u;
}

Label Demo::labelFromJson(const boost::json::object& map)
{
    const JsonReader r(map, "Demo.card_labels");
    return {r.anyAsText("id"), r.anyAsText("name"), r.anyAsText("color", QStringLiteral("#888888"))};
}

Demo Demo::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "Demo");
    Demo d;
    d.id = r.anyAsText("id");
    d.title = r.textOrNone("title");
    d.startAt = r.lenientLocalDate("start_at");
    d.startLabel = r.textOrNone("start_label");
    d.durationMinutes = r.wholeOrNone("duration_minutes");
    d.status = r.text("status", d.status);
    d.source = r.textOrNone("source");
    d.meetLink = r.textOrNone("meet_link");
    d.htmlLink = r.textOrNone("html_link");
    // When "host" is not a map, the member stays unset rather than becoming an empty User.
    if (const auto* host = r.mapIfMap("host"))
        d.host = personFromJson(*host);
    d.boardId = r.anyAsTextOrNone("board_id");
    d.cardId = r.anyAsTextOrNone("card_id");
    d.cardTitle = r.textOrNone("card_title");
    d.cardColumn = r.textOrNone("card_column");
    // Anything but an array leaves the list empty, and unusable items are skipped one by one:
    // [{"name": "VIP"}, 5, {"name": null}] yields one label. An empty name is not null, so that
    // item is kept.
    if (const auto* v = r.value("card_labels"); v && v->is_array()) {
        for (const auto& item : v->get_array()) {
            const auto* o = item.if_object();
            if (!o)
                continue;
            if (const auto* n = o->if_contains("name"); n && !n->is_null())
                d.cardLabels.append(labelFromJson(*o));
        }
    }
    d.canCancel = r.trueOnly("can_cancel");
    (void)r.textOrNone("notes");
    return d;
}

} // namespace qm
