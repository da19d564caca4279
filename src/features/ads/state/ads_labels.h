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
// The names present and not empty, the higher level first, joined with " › ".
QString breadcrumb(std::initializer_list<std::optional<QString>> names);

// ---- budget history ----

// Latest first; changes without a time after every dated one.
QList<BudgetChange> budgetChangesLatestFirst(QList<BudgetChange> changes);
// "{old} → {new}" in the change's currency ("—" for a missing side); with no
// value at all, the event type, else "Cambio".
QString budgetHeadline(const BudgetChange& change);
// "d MMM yyyy, HH:mm" in local time, "—" without a time.
QString budgetDateText(const BudgetChange& change);
// The budget kind and the actor, those not empty, joined with " • ".
QString budgetDetailLine(const BudgetChange& change);

// ---- Google ----

// The colour of a Google status (ENABLED/ACTIVE green; SUSPENDED, CANCELED,
// CANCELLED, CLOSED, DISABLED red; anything else grey), matched upper-cased.
QColor googleStatusColor(const QString& status);
// The facts line of a customer page: the formatted id (else the page's id),
// the currency code and the time zone, joined with " · "; the status apart.
// Nothing (an empty line and no status) when the id would be alone.
struct GoogleCustomerFacts {
    QString line;
    std::optional<QString> status;
};
GoogleCustomerFacts googleCustomerFacts(const AdsEntity& customer, const QString& pageId);
// A campaign's cost from its insights' "cost_micros" (a number) in whole units.
std::optional<double> googleCostOf(const AdsEntity& campaign);

} // namespace qm::ads
