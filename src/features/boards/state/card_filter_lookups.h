#pragma once

// Server look-ups behind the card filter: the cards the server counts as
// handled in a month, and the archived cards that match the filter.

#include "core/api_error.h"
#include "core/models/card_page_records.h"
#include "framework/state/providers.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace qm {

// A board and a month key.
struct BoardMonth {
    QString boardId;
    QString month;

    bool operator==(const BoardMonth&) const = default;
    // The family's member name: "<board id>, <month>".
    operator QString() const { return boardId + QStringLiteral(", ") + month; }
};

inline size_t qHash(const BoardMonth& key, size_t seed = 0)
{
    return qHashMulti(seed, key.boardId, key.month);
}

using ManagedCardIds = std::optional<QSet<QString>>;

// The card ids of a managed-month answer: a 200 whose body is a map with a
// "card_ids" list, each item by its text form; none for any other answer.
ManagedCardIds managedCardIdsFrom(const ApiResponse& response);

// The archived matches of an answer: a 200 whose body is a map, else the
// failure "Failed to load archived matches".
ArchivedMatchResult archivedMatchesFrom(const ApiResponse& response);

QCoro::Task<ManagedCardIds> fetchManagedCardIds(state::Ref ref, BoardMonth key);
QCoro::Task<ArchivedMatchResult> fetchArchivedMatches(state::Ref ref, QString boardId);

// Fetched once per board and month and kept until the container is replaced.
extern const state::FutureProviderFamily<ManagedCardIds, BoardMonth> managedCardIdsProvider;

// Computed again whenever the card filter changes.
extern const state::FutureProviderFamily<ArchivedMatchResult, QString> archivedMatchesProvider;

} // namespace qm
