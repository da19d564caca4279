#pragma once

// What the ads charts draw, worked out from a page's daily series without any
// widget: the four sparklines of the daily card, the six metric charts of the
// full charts page, the KPI chips of an insights map, and the points of a line.

#include "core/models/ads_records.h"
#include "features/ads/state/ads_platform.h"

#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QSizeF>
#include <QString>

#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace qm::ads {

// Metric colours, the same on the daily card and the full charts page.
namespace metricColor {
inline constexpr QRgb spend = 0xFF4F46E5;
inline constexpr QRgb impressions = 0xFF0EA5E9;
inline constexpr QRgb clicks = 0xFF059669;
inline constexpr QRgb ctr = 0xFFD97706;
inline constexpr QRgb cpc = 0xFFDB2777;
inline constexpr QRgb cpm = 0xFF7C3AED;
} // namespace metricColor

// Values shared by identity: a painter repaints only for another list.
using ChartValues = std::shared_ptr<const QList<double>>;
using ChartDates = std::shared_ptr<const QList<QDateTime>>;

// One sparkline of the daily card: its label, its headline and its values.
struct DailyChart {
    QString label;
    QString headline;
    ChartValues values;
    QColor color;
};

// The daily card's four charts (spend or cost, impressions, clicks, CTR) in
// the series' own order; none for an empty series.
QList<DailyChart> dailyCharts(const QList<AdsInsightDaily>& series, AdsPlatform platform);

// One card of the full charts page.
struct MetricChart {
    QString label;
    QString summary;
    ChartValues values;
    ChartDates dates;
    QColor color;
    std::function<QString(double)> format;  // the axis labels
};

// The full charts page's cards: the series sorted oldest first, each of the
// six metrics that has a non-zero day ("Spend" or "Cost", "Impressions",
// "Clicks", "CTR", "CPC", "CPM").
QList<MetricChart> metricCharts(const QList<AdsInsightDaily>& series, bool meta);

// The six KPI chips of an insights map (none: every value "—"): label and value.
struct KpiValue {
    QString label;
    QString value;
};
QList<KpiValue> kpiValues(const boost::json::object* insights, const std::optional<QString>& currency);

// The line of a sparkline in a box of `size`: the lowest value on the bottom
// edge, the highest on the top; equal values all on the bottom edge.
QPolygonF sparklinePoints(const QList<double>& values, const QSizeF& size);

// The lowest and the highest of the finite values (0 and 0 when none is).
struct ValueRange {
    double lo = 0.0;
    double hi = 0.0;
};
ValueRange valueRange(const QList<double>& values);
// Where a value sits in that range, from 0 (the lowest) to 1 (the highest);
// a value beyond it is held at the nearer end, NaN at the bottom, and every
// value at the bottom when the range is narrower than 1e-9.
double rangeFraction(double value, const ValueRange& range);

} // namespace qm::ads
