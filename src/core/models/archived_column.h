#pragma once

// One archived column of a board, as the archived-columns answer lists it.

#include <QDateTime>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

struct ArchivedColumn {
    QString id = {};                       // required
    QString name = {};                     // "Sin nombre" when absent or none
    std::optional<QDateTime> archivedAt;   // none when absent or not a date

    // "position" may stand in the map; it must be an integer and is not kept.
    static ArchivedColumn fromJson(const boost::json::object& map);
};

} // namespace qm
