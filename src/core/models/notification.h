#pragma once

// One entry of the user's notifications.

#include <QDateTime>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

struct Notification {
    QString id = {};
    QString kind = {};                     // what happened
    QString message = {};                  // the text shown
    std::optional<QDateTime> readAt = {};  // none while unread
    std::optional<QString> actorName = {};
    std::optional<QString> notifiableType = {};
    std::optional<QString> notifiableId = {};
    std::optional<QString> cardUrl = {};
    std::optional<QDateTime> createdAt = {};

    static Notification fromJson(const boost::json::object& map);
    boost::json::object toJson() const;    // {"kind", "message"}
    // The part of cardUrl after its last "/" (empty when it ends in "/"); none without cardUrl.
    std::optional<QString> cardId() const;
};

} // namespace qm
