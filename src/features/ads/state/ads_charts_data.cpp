/*
 * Turns daily insights into chart data, a raw insights object into KPI texts, and plain numbers
 * into sparkline points. Both chart builders pull one value per day into a list and format its
 * total or mean as the headline. dailyCharts keeps the given order and returns four charts for a
 * non-empty series, while metricCharts sorts by date and leaves out metrics that are zero
 * throughout. sparklinePoints takes its scale from valueRange and each height from rangeFraction.
 */
#include "features/ads/state/ads_charts_data.h"

#include "core/models/json_reader.h"
#include "features/ads/state/ads_format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm::ads {

namespace {

double sum(const QList<double>& values)
{
    double s = 0;
    for (double v : values)
        s += v;
    return s;
}

// An empty list gives 0 instead of a division by zero. Days weigh the same: CTRs of 1 and 3
// average to 2 whatever the impressions behind them.
double mean(const QList<double>& values)
{
    return values.isEmpty() ? 0.0 : sum(values) / double(values.size());
}

template <typename F>
ChartValues valuesOf(const QList<AdsInsightDaily>& series, F&& value)
{
    // Keeps series order, so entry i is the same day in each list made from one series.
    auto out = std::make_shared<QList<double>>();
    out->reserve(series.size());
    for (const auto& d : series)
        out->append(value(d));
    return out;
}

double amountOf(const AdsInsightDaily& d, bool meta)
{
    return (meta ? d.spend : d.cost).value_or(0.0);
}

} // namespace

QList<DailyChart> dailyCharts(const QList<AdsInsightDaily>& series, AdsPlatform platform)
{
    if (series.isEmpty())
        return {};
    const bool meta = platform == AdsPlatform::meta;
    // The first day's currency labels the whole total; the empty check above is what makes first()
    // valid.
    const QString currency = series.first().currency;
    const auto spend = valuesOf(series, [meta](const AdsInsightDaily& d) { return amountOf(d, meta); });
    const auto impressions = valuesOf(series, [](const AdsInsightDaily& d) { return double(d.impressions); });
    const auto clicks = valuesOf(series, [](const AdsInsightDaily& d) { return double(d.clicks); });
    const auto ctr = valuesOf(series, [](const AdsInsightDaily& d) { return d.ctr; });
    return {
        {meta ? QStringLiteral("Spend") : QStringLiteral("Cost"), fmtMoney(sum(*spend), currency), spend,
         QColor::fromRgba(metricColor::spend)},
        {QStringLiteral("Impressions"), fmtInt(std::trunc(sum(*impressions))), impressions,
         QColor::fromRgba(metricColor::impressions)},
        {QStringLiteral("Clicks"), fmtInt(std::trunc(sum(*clicks))), clicks, QColor::fromRgba(metricColor::clicks)},
        {QStringLiteral("CTR"), fmtPct(mean(*ctr), meta), ctr, QColor::fromRgba(metricColor::ctr)},
    };
}

QList<MetricChart> metricCharts(const QList<AdsInsightDaily>& series, bool meta)
{
    QList<AdsInsightDaily> sorted = series;
    // Stable, so entries with equal dates keep their incoming order. Dates and values are both
    // taken from this sorted copy, which keeps their indexes aligned.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AdsInsightDaily& a, const AdsInsightDaily& b) { return a.date < b.date; });
    const std::optional<QString> currency =
        sorted.isEmpty() ? std::nullopt : std::optional<QString>(sorted.first().currency);
    auto dates = std::make_shared<QList<QDateTime>>();
    for (const auto& d : sorted)
        dates->append(d.date);

    // Captured by value, because each chart keeps its formatter after this function has returned.
    const std::function<QString(double)> money = [currency](double v) { return fmtMoney(v, currency); };
    const std::function<QString(double)> count = [](double v) { return fmtInt(std::round(v)); };
    const std::function<QString(double)> pct = [meta](double v) { return fmtPct(v, meta); };

    QList<MetricChart> out;
    const auto addChart = [&](const QString& label, const std::function<double(const AdsInsightDaily&)>& value, QRgb color,
                              const std::function<QString(double)>& axis, const QString& summaryPrefix,
                              bool sumForSummary) {
        const ChartValues values = valuesOf(sorted, value);
        // One non-zero day is enough to keep a chart. For an empty series none_of is true, so no
        // chart is added at all.
        if (std::none_of(values->begin(), values->end(), [](double v) { return v != 0.0; }))
            return;
        const double summary = sumForSummary ? sum(*values) : mean(*values);
        out.append({label, summaryPrefix + axis(summary), values, dates, QColor::fromRgba(color), axis});
    };
    addChart(meta ? QStringLiteral("Spend") : QStringLiteral("Cost"),
             [meta](const AdsInsightDaily& d) { return amountOf(d, meta); }, metricColor::spend, money,
             QStringLiteral("Total "), true);
    addChart(QStringLiteral("Impressions"), [](const AdsInsightDaily& d) { return double(d.impressions); },
             metricColor::impressions, count, QStringLiteral("Total "), true);
    addChart(QStringLiteral("Clicks"), [](const AdsInsightDaily& d) { return double(d.clicks); }, metricColor::clicks,
             count, QStringLiteral("Total "), true);
    addChart(QStringLiteral("CTR"), [](const AdsInsightDaily& d) { return d.ctr; }, metricColor::ctr, pct,
             QStringLiteral("Avg "), false);
    // A day without cpc falls back to averageCpc and then to 0, and zero days still count in the
    // mean: 0.50, none and 1.00 average to 0.50.
    addChart(QStringLiteral("CPC"), [](const AdsInsightDaily& d) { return d.cpc ? *d.cpc : d.averageCpc.value_or(0.0); },
             metricColor::cpc, money, QStringLiteral("Avg "), false);
    addChart(QStringLiteral("CPM"), [](const AdsInsightDaily& d) { return d.cpm.value_or(0.0); }, metricColor::cpm, money,
             QStringLiteral("Avg "), false);
    return out;
}

QList<KpiValue> kpiValues(const boost::json::object* insights, const std::optional<QString>& currency)
{
    const auto number = [insights](const char* key) -> std::optional<double> {
        if (!insights)
            return std::nullopt;
        const auto* v = insights->if_contains(key);
        if (!v)
            return std::nullopt;
        // Boost.JSON parses 12 as int64 and 12.5 as double, so each numeric kind needs its own
        // branch. Kinds not handled here, null included, count as missing.
        if (v->is_double())
            return v->get_double();
        if (v->is_int64())
            return double(v->get_int64());
        if (v->is_uint64())
            return double(v->get_uint64());
        if (v->is_string())
            return insightNumber(toQString(v->get_string()));
        return std::nullopt;
    };
    return {
        {QStringLiteral("Spend"), fmtMoney(number("spend"), currency)},
        {QStringLiteral("Impressions"), fmtInt(number("impressions"))},
        {QStringLiteral("Clicks"), fmtInt(number("clicks"))},
        {QStringLiteral("CTR"), fmtPct(number("ctr"), true)},
        {QStringLiteral("CPC"), fmtMoney(number("cpc"), currency)},
        {QStringLiteral("Reach"), fmtInt(number("reach"))},
    };
}

ValueRange valueRange(const QList<double>& values)
{
    // The ends start inverted so that the first finite value sets both. If there is none they stay
    // inverted, and the check after the loop returns 0 to 0.
    ValueRange range{HUGE_VAL, -HUGE_VAL};
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        range.lo = std::min(range.lo, v);
        range.hi = std::max(range.hi, v);
    }
    if (range.lo > range.hi)
        return {0.0, 0.0};
    return range;
}

double rangeFraction(double value, const ValueRange& range)
{
    // Halved first, so that the span of two ends near the largest reals
    // stays finite.
    const double halfSpan = range.hi / 2 - range.lo / 2;
    // NaN is caught here because clamp would let it through. A span below 1e-9 counts as flat and
    // gives 0, which also prevents a division by zero.
    if (std::isnan(value) || halfSpan < 0.5e-9)
        return 0.0;
    return std::clamp((value / 2 - range.lo / 2) / halfSpan, 0.0, 1.0);
}

QPolygonF sparklinePoints(const QList<double>& values, const QSizeF& size)
{
    QPolygonF points;
    if (values.isEmpty())
        return points;
    const ValueRange range = valueRange(values);
    // A single value has no gaps to divide the width by; its point sits at x = 0 whatever the
    // step.
    const double step = values.size() > 1 ? size.width() / double(values.size() - 1) : size.width();
    // Screen y grows downwards, so the scaled height is subtracted: 10, 30 and 15 in a 100 by 40
    // box give (0, 40), (50, 0) and (100, 30).
    for (qsizetype i = 0; i < values.size(); ++i)
        points << QPointF(double(i) * step, size.height() - rangeFraction(values[i], range) * size.height());
    return points;
}

} // namespace qm::ads
