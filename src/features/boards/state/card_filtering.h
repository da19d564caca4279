#pragma once

// Which cards of a board pass the application's card filter, and the
// choices the filter sheet offers for a board (its cards' users, creators,
// labels and projects).

#include "core/models/board.h"
#include "features/boards/state/card_filter.h"
#include "features/boards/state/card_filter_lookups.h"

#include <QDate>

namespace qm {

// The cards of `cards` (in their order) that pass `filter` on `board`; the
// list itself when the filter narrows nothing. `managed`: the ids the server
// counts as handled in the filter's month (used in the month mode "managed";
// none while they load or after a failure, when no card passes). `today`:
// the day "late" and "today" count from.
QList<Card> filterCards(const QList<Card>& cards, const CardFilter& filter, const Board& board,
                        const ManagedCardIds& managed, QDate today);

// The board's today (its own date when it sends one, else the device's).
QDate boardTodayOf(const Board& board);

// One choice of a filter drop-down: the value stored and the text shown.
struct FilterChoice {
    QString id;
    QString name;
    bool operator==(const FilterChoice&) const = default;
};

// The sheet's option lists for a board: one entry per id in the order the
// ids first occur (columns as the board lists them, each column's cards in
// order); a later record of an id gives the entry its text.
struct FilterChoices {
    QList<FilterChoice> users;
    QList<FilterChoice> creators;
    QList<FilterChoice> labels;
    QList<FilterChoice> projects;
    bool hasWhatsapp = false;
};
FilterChoices filterChoicesFor(const Board& board);

} // namespace qm
