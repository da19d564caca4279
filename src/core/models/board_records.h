#pragma once

// The smaller board records: what a column asks for before a card may enter
// it, the board's custom card properties, a group of card property keys, and a
// user's membership of a board (or of a WhatsApp line).

#include "core/models/basic_records.h"

#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

// Read from a column's "requirement" and from a refused card move.
struct MoveRequirement {
    QString label = {};
    QStringList options = {};                   // must be a list or missing
    bool freeText = true;                  // false only for "free_text": false
    QString columnName = {};

    static MoveRequirement fromJson(const boost::json::object& map);
    bool operator==(const MoveRequirement&) const = default;
};

struct CardProperty {
    QString key = {};                           // the property's key in the card's data
    QString label = {};
    QString kind = QStringLiteral("text"); // "select" is a choice list
    QStringList options = {};                   // empty texts removed
    qint64 position = 0;                   // lenient integer
    std::optional<QString> group = {};          // any as text, blank as none
    QStringList segmentKeys = {};               // lead segments for which it is shown
    bool onlyInSale = false;
    bool mandatory = false;
    bool drivesSegment = false;

    static CardProperty fromJson(const boost::json::object& map);
    bool isSelect() const { return kind == QLatin1String("select"); }
    // Whether the card page shows the property: always when the card has a
    // value; hidden outside sale columns when onlyInSale; else shown when no
    // segment keys are set, or when the card's segment key is one of them.
    bool visibleFor(bool hasValue, bool inSale, const std::optional<QString>& segmentKey) const;
};

// A named group of card property keys ("card_layout"."client_data_groups").
struct ClientDataGroup {
    QString name = {};
    QStringList keys = {};

    static ClientDataGroup fromJson(const boost::json::object& map);
};

struct BoardMembership {
    QString id = {};
    QString role = {};
    bool qaMember = false;
    User user = {};                             // "user" must be a map

    static BoardMembership fromJson(const boost::json::object& map);
    boost::json::object toJson() const;    // {"role", "qa_member"}
};

} // namespace qm
