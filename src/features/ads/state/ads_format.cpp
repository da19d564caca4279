/*
 * Turns optional numbers, times and insight texts into what the ads pages show or compute with. A
 * number that is missing, infinite or NaN becomes a dash, so a gap never reads as zero. Grouped
 * amounts and counts go through one fixed en-US locale, so the machine's regional settings don't
 * alter them; percentages and unlisted currencies are written without thousands separators.
 */
#include "features/ads/state/ads_format.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <map>

namespace qm::ads {

namespace {

const QLocale& usLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

const QString kNone = QStringLiteral("—");

// The currencies the dashboards meet, with their short symbol and usual
// number of fraction digits.
struct Currency {
    // UTF-8 bytes, which fmtMoney decodes with QString::fromUtf8. Several currencies share "$", so
    // the text alone does not tell MXN from USD.
    const char* symbol;
    // Sets the rounding too: with 0 digits, 1234.6 JPY shows as "¥1,235".
    int digits;
};

const std::map<QString, Currency>& currencies()
{
    static const std::map<QString, Currency> table{
        {QStringLiteral("USD"), {"$", 2}},   {QStringLiteral("EUR"), {"€", 2}},   {QStringLiteral("GBP"), {"£", 2}},
        {QStringLiteral("COP"), {"$", 2}},   {QStringLiteral("MXN"), {"$", 2}},   {QStringLiteral("ARS"), {"$", 2}},
        {QStringLiteral("CLP"), {"$", 0}},   {QStringLiteral("PEN"), {"S/", 2}},  {QStringLiteral("BRL"), {"R$", 2}},
        {QStringLiteral("CAD"), {"$", 2}},   {QStringLiteral("AUD"), {"$", 2}},   {QStringLiteral("JPY"), {"¥", 0}},
        {QStringLiteral("CNY"), {"¥", 2}},   {QStringLiteral("INR"), {"₹", 2}},   {QStringLiteral("KRW"), {"₩", 0}},
        {QStringLiteral("CHF"), {"CHF", 2}}, {QStringLiteral("UYU"), {"$", 2}},   {QStringLiteral("DOP"), {"$", 2}},
        {QStringLiteral("GTQ"), {"Q", 2}},   {QStringLiteral("CRC"), {"₡", 2}},   {QStringLiteral("BOB"), {"Bs", 2}},
        {QStringLiteral("PYG"), {"₲", 0}},   {QStringLiteral("VES"), {"Bs", 2}},  {QStringLiteral("HNL"), {"L", 2}},
    };
    return table;
}

// Decimal text of a finite amount with exactly `digits` fraction digits and
// "," between thousands.
QString grouped(double value, int digits)
{
    return usLocale().toString(value, 'f', digits);
}

} // namespace

QString fmtRelative(const std::optional<QDateTime>& time, const QDateTime& now)
{
    if (!time || !time->isValid())
        return QStringLiteral("never");
    const qint64 seconds = time->secsTo(now);
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    // The divisions drop the remainder, so ages round down: 7199 seconds still give "1h ago".
    if (seconds < 24 * 3600)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    return QString::number(seconds / (24 * 3600)) + QStringLiteral("d ago");
}

QString fmtMoney(const std::optional<double>& amount, const std::optional<QString>& currency)
{
    // Infinity or NaN from outside is no amount to show.
    if (!amount || !std::isfinite(*amount))
        return kNone;
    const QString code = currency.value_or(QStringLiteral("USD")).toUpper();
    const auto it = currencies().find(code);
    if (it == currencies().end())
        return code + QLatin1Char(' ') + QString::number(*amount, 'f', 2);
    // Formatted without its sign, so that the minus can go before the symbol: -5 USD gives
    // "-$5.00", not "$-5.00".
    const QString digits = grouped(std::fabs(*amount), it->second.digits);
    // The sign is judged on the rounded text: -0.004 USD becomes "0.00", which has no digit from 1
    // to 9, and shows as "$0.00".
    const bool negative = *amount < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + QString::fromUtf8(it->second.symbol) + digits;
}

QString fmtPct(const std::optional<double>& value, bool alreadyPercent)
{
    const double percent = value ? (alreadyPercent ? *value : *value * 100.0) : 0.0;
    // Tested after the multiplication, so a finite ratio whose product overflows also gives the
    // dash.
    if (!value || !std::isfinite(percent))
        return kNone;
    return QString::number(percent, 'f', 2) + QLatin1Char('%');
}

QString fmtInt(const std::optional<double>& value)
{
    if (!value || !std::isfinite(*value))
        return kNone;
    // The three fixed digits guarantee a decimal point, which stops the trimming below from eating
    // zeros of the whole part: "1,200.000" becomes "1,200." and then "1,200".
    QString text = grouped(*value, 3);
    // Up to three fraction digits: trailing zeros and a bare point go.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative such as -0.0001 is trimmed from "-0.000" down to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString fmtChartDate(const QDateTime& date)
{
    return usLocale().toString(date.toLocalTime().date(), QStringLiteral("d MMM"));
}

std::optional<double> insightNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace qm::ads
