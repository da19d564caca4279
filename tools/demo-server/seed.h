#pragma once

#include "state.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm::demo {

// The demo workspace from a seed document (the built-in one, or a file given
// with --seed). Times in the seed are relative to now ("created_days_ago",
// "due_in_days", "minutes_ago"), so the demo always looks current.
std::optional<State> loadSeed(const QByteArray& document, QString* error);
std::optional<State> builtInSeed(QString* error);

// Adds one large board of the given number of cards to the first workspace, for benchmarks.
void addLargeBoard(State& state, int cards);

} // namespace qm::demo
