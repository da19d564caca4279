/*
 * Turns the report's numbers, dates and JSON rows into the text its widgets show. The functions
 * that print a double share one hand-written rounding routine, so percentages, hours and plain
 * decimals treat a tie alike. The range functions work in local time and end at the moment passed
 * in. A missing value comes out as a dash, an empty string or a stock phrase, so a caller can show
 * the result without testing it first. No state is kept between calls.
 */
#include "features/reports/state/engineering_texts.h"

#include "core/models/json_reader.h"
#include "core/models/spanish_dates.h"

#include <cmath>
#include <cstdio>

namespace qm::reports {

namespace {

// The value with `places` decimals, a tie rounded away from zero: the exact
// decimal digits of the binary value are rounded by hand, as printf would
// round a tie to even ("%.0f" of 12.5 is "12").
QString fixed(double value, int places)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // The longest finite double has 309 digits before the point; with the point and places + 30
    // decimals that stays under 400 for the 0 and 1 places used here.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", places + 30, std::fabs(value));
    QByteArray digits(buf);
    const qsizetype dot = digits.indexOf('.');
    const qsizetype keep = dot + (places > 0 ? places + 1 : 0);
    const bool up = digits.at(dot + places + 1) >= '5';
    QByteArray out = digits.left(keep);
    if (up) {
        qsizetype i = out.size() - 1;
        // Carries the round-up leftwards past the point. 9.96 to one place starts as "9.9", both
        // nines turn to 0, i runs below 0 and the prepended 1 gives "10.0".
        for (; i >= 0; --i) {
            if (out[i] == '.')
                continue;
            if (out[i] == '9') {
                out[i] = '0';
                continue;
            }
            ++out[i];
            break;
        }
        if (i < 0)
            out.prepend('1');
    }
    if (out.endsWith('.'))
        out.chop(1);
    // A negative value that rounds to nothing loses its sign: -0.04 reads "0.0", not "-0.0".
    bool zero = true;
    for (char c : out)
        if (c != '0' && c != '.')
            zero = false;
    if (value < 0 && !zero)
        out.prepend('-');
    return QString::fromLatin1(out);
}

} // namespace

QString oneDecimal(double value)
{
    return fixed(value, 1);
}

QString noDecimals(double value)
{
    return fixed(value, 0);
}

QString roundedPct(const std::optional<double>& value)
{
    return value ? noDecimals(*value) + QLatin1Char('%') : QStringLiteral("—");
}

QString onePlacePct(const std::optional<double>& value)
{
    return value ? oneDecimal(*value) + QLatin1Char('%') : QStringLiteral("—");
}

QString dayMonth(const QDateTime& value)
{
    static const QString rangeFmt = QStringLiteral("d MMM");
    return spanishDate(value.date(), rangeFmt);
}

QString rangeText(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end)
{
    if (!start || !end)
        return QStringLiteral("Últimos 30 días");
    return dayMonth(*start) + QStringLiteral(" – ") + dayMonth(*end);
}

RangeBounds rangeBounds(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    return {QDateTime(QDate(local.date().year() - 3, 1, 1), QTime(0, 0), Qt::LocalTime), local};
}

QPair<QDateTime, QDateTime> defaultRange(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    // Counts elapsed seconds, not calendar days, so the clock time of the start can differ from
    // now's when daylight saving changes in between.
    return {local.addSecs(-2'592'000), local};
}

ActivityLine ActivityLine::of(const boost::json::object& row)
{
    ActivityLine line;
    const auto textOf = [&row](const char* key) -> std::optional<QString> {
        const auto* v = row.if_contains(key);
        if (!v || v->is_null())
            return std::nullopt;
        return jsonTextForm(*v);
    };
    line.title = textOf("title").value_or(textOf("card_title").value_or(QStringLiteral("—")));
    line.column = textOf("column_name").value_or(QString());
    for (const char* key : {"hours", "actual_hours", "working_hours"}) {
        const auto* v = row.if_contains(key);
        if (!v || !v->is_number())
            continue;
        line.hours = v->to_number<double>();
        break;
    }
    return line;
}

QString ActivityLine::hoursText() const
{
    return hours ? oneDecimal(*hours) + QLatin1Char('h') : QString();
}

QString moreRowsText(qsizetype rows, qsizetype shown)
{
    if (rows <= shown)
        return {};
    return QStringLiteral("… y %1 más").arg(rows - shown);
}

} // namespace qm::reports
