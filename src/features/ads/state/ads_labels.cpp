/*
 * Works out labels, colours, lines and amounts from the raw values of ads records, without
 * changing any record. Remote values may be absent or of another JSON type, so the readers answer
 * with an empty optional, a dash or grey instead of failing. Budget texts rely on fmtMoney for
 * amounts, while joinedParts and breadcrumb drop empty pieces before joining, so that no separator
 * is left dangling.
 */
#include "features/ads/state/ads_labels.h"
#include "framework/numbers/saturating.h"

#include "core/models/json_reader.h"
#include "features/ads/state/ads_format.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>

namespace qm::ads {

QString metaObjectiveLabel(const QString& code)
{
    static const std::map<QString, QString> labels{
        {QStringLiteral("OUTCOME_TRAFFIC"), QStringLiteral("Traffic")},
        {QStringLiteral("OUTCOME_AWARENESS"), QStringLiteral("Awareness")},
        {QStringLiteral("OUTCOME_ENGAGEMENT"), QStringLiteral("Engagement")},
        {QStringLiteral("OUTCOME_LEADS"), QStringLiteral("Leads")},
        {QStringLiteral("OUTCOME_SALES"), QStringLiteral("Sales")},
        {QStringLiteral("OUTCOME_APP_PROMOTION"), QStringLiteral("App promotion")},
        {QStringLiteral("CONVERSIONS"), QStringLiteral("Conversions")},
        {QStringLiteral("LINK_CLICKS"), QStringLiteral("Link clicks")},
        {QStringLiteral("POST_ENGAGEMENT"), QStringLiteral("Post engagement")},
        {QStringLiteral("PAGE_LIKES"), QStringLiteral("Page likes")},
        {QStringLiteral("REACH"), QStringLiteral("Reach")},
        {QStringLiteral("VIDEO_VIEWS"), QStringLiteral("Video views")},
        {QStringLiteral("LEAD_GENERATION"), QStringLiteral("Lead generation")},
        {QStringLiteral("MESSAGES"), QStringLiteral("Messages")},
        {QStringLiteral("BRAND_AWARENESS"), QStringLiteral("Brand awareness")},
        {QStringLiteral("APP_INSTALLS"), QStringLiteral("App installs")},
    };
    if (code.isEmpty())
        return code;
    // The match is case-sensitive: "outcome_leads" misses the table and becomes "Outcome leads"
    // through the fallback below.
    if (const auto it = labels.find(code); it != labels.end())
        return it->second;
    QString words = code.toLower().replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
    // A code of nothing but underscores and spaces, such as "__", is empty after trimming;
    // words[0] below needs at least one character, so the code goes back as it came.
    if (words.isEmpty())
        return code;
    words[0] = words[0].toUpper();
    return words;
}

StatusLook metaAccountStatus(const AdsEntity& account)
{
    std::optional<qint64> status;
    const auto* v = account.raw().if_contains("account_status");
    // The status is accepted both as a JSON number and as text holding a decimal integer, so 1 and
    // "1" both mean Active.
    if (v && v->is_number()) {
        status = v->is_double() ? truncateToInt64(v->get_double()) : asInt(*v);
    } else {
        // An absent value and a JSON null both become an empty text, which holds no integer to
        // read.
        const QString text = v && !v->is_null() ? jsonTextForm(*v) : QString();
        // Kept in a named variable because the string_view below only points into its buffer,
        // which must live until decimalInteger returns.
        const QByteArray bytes = text.toUtf8();
        status = decimalInteger(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    // -1 stands for no readable status; it matches no case and so ends in the grey default, like
    // an unknown code.
    switch (status.value_or(-1)) {
    case 1: return {QStringLiteral("Active"), QColor(0xFF4CAF50)};
    case 2: return {QStringLiteral("Disabled"), QColor(0xFFF44336)};
    case 3: return {QStringLiteral("Unsettled"), QColor(0xFFFF9800)};
    case 7: return {QStringLiteral("Pending"), QColor(0xFFFF9800)};
    case 9: return {QStringLiteral("In grace"), QColor(0xFFFF9800)};
    default: return {QStringLiteral("—"), QColor(0xFF9E9E9E)};
    }
}

std::optional<double> rawNumber(const boost::json::object* map, std::string_view key)
{
    if (!map)
        return std::nullopt;
    const auto* v = map->if_contains(key);
    // is_number covers signed, unsigned and double values, which to_number can all convert. A
    // number written as text, such as "12", gives none. Integers beyond 2^53 may lose their last
    // digits as a double.
    if (!v || !v->is_number())
        return std::nullopt;
    return v->to_number<double>();
}

QString joinedParts(const QStringList& parts)
{
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(QStringLiteral(" • "));
}

QString breadcrumb(std::initializer_list<std::optional<QString>> names)
{
    QStringList kept;
    for (const auto& name : names)
        if (name && !name->isEmpty())
            kept << *name;
    return kept.join(QStringLiteral(" › "));
}

QList<BudgetChange> budgetChangesLatestFirst(QList<BudgetChange> changes)
{
    std::stable_sort(changes.begin(), changes.end(), [](const BudgetChange& a, const BudgetChange& b) {
        // A dated change goes before an undated one, and two undated ones count as equal, which
        // keeps the ordering consistent as the sort requires. Being stable, the sort leaves equal
        // changes in the order they came: undated, 1 March, 5 March becomes 5 March, 1 March,
        // undated.
        if (!a.eventTime || !b.eventTime)
            return a.eventTime.has_value() && !b.eventTime.has_value();
        return *a.eventTime > *b.eventTime;
    });
    return changes;
}

QString budgetHeadline(const BudgetChange& change)
{
    // Only when both sides are missing does the event type stand in; a new value of 50 USD without
    // an old one still gives "— → $50.00".
    if (!change.oldValue && !change.newValue)
        return change.eventType.value_or(QStringLiteral("Cambio"));
    return fmtMoney(change.oldValue, change.currency) + QStringLiteral(" → ") + fmtMoney(change.newValue, change.currency);
}

QString budgetDateText(const BudgetChange& change)
{
    if (!change.eventTime)
        return QStringLiteral("—");
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Converted to local time before formatting, so the day and the hour both belong to the
    // viewer's time zone; the fixed locale keeps month names in English.
    return us.toString(change.eventTime->toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
}

QString budgetDetailLine(const BudgetChange& change)
{
    return joinedParts({change.budgetKind.value_or(QString()), change.actorName.value_or(QString())});
}

QColor googleStatusColor(const QString& status)
{
    const QString s = status.toUpper();
    if (s == QLatin1String("ENABLED") || s == QLatin1String("ACTIVE"))
        return QColor(0xFF4CAF50);
    static const QStringList red{QStringLiteral("SUSPENDED"), QStringLiteral("CANCELED"), QStringLiteral("CANCELLED"),
                                 QStringLiteral("CLOSED"), QStringLiteral("DISABLED")};
    return red.contains(s) ? QColor(0xFFF44336) : QColor(0xFF9E9E9E);
}

GoogleCustomerFacts googleCustomerFacts(const AdsEntity& customer, const QString& pageId)
{
    // Absent and blank values both come out empty, so one isEmpty test covers the two cases below.
    const auto trimmed = [&](std::string_view key) { return customer.text(key).value_or(QString()).trimmed(); };
    QString first = trimmed("formatted_id");
    if (first.isEmpty())
        first = pageId;
    QStringList parts{first};
    for (const char* key : {"currency_code", "time_zone"})
        if (const QString v = trimmed(key); !v.isEmpty())
            parts << v;
    const QString status = trimmed("status");
    GoogleCustomerFacts facts;
    if (!status.isEmpty())
        facts.status = status;
    // A size of 1 means that neither currency nor time zone was found. A status is enough to keep
    // the line: an id with only the status "ENABLED" gives a line holding just the id.
    if (parts.size() == 1 && !facts.status)
        return facts;
    facts.line = parts.join(QStringLiteral(" · "));
    return facts;
}

std::optional<double> googleCostOf(const AdsEntity& campaign)
{
    // Micros are millionths of a currency unit: 2500000 gives 2.5. A missing cost stays missing,
    // while a real zero gives 0.0.
    const auto micros = rawNumber(campaign.insights(), "cost_micros");
    return micros ? std::optional<double>(*micros / 1000000.0) : std::nullopt;
}

} // namespace qm::ads
