#pragma once

// Labels the ads pages read from an object's raw values.

#include "core/models/ads_records.h"

#include <QColor>
#include <QString>

#include <optional>

namespace qm::ads {

// A Meta objective code's label ("OUTCOME_LEADS" gives "Leads"; a code not in
// the table is lower-cased, "_" becomes a space and the first letter is put
// in upper case).
QString metaObjectiveLabel(const QString& code);

// The label and colour of a Meta account's "account_status" (1 Active, 2
// Disabled, 3 Unsettled, 7 Pending, 9 In grace; anything else "—" in grey).
struct StatusLook {
    QString label;
    QColor color;
};
StatusLook metaAccountStatus(const AdsEntity& account);

// A number of a raw map when the value is a JSON number; none otherwise.
std::optional<double> rawNumber(const boost::json::object* map, std::string_view key);

// The parts that are not empty, joined with " • ".
QString joinedParts(const QStringList& parts);

} // namespace qm::ads
