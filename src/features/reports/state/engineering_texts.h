#pragma once

// How the engineering report's figures and dates read on screen. Numbers use
// a point for decimals and round to the nearest at the last digit shown;
// dates use the "d MMM" form of the formatting locale (en-US: "3 Mar").

#include <QDateTime>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm::reports {

// 12.5 -> "12.5", 0 -> "0.0".
QString oneDecimal(double value);
// 84.5 -> "85" (halves away from zero).
QString noDecimals(double value);
// "—" for none, else the value rounded half away from zero and "%" (84.5 -> "85%").
QString roundedPct(const std::optional<double>& value);
// "—" for none, else the value with one decimal and "%" (84.5 -> "84.5%").
QString onePlacePct(const std::optional<double>& value);

// The date of a date-time in the zone it is held in, as "d MMM".
QString dayMonth(const QDateTime& value);
// "Últimos 30 días" unless both ends are set, else "d MMM – d MMM".
QString rangeText(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end);

// The date range a picker offers at `now` (local): from 1 January of the year
// three before, local midnight, up to now.
struct RangeBounds {
    QDateTime first;
    QDateTime last;
};
RangeBounds rangeBounds(const QDateTime& now);
// What the picker starts with when no range is chosen: 30 days (2,592,000 s) up to now.
QPair<QDateTime, QDateTime> defaultRange(const QDateTime& now);

// One activity row as shown: the title ("title", else "card_title", else
// "—"), the column ("column_name", possibly empty) and the hours: the first
// of "hours", "actual_hours" and "working_hours" that holds a number; a
// value of another type counts as absent.
struct ActivityLine {
    QString title;
    QString column;
    std::optional<double> hours;

    static ActivityLine of(const boost::json::object& row);
    // "" without hours, else "<hours with one decimal>h".
    QString hoursText() const;
};

// "… y <n> más" for the rows beyond the first `shown`; empty when none are left.
QString moreRowsText(qsizetype rows, qsizetype shown = 20);

} // namespace qm::reports
