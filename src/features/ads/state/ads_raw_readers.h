#pragma once

// Tolerant readers of the values Meta passes on in an object's raw map, which
// have no fixed shape: a value of another type than the one looked for counts
// as absent, and nothing here fails. Also the rows the ad set and ad cards
// make of them.

#include "core/models/ads_records.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <boost/json/value.hpp>

#include <initializer_list>
#include <optional>

namespace qm::ads {

// The value when it is a JSON object; null otherwise (also for null).
const boost::json::object* rawMap(const boost::json::value* value);
// The key's value of `map`; null without a map or without the key.
const boost::json::value* rawAt(const boost::json::object* map, std::string_view key);
// The key's value of `map` when it is a text; none otherwise.
std::optional<QString> rawText(const boost::json::object* map, std::string_view key);
// An integer as itself; another number truncated toward zero; a text read as
// a decimal integer; anything else (a failed read too) none.
std::optional<qint64> rawInt(const boost::json::value* value);
// A list's elements that are not null, as text, the empty ones dropped.
QStringList rawStrings(const boost::json::value* value);
// The non-empty "name" texts of a list's objects, in order.
QStringList rawNames(const boost::json::value* value);
// The trimmed text of the first candidate that is present, not null and not
// blank; none when there is none.
std::optional<QString> firstNonEmpty(std::initializer_list<const boost::json::value*> candidates);

using InfoRow = QPair<QString, QString>;  // label, value

// ---- ad set cards ----

// The budget and bidding facts of an ad set, as the server gives them.
QList<InfoRow> adSetFacts(const AdsEntity& adSet);
// The targeting summary ("Edad", "Géneros", "Ubicaciones", "Intereses",
// "Plataformas", "Dispositivos", "Posiciones"): rows with a value only.
QList<InfoRow> adSetTargeting(const AdsEntity& adSet);

struct DeliveryIssue {
    QString summary;                // "error_summary", else "error_message", else "Problema de entrega"
    std::optional<QString> level;
    bool error = false;             // the level names an error
};
QList<DeliveryIssue> adSetDeliveryIssues(const AdsEntity& adSet);

// ---- ad cards ----

struct CreativeSummary {
    QList<InfoRow> rows;            // "Título", "Texto", "Enlace", "CTA", "Descripción"
    std::optional<QString> imageUrl;
    bool isEmpty() const { return rows.isEmpty() && !imageUrl; }
};
CreativeSummary creativeSummary(const boost::json::object& creative);

// The address in a preview's `src="…"` (an object's "body" is read), with
// its HTML character references decoded; none without one.
std::optional<QString> previewAddress(const boost::json::value& preview);
// (format, address) of every preview whose address is a web address (http
// or https with a host), in the answer's order: a javascript: or file:
// address from the server gets no row.
QList<QPair<QString, QString>> previewLinks(const boost::json::object* previews);

// The summary lines of an ad's tracking or conversion list: one line per
// rule that names action types or pixels.
QStringList trackingLines(const boost::json::value* rules);
struct TrackingGroup {
    QString title;
    qsizetype count = 0;            // every element of the list
    QStringList lines;
};
// The ad's tracking and its conversion group, each only when its list is not
// empty.
QList<TrackingGroup> trackingGroups(const boost::json::object& raw);

} // namespace qm::ads
