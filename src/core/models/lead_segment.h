#pragma once

// One lead segment of a board as its read-only list shows it: an audience by
// which the server routes the board's new leads.

#include <QString>

#include <boost/json/object.hpp>

namespace qm {

struct LeadSegmentInfo {
    QString name = {};
    bool enabled = false;
    qint64 position = 0;   // the segment's priority
    qint64 cardCount = 0;
    qint64 ruleCount = 0;  // only the number of "rules" is used

    // Strict: a field of the wrong type fails the parse ("id" and "key" are
    // read and dropped, "key" must be a text when present).
    static LeadSegmentInfo fromJson(const boost::json::object& map);
    // "desactivado · 3 tarjetas · 1 regla · prioridad 2".
    QString subtitle() const;
};

} // namespace qm
