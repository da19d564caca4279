/*
 * Pins down how advertising figures turn into the texts, chart points, labels and colours a user
 * reads. Each test feeds literal values, or small JSON texts parsed into the model types, to free
 * functions and compares the exact result, so a change of wording or rounding shows up here. Two
 * rules recur: a missing or unusable figure becomes a dash instead of a zero, and a click rate is
 * a percentage for Meta but a ratio for Google. The tests share no changing state and can run in
 * any order.
 */
#include "features/ads/state/ads_charts_data.h"
#include "features/ads/state/ads_format.h"
#include "features/ads/state/ads_labels.h"

#include <cmath>
#include <cstdint>
#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace qm;
using namespace qm::ads;

namespace {

TEST(AdsFormat, RelativeAgesByTable)
{
    // A fixed moment passed in as the present keeps the ages independent of the clock.
    const QDateTime now(QDate(2027, 1, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 secondsAgo;
        const char* text;
    };
    // Ages are cut down to the whole unit, not rounded: 3599 seconds is still 59m, and 36 hours is
    // 1d. The negative age is a date one hour in the future, which reads as just now.
    const Case cases[] = {
        {59, "just now"},       {60, "1m ago"},         {59 * 60 + 59, "59m ago"}, {3600, "1h ago"},
        {23 * 3600 + 59 * 60, "23h ago"}, {24 * 3600, "1d ago"}, {36 * 3600, "1d ago"},   {-3600, "just now"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fmtRelative(now.addSecs(-c.secondsAgo), now), QString::fromLatin1(c.text)) << c.secondsAgo;
    EXPECT_EQ(fmtRelative(std::nullopt, now), "never");
    // A local time and a UTC time of the same instant are the same age.
    EXPECT_EQ(fmtRelative(now.addSecs(-120).toLocalTime(), now), "2m ago");
}

TEST(AdsFormat, MoneyPercentagesAndCounts)
{
    struct Money {
        std::optional<double> amount;
        std::optional<QString> code;
        const char* text;
    };
    // Without a code the amount is in dollars, and a code may come in lower case. The yen has no
    // decimals, the minus sign goes before the symbol, and -0.001 rounds to zero and loses its
    // sign. Codes without a symbol get no thousands separators either.
    const Money money[] = {
        {1234.5, std::nullopt, "$1,234.50"},
        {1234.5, QString("usd"), "$1,234.50"},
        {1234567.891, QString("COP"), "$1,234,567.89"},
        {1500, QString("JPY"), "¥1,500"},
        {-12.5, QString("EUR"), "-€12.50"},
        {-0.001, QString("USD"), "$0.00"},
        {12.5, QString("XYZ"), "XYZ 12.50"},  // no symbol known: the code and two decimals
        {12345.678, QString("abc"), "ABC 12345.68"},
        {std::nullopt, QString("USD"), "—"},
        {HUGE_VAL, QString("USD"), "—"},
        {-HUGE_VAL, QString("XYZ"), "—"},
        {std::nan(""), std::nullopt, "—"},
    };
    for (const auto& m : money)
        EXPECT_EQ(fmtMoney(m.amount, m.code), QString::fromUtf8(m.text)) << m.text;

    // The flag says whether the value is already a percentage. With true, 2 stays 2.00%; with
    // false the value is a ratio, so 0.5 is multiplied by 100 and gives 50.00%.
    EXPECT_EQ(fmtPct(2, true), "2.00%");
    EXPECT_EQ(fmtPct(0.5, false), "50.00%");
    EXPECT_EQ(fmtPct(1.234, true), "1.23%");
    EXPECT_EQ(fmtPct(0.01234, false), "1.23%");
    EXPECT_EQ(fmtPct(std::nullopt, true), "—");
    for (const double hostile : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        EXPECT_EQ(fmtPct(hostile, true), "—");
        EXPECT_EQ(fmtInt(hostile), "—");
    }
    EXPECT_EQ(fmtPct(1e308, false), "—");  // a ratio whose percent overflows

    EXPECT_EQ(fmtInt(1234567), "1,234,567");
    // At most three decimals are kept, and no zeros are added to fill them: 1234.5678 rounds to
    // 1,234.568, while 0.5 stays as it is.
    EXPECT_EQ(fmtInt(1234.5678), "1,234.568");
    EXPECT_EQ(fmtInt(0.5), "0.5");
    EXPECT_EQ(fmtInt(-1200), "-1,200");
    EXPECT_EQ(fmtInt(0), "0");
    EXPECT_EQ(fmtInt(std::nullopt), "—");

    EXPECT_EQ(fmtChartDate(QDateTime(QDate(2026, 3, 5), QTime(12, 0))), "5 Mar");
}

TEST(AdsFormat, KpiValuesReadNumbersAndDecimalTexts)
{
    // Mixes the forms a figure can arrive in. Numbers and decimal texts are both read, while a
    // text that is no number and an array each give a dash without disturbing their neighbours.
    const json::object insights =
        json::parse(R"({"spend":"12.5","impressions":1234567,"clicks":"x","ctr":1.5,"cpc":[1],"reach":"9000"})").as_object();
    QStringList shown;
    for (const auto& k : kpiValues(&insights, QString("COP")))
        shown << k.label + "=" + k.value;
    EXPECT_EQ(shown, QStringList({"Spend=$12.50", "Impressions=1,234,567", "Clicks=—", "CTR=1.50%", "CPC=—",
                                  "Reach=9,000"}));
    // With no insights at all the cards are still there, each with a dash, so the row keeps its
    // six places.
    const auto none = kpiValues(nullptr, std::nullopt);
    ASSERT_EQ(none.size(), 6);
    for (const auto& k : none)
        EXPECT_EQ(k.value, "—") << k.label.toStdString();
}

// Builds one row for a day of March 2026. The amount goes into both spend and cost, so the same
// row serves the Meta and the Google charts; left out, both stay empty.
AdsInsightDaily day(int d, double ctr, std::optional<double> spend = std::nullopt)
{
    AdsInsightDaily row;
    row.date = QDateTime(QDate(2026, 3, d), QTime(0, 0));
    row.ctr = ctr;
    row.spend = spend;
    row.cost = spend;
    return row;
}

TEST(AdsCharts, DailyCardHeadlinesFollowThePlatform)
{
    // The mean click rate of these rows is 0.02. Google's is a ratio and reads 2.00%, Meta's is
    // already a percentage and reads 0.02%. No row has a cost, yet the headline is $0.00 and not a
    // dash.
    const QList<AdsInsightDaily> rows{day(1, 0.01), day(2, 0.02), day(3, 0.03)};
    const auto google = dailyCharts(rows, AdsPlatform::google);
    ASSERT_EQ(google.size(), 4);
    EXPECT_EQ(google[0].label, "Cost");
    EXPECT_EQ(google[0].headline, "$0.00");
    EXPECT_EQ(google[3].label, "CTR");
    EXPECT_EQ(google[3].headline, "2.00%");
    const auto meta = dailyCharts(rows, AdsPlatform::meta);
    EXPECT_EQ(meta[0].label, "Spend");
    EXPECT_EQ(meta[3].headline, "0.02%");
    EXPECT_TRUE(dailyCharts({}, AdsPlatform::meta).isEmpty());

    // Rows that are all zero: four flat lines along the bottom edge.
    for (const auto& chart : dailyCharts({day(1, 0), day(2, 0), day(3, 0)}, AdsPlatform::meta))
        for (const QPointF& p : sparklinePoints(*chart.values, QSizeF(200, 40)))
            EXPECT_EQ(p.y(), 40.0) << chart.label.toStdString();
}

TEST(AdsCharts, SparklinePoints)
{
    // Points are spread evenly over the width, and y grows downwards: the smallest value sits at
    // the full height and the largest at 0. Here 2 is halfway between 1 and 3, so it lands at y
    // 20.
    const QPolygonF line = sparklinePoints({1, 3, 2}, QSizeF(100, 40));
    ASSERT_EQ(line.size(), 3);
    EXPECT_EQ(line[0], QPointF(0, 40));
    EXPECT_EQ(line[1], QPointF(50, 0));
    EXPECT_EQ(line[2], QPointF(100, 20));
    // A single value has no neighbour to be spaced from and no range, so it sits at the bottom
    // left.
    EXPECT_EQ(sparklinePoints({7}, QSizeF(100, 40)), QPolygonF({QPointF(0, 40)}));
    EXPECT_TRUE(sparklinePoints({}, QSizeF(100, 40)).isEmpty());
    // Hostile values: the largest reals of both signs keep a line across the
    // box, and infinity or NaN sit at an edge instead of breaking the range.
    struct Hostile {
        QList<double> values;
        QList<double> ys;
    };
    // The range comes from the finite values alone: in the second case it is 1 to 3, and infinity
    // is held at the top edge. NaN and minus infinity go to the bottom. In the first case the
    // plain difference, 3.4e308, would overflow a double.
    const Hostile hostile[] = {
        {{-1.7e308, 1.7e308}, {40, 0}},
        {{1, HUGE_VAL, 3}, {40, 0, 0}},
        {{1, std::nan(""), 3}, {40, 40, 0}},
        {{-HUGE_VAL, 2, 4}, {40, 40, 0}},
        {{std::nan(""), HUGE_VAL}, {40, 40}},  // no finite value: no range, all at the bottom
    };
    for (const Hostile& h : hostile) {
        const QPolygonF points = sparklinePoints(h.values, QSizeF(100, 40));
        // Must stop the test on a mismatch, since the loop below indexes the expected heights by
        // the points' count.
        ASSERT_EQ(points.size(), h.ys.size());
        for (qsizetype i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i].y(), h.ys[i]) << i;
    }
    // A span below 1e-9 counts as 1: the values sit on the bottom edge.
    const QPolygonF nearlyFlat = sparklinePoints({5, 5 + 1e-12}, QSizeF(10, 40));
    // Divided by its true span of about 1e-12, the second value would shoot to the top edge and
    // make noise look like a jump.
    EXPECT_NEAR(nearlyFlat[1].y(), 40.0, 1e-6);
}

TEST(AdsCharts, FullChartsSortSkipAndSummarise)
{
    // Newest first, with no cpc, average_cpc or cpm anywhere.
    QList<AdsInsightDaily> rows{day(9, 1.5, 20.0), day(2, 0.5, 10.0), day(5, 1.0, 0.0)};
    rows[0].impressions = 1000;
    rows[1].clicks = 3;
    // The flag picks Meta's names and its percentage click rate. A metric that no row carries gets
    // no card, which is why CPC and CPM are absent below.
    const auto charts = metricCharts(rows, true);
    QStringList labels;
    for (const auto& c : charts)
        labels << c.label + ": " + c.summary;
    // Amounts and counts are summed, rates are averaged: 20 + 10 + 0 is $30.00, and (1.5 + 0.5 +
    // 1.0) / 3 is 1.00%. One row with a value is enough to keep a card.
    EXPECT_EQ(labels, QStringList({"Spend: Total $30.00", "Impressions: Total 1,000", "Clicks: Total 3", "CTR: Avg 1.00%"}));
    ASSERT_FALSE(charts.isEmpty());
    EXPECT_EQ(charts[0].dates->first(), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    // The values follow the sorted dates, the 2nd, 5th and 9th, and not the order of the rows. The
    // zero is a real figure and keeps its place.
    EXPECT_EQ(*charts[0].values, QList<double>({10.0, 0.0, 20.0}));
    EXPECT_EQ(charts[0].dates, charts[1].dates);  // one list shared by every card

    // Google: CPC from average_cpc, CTR as a ratio.
    QList<AdsInsightDaily> google{day(1, 0.02, 5.0)};
    google[0].averageCpc = 0.4;
    google[0].cpm = 12.0;
    QStringList googleLabels;
    for (const auto& c : metricCharts(google, false))
        googleLabels << c.label + ": " + c.summary;
    EXPECT_EQ(googleLabels, QStringList({"Cost: Total $5.00", "CTR: Avg 2.00%", "CPC: Avg $0.40", "CPM: Avg $12.00"}));
    EXPECT_TRUE(metricCharts({}, true).isEmpty());
}

TEST(AdsLabels, ObjectivesAndAccountStatus)
{
    EXPECT_EQ(metaObjectiveLabel("OUTCOME_LEADS"), "Leads");
    // An objective without a label of its own is made readable: underscores become spaces and only
    // the first letter is a capital. A text of underscores alone has no words to show and comes
    // back unchanged.
    EXPECT_EQ(metaObjectiveLabel("lead_generation"), "Lead generation");
    EXPECT_EQ(metaObjectiveLabel("STORE_VISITS"), "Store visits");
    EXPECT_EQ(metaObjectiveLabel(""), "");
    EXPECT_EQ(metaObjectiveLabel("__"), "__");

    struct Case {
        const char* account;
        const char* label;
        QRgb color;
    };
    // The status may be a number or a decimal text, and a fraction is cut off, so 2.7 counts as 2.
    // A code without a label, an unreadable text and a missing field all give the grey dash.
    const Case cases[] = {
        {R"({"account_status":1})", "Active", 0xFF4CAF50},   {R"({"account_status":"9"})", "In grace", 0xFFFF9800},
        {R"({"account_status":2.7})", "Disabled", 0xFFF44336}, {R"({"account_status":8})", "—", 0xFF9E9E9E},
        {R"({"account_status":100})", "—", 0xFF9E9E9E},      {R"({"account_status":"x"})", "—", 0xFF9E9E9E},
        {R"({})", "—", 0xFF9E9E9E},
        // Out of the whole-number range: no value, never a wrapped one.
        {R"({"account_status":1e300})", "—", 0xFF9E9E9E}, {R"({"account_status":-1e300})", "—", 0xFF9E9E9E},
        {R"({"account_status":1e400})", "—", 0xFF9E9E9E}, {R"({"account_status":"1e300"})", "—", 0xFF9E9E9E},
    };
    for (const auto& c : cases) {
        const auto look = metaAccountStatus(AdsEntity::fromJson(json::parse(c.account).as_object()));
        EXPECT_EQ(look.label, QString::fromUtf8(c.label)) << c.account;
        EXPECT_EQ(look.color.rgba(), c.color) << c.account;
    }
    // Empty parts are dropped before joining, so no separator is left doubled or dangling.
    EXPECT_EQ(joinedParts({"", "A", "", "B"}), "A • B");
}

} // namespace

namespace {

BudgetChange change(const char* json)
{
    return BudgetChange::fromJson(json::parse(json).as_object());
}

TEST(AdsLabels, BudgetHistoryOrderAndTexts)
{
    // The entry without a time goes last, after the dated ones, wherever it stood in the input.
    const QList<BudgetChange> sorted = budgetChangesLatestFirst(
        {change(R"({"event_time":"2026-03-01T10:00:00Z","event_type":"a"})"), change(R"({"event_type":"b"})"),
         change(R"({"event_time":"2026-03-03T10:00:00Z","event_type":"c"})")});
    QStringList order;
    for (const auto& c : sorted)
        order << *c.eventType;
    EXPECT_EQ(order, QStringList({"c", "a", "b"}));

    // If one of the two amounts is missing, a dash stands in for it. With neither, the headline
    // falls back to the event type, and then to a fixed word.
    EXPECT_EQ(budgetHeadline(change(R"({"new_value":50,"currency":"USD"})")), "— → $50.00");
    EXPECT_EQ(budgetHeadline(change(R"({"old_value":40,"new_value":50,"currency":"COP"})")), "$40.00 → $50.00");
    EXPECT_EQ(budgetHeadline(change(R"({})")), "Cambio");
    EXPECT_EQ(budgetHeadline(change(R"({"event_type":"budget_reset"})")), "budget_reset");
    EXPECT_EQ(budgetDateText(change(R"({})")), "—");
    // A local time written without an offset is read back as local, so the expected text holds in
    // any time zone.
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 7));
    EXPECT_EQ(budgetDateText(change(("{\"event_time\":\"" + at.toString(Qt::ISODate) + "\"}").toUtf8().constData())),
              "5 Mar 2026, 14:07");
    EXPECT_EQ(budgetDetailLine(change(R"({"budget_kind":"daily","actor_name":"Ana"})")), "daily • Ana");
    EXPECT_EQ(budgetDetailLine(change(R"({"actor_name":""})")), "");
}

TEST(AdsLabels, GoogleStatusFactsAndCost)
{
    // Letter case does not matter. A status that is neither a running nor a cancelled one, such as
    // PAUSED, gets the neutral grey.
    EXPECT_EQ(googleStatusColor("enabled").rgba(), 0xFF4CAF50);
    EXPECT_EQ(googleStatusColor("ACTIVE").rgba(), 0xFF4CAF50);
    EXPECT_EQ(googleStatusColor("Cancelled").rgba(), 0xFFF44336);
    EXPECT_EQ(googleStatusColor("PAUSED").rgba(), 0xFF9E9E9E);

    const auto facts = [](const char* json) {
        // The second argument is the plain customer number, shown when the entity has no formatted
        // one or only blanks.
        return googleCustomerFacts(AdsEntity::fromJson(json::parse(json).as_object()), "123");
    };
    // The number alone is not worth a line: one appears only when the entity brings some other
    // fact, such as a status or a currency. That is why a formatted number on its own also gives
    // an empty line below.
    EXPECT_TRUE(facts(R"({})").line.isEmpty());
    EXPECT_FALSE(facts(R"({})").status);
    EXPECT_EQ(facts(R"({"status":"ENABLED"})").line, "123");
    EXPECT_EQ(facts(R"({"status":"ENABLED"})").status, QString("ENABLED"));
    EXPECT_EQ(facts(R"({"formatted_id":"  ","currency_code":" USD ","time_zone":"America/Bogota"})").line,
              "123 · USD · America/Bogota");
    EXPECT_EQ(facts(R"({"formatted_id":"123-456"})").line, "");

    const auto cost = [](const char* json) { return googleCostOf(AdsEntity::fromJson(json::parse(json).as_object())); };
    // Micros are millionths of the currency unit: 12340000 / 1000000 is 12.34. Unlike the KPI
    // values, the cost must be a JSON number; the same digits as text give no value.
    EXPECT_EQ(cost(R"({"insights":{"cost_micros":12340000}})"), 12.34);
    EXPECT_FALSE(cost(R"({"insights":{"cost_micros":"12340000"}})"));
    EXPECT_FALSE(cost(R"({})"));
}

} // namespace
