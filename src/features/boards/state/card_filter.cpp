/*
 * Decides whether a card filter narrows anything, derives changed copies of it and writes it as a
 * query for the archived search. A filter is a plain value: copyWith leaves the original intact.
 * Blank title and phone texts are treated as absent both in hasActiveFilters and in the query, so
 * the two agree on them.
 */
#include "features/boards/state/card_filter.h"

#include "features/boards/state/month_keys.h"

namespace qm {

namespace {

bool holdsText(const std::optional<QString>& query)
{
    return query && !query->trimmed().isEmpty();
}

// The outer optional says whether to act; the inner one is copied whole, even when empty. For a
// label "7", an absent change keeps "7", a held none empties the field and a held "9" sets "9".
template <typename T>
void apply(std::optional<T>& field, const FieldChange<T>& change)
{
    if (change) {
        field = *change;
    }
}

} // namespace

bool CardFilter::hasActiveFilters() const
{
    // Apart from the two text queries, a field counts as soon as it is present, even with an empty
    // text.
    return columnName || due || month || assigneeId || creatorId || labelId || projectId || holdStatus
           || dateFrom || dateTo || holdsText(titleQuery) || holdsText(phoneQuery);
}

CardFilter CardFilter::copyWith(const CardFilterChanges& changes) const
{
    CardFilter next = *this;
    apply(next.assigneeId, changes.assigneeId);
    apply(next.creatorId, changes.creatorId);
    apply(next.labelId, changes.labelId);
    apply(next.projectId, changes.projectId);
    apply(next.holdStatus, changes.holdStatus);
    apply(next.dateFrom, changes.dateFrom);
    apply(next.dateTo, changes.dateTo);
    apply(next.titleQuery, changes.titleQuery);
    apply(next.phoneQuery, changes.phoneQuery);
    apply(next.columnName, changes.columnName);
    apply(next.due, changes.due);
    apply(next.month, changes.month);
    // The mode has no empty state to clear, so its change is a single optional and does not go
    // through apply.
    if (changes.monthMode) {
        next.monthMode = *changes.monthMode;
    }
    return next;
}

QUrlQuery archivedMatchQuery(const CardFilter& filter)
{
    QUrlQuery query;
    const auto add = [&query](const QString& key, const QString& value) { query.addQueryItem(key, value); };
    if (filter.assigneeId)
        add(QStringLiteral("assignee"), *filter.assigneeId);
    if (filter.labelId)
        add(QStringLiteral("label"), *filter.labelId);
    if (filter.projectId)
        add(QStringLiteral("project"), *filter.projectId);
    if (filter.creatorId)
        add(QStringLiteral("creator"), *filter.creatorId);
    // A status that is none or another text adds no "on_hold" parameter.
    if (filter.holdStatus == QLatin1String("hold"))
        add(QStringLiteral("on_hold"), QStringLiteral("true"));
    else if (filter.holdStatus == QLatin1String("active"))
        add(QStringLiteral("on_hold"), QStringLiteral("false"));
    // Only the calendar day is sent; the time of day is dropped.
    if (filter.dateFrom)
        add(QStringLiteral("created_from"), formatDate(filter.dateFrom->date()));
    if (filter.dateTo)
        add(QStringLiteral("created_to"), formatDate(filter.dateTo->date()));
    if (holdsText(filter.titleQuery))
        add(QStringLiteral("q"), filter.titleQuery->trimmed());
    if (holdsText(filter.phoneQuery))
        add(QStringLiteral("phone"), filter.phoneQuery->trimmed());
    if (filter.due)
        add(QStringLiteral("due"), *filter.due);
    if (filter.month) {
        add(QStringLiteral("month"), *filter.month);
        // The mode is sent only along with a month, and "created" is expressed by leaving it out.
        if (filter.monthIsManaged())
            add(QStringLiteral("month_mode"), QStringLiteral("managed"));
    }
    return query;
}

} // namespace qm
