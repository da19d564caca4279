#pragma once

// "Historial de presupuesto": a campaign's, ad set's or ad group's budget
// changes, latest first, each with its direction, its old and new amounts,
// its time and who made it. Nothing at all for no changes.

#include "core/models/ads_records.h"

#include <QWidget>

namespace qm::ads {

// Null for an empty list.
QWidget* budgetHistoryCard(const QList<BudgetChange>& changes, QWidget* parent = nullptr);

} // namespace qm::ads
