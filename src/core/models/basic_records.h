#pragma once

// The small records that the others hold: a card's labels, users (the signed-in
// user, assignees, members) and the rule of a card's column. Plain values.

#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

// The rule of a card's current column as shown on the card.
struct ColumnRule {
    QString label = {};                 // "label", any as text
    std::optional<QString> value = {};  // "value", any as text, blank as none

    static ColumnRule fromJson(const boost::json::object& map);
    bool operator==(const ColumnRule&) const = default;
};

struct Label {
    QString id = {};     // record id ("id", else "_id"/"$oid"; empty when neither)
    QString name = {};   // required
    QString color = {};  // required, "#RRGGBB"

    static Label fromJson(const boost::json::object& map);
    boost::json::object toJson() const;  // {"name", "color"}
    bool operator==(const Label&) const = default;
};

struct User {
    QString id = {};
    QString name = {};
    QString email = {};
    std::optional<QString> role = {};

    static User fromJson(const boost::json::object& map);
    boost::json::object toJson() const;  // {"name", "email"}
    bool operator==(const User&) const = default;
};

} // namespace qm
