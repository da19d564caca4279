#pragma once

// The filters one sales screen has chosen, and how they meet the filter
// options of the last answer.

#include "core/models/sales_records.h"
#include "features/boards/state/sales_provider.h"

#include <QString>

#include <optional>

namespace qm::boards {

struct SalesFilters {
    std::optional<QString> assignee;  // a SalesUser id of the options
    std::optional<QString> label;     // a SalesLabel id
    std::optional<QString> creator;   // a SalesUser id; offered on the Informe screen only

    bool operator==(const SalesFilters&) const = default;
    // How many of the three are set.
    int count() const;
    // The query of a screen: these filters on the board, with the period given.
    SalesQuery query(const QString& boardId, std::optional<QString> periodo = std::nullopt) const;
};

// The id when it is set and one of the options' users (or labels); none otherwise.
std::optional<QString> validUser(const std::optional<QString>& id, const SalesFilterOptions& options);
std::optional<QString> validLabel(const std::optional<QString>& id, const SalesFilterOptions& options);

// The texts of the active filter chips: "Comercial: " / "Creador: " with the
// user's name ("Usuario" when no option has the id), "Etiqueta: " with the
// label's name ("Etiqueta" when none has it).
QString assigneeChipText(const QString& id, const SalesFilterOptions& options);
QString creatorChipText(const QString& id, const SalesFilterOptions& options);
QString labelChipText(const QString& id, const SalesFilterOptions& options);

// The day and the Spanish month abbreviation of a date as it is held: "5 ene".
QString shortSalesDate(const QDateTime& date);

} // namespace qm::boards
