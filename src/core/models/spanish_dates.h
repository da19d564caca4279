#pragma once

// The Spanish day and month words that dates are shown with ("ene" to "dic",
// "enero" to "diciembre", "lun" to "dom"), built in rather than taken from the
// locale, which the application leaves at its default.

#include <QDateTime>
#include <QString>

namespace qm {

// "ene" for 1 to "dic" for 12; empty outside.
QString spanishMonthAbbreviation(int month);
// "enero" for 1 to "diciembre" for 12; empty outside.
QString spanishMonthName(int month);
// "lun" for 1 (Monday) to "dom" for 7; empty outside.
QString spanishWeekdayAbbreviation(int weekday);

// The date (and time) in a QDate/QDateTime pattern, its month words in
// Spanish ("MMM" gives "dic", "MMMM" "diciembre") and its digits as written
// everywhere else: the one date form of the screens that speak Spanish.
QString spanishDate(const QDate& date, const QString& pattern);
QString spanishDate(const QDateTime& moment, const QString& pattern);

} // namespace qm
