/*
 * Turns a screen's chosen filters into a query and into chip texts, and checks chosen ids against
 * the options of an answer. Everything here is a lookup over the arguments with no state kept, and
 * an id without a match yields none or a generic word instead of an error.
 */
#include "features/boards/state/sales_filters.h"

#include "core/models/spanish_dates.h"

#include <algorithm>

namespace qm::boards {

int SalesFilters::count() const
{
    return int(assignee.has_value()) + int(label.has_value()) + int(creator.has_value());
}

SalesQuery SalesFilters::query(const QString& boardId, std::optional<QString> periodo) const
{
    // The values go in by position and must follow the declaration order of SalesQuery (assignee,
    // boardId, creator, label, periodo); two swapped optionals would still compile.
    return SalesQuery{assignee, boardId, creator, label, std::move(periodo)};
}

std::optional<QString> validUser(const std::optional<QString>& id, const SalesFilterOptions& options)
{
    if (!id)
        return std::nullopt;
    // A linear search by id. An id that has left the options is dropped here, so a screen does not
    // go on filtering by it.
    const bool known = std::any_of(options.users.begin(), options.users.end(),
                                   [&](const SalesUser& u) { return u.id == *id; });
    return known ? id : std::nullopt;
}

std::optional<QString> validLabel(const std::optional<QString>& id, const SalesFilterOptions& options)
{
    if (!id)
        return std::nullopt;
    const bool known = std::any_of(options.labels.begin(), options.labels.end(),
                                   [&](const SalesLabel& l) { return l.id == *id; });
    return known ? id : std::nullopt;
}

namespace {

QString userName(const QString& id, const SalesFilterOptions& options)
{
    for (const SalesUser& u : options.users)
        if (u.id == id)
            return u.name;
    return QStringLiteral("Usuario");
}

} // namespace

QString assigneeChipText(const QString& id, const SalesFilterOptions& options)
{
    return QStringLiteral("Comercial: ") + userName(id, options);
}

QString creatorChipText(const QString& id, const SalesFilterOptions& options)
{
    return QStringLiteral("Creador: ") + userName(id, options);
}

QString labelChipText(const QString& id, const SalesFilterOptions& options)
{
    for (const SalesLabel& l : options.labels)
        if (l.id == id)
            return QStringLiteral("Etiqueta: ") + l.name;
    return QStringLiteral("Etiqueta: Etiqueta");
}

QString shortSalesDate(const QDateTime& date)
{
    const QDate day = date.date();
    // An invalid date gives an empty text, so the month lookup below sees a month from 1 to 12.
    if (!day.isValid())
        return {};
    return QString::number(day.day()) + QLatin1Char(' ') + spanishMonthAbbreviation(day.month());
}

} // namespace qm::boards
