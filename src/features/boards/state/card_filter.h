#pragma once

// The card filter of the board page: one value for the whole application
// (see card_filter_provider.h), with the query it sends for archived matches.

#include <QDateTime>
#include <QString>
#include <QUrlQuery>

#include <optional>

namespace qm {

// A field change of CardFilter::copyWith: absent keeps the field, a held
// none clears it, a held value sets it.
template <typename T>
using FieldChange = std::optional<std::optional<T>>;

// The change that clears a field: `filter.copyWith({.labelId = cleared<QString>()})`.
template <typename T>
FieldChange<T> cleared()
{
    return std::optional<T>{};
}

struct CardFilterChanges;

// What the board page narrows its cards by. Every field but monthMode is
// none when it does not filter.
struct CardFilter {
    std::optional<QString> assigneeId;
    std::optional<QString> creatorId;
    std::optional<QString> labelId;
    std::optional<QString> projectId;
    std::optional<QString> holdStatus;   // "hold" or "active"
    std::optional<QDateTime> dateFrom;   // first creation day
    std::optional<QDateTime> dateTo;     // last creation day
    std::optional<QString> titleQuery;
    std::optional<QString> phoneQuery;
    std::optional<QString> columnName;
    std::optional<QString> due;          // "late" or "today"
    std::optional<QString> month;        // a month key, YYYY-MM
    QString monthMode = QStringLiteral("created");  // "created" or "managed"

    // Whether any criterion narrows the cards; monthMode alone never does,
    // and a title or phone query of blanks only does not either.
    bool hasActiveFilters() const;
    bool monthIsManaged() const { return monthMode == QLatin1String("managed"); }

    CardFilter copyWith(const CardFilterChanges& changes) const;

    bool operator==(const CardFilter&) const = default;
};

struct CardFilterChanges {
    FieldChange<QString> assigneeId = {};
    FieldChange<QString> creatorId = {};
    FieldChange<QString> labelId = {};
    FieldChange<QString> projectId = {};
    FieldChange<QString> holdStatus = {};
    FieldChange<QDateTime> dateFrom = {};
    FieldChange<QDateTime> dateTo = {};
    FieldChange<QString> titleQuery = {};
    FieldChange<QString> phoneQuery = {};
    FieldChange<QString> columnName = {};
    FieldChange<QString> due = {};
    FieldChange<QString> month = {};
    std::optional<QString> monthMode = {};
};

// The query parameters of the archived-match search for `filter`, in the
// server's order. The column name is never sent: the server does not know
// the board page's column filter.
QUrlQuery archivedMatchQuery(const CardFilter& filter);

} // namespace qm
