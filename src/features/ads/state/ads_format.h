#pragma once

// The ads pages' value texts, in the en-US conventions ("," groups
// thousands, "." separates decimals, English month abbreviations).

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm::ads {

// The age of a time for the "Updated" texts: "never", "just now" (under a
// minute, or in the future), "5m ago", "3h ago", "2d ago".
QString fmtRelative(const std::optional<QDateTime>& time, const QDateTime& now = QDateTime::currentDateTimeUtc());

// An amount of money with the currency's short symbol and its usual fraction
// digits ($1,234.50; "USD" when no code is given; the code is taken in upper
// case). A currency without a known symbol gives the code, a space and the
// amount with two decimals (XYZ 1234.50). No amount, infinity or NaN gives "—".
QString fmtMoney(const std::optional<double>& amount, const std::optional<QString>& currency = std::nullopt);

// A percentage with two decimals; a ratio is multiplied by 100 first
// (0.01234 gives 1.23%). No value, or one that is not finite, gives "—".
QString fmtPct(const std::optional<double>& value, bool alreadyPercent);

// A count with thousands grouped; a real keeps up to three fraction digits.
// No value, or one that is not finite, gives "—".
QString fmtInt(const std::optional<double>& value);

// A date as "5 Mar", in local time.
QString fmtChartDate(const QDateTime& date);

// An insights value as a number: a JSON number as it is, a text read as a
// decimal number; anything else (or nothing) is no value.
std::optional<double> insightNumber(const QString& text);

} // namespace qm::ads
