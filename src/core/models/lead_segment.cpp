/*
 * Reads one lead segment from JSON and composes the line of text that sums it up.
 */
#include "core/models/lead_segment.h"

#include "core/models/json_reader.h"

#include <QStringList>

namespace qm {

LeadSegmentInfo LeadSegmentInfo::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "LeadSegmentInfo");
    r.anyAsText("id");
    r.textOrNone("key");
    LeadSegmentInfo s;
    s.name = r.text("name");
    s.enabled = r.flag("enabled");
    s.position = r.integer("position");
    s.cardCount = r.integer("card_count");
    // Without "rules" the count stays 0. For a list only its size is taken and the elements are
    // not looked at.
    if (const auto* rules = r.value("rules")) {
        if (!rules->is_array())
            r.fail("rules", "expected a list");
        s.ruleCount = qint64(rules->get_array().size());
    }
    return s;
}

QString LeadSegmentInfo::subtitle() const
{
    QStringList parts;
    if (!enabled)
        parts << QStringLiteral("desactivado");
    parts << QString::number(cardCount) + QStringLiteral(" tarjetas");
    // Just a count of 1 drops the "s": 0 gives "0 reglas", 1 gives "1 regla".
    parts << QString::number(ruleCount) + QStringLiteral(" regla") + (ruleCount == 1 ? QString() : QStringLiteral("s"));
    parts << QStringLiteral("prioridad ") + QString::number(position);
    return parts.join(QStringLiteral(" · "));
}

} // namespace qm
