#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

namespace qm {

// How near a card's due date is. The board's tiles and the card page read it
// by the one rule below, so that a card never looks late in one place and
// merely near in the other.
enum class DueState { overdue, soon, plain };

// The day that counts as today for a board's due dates: the server's date for
// the board when it gives one, else the device's current local date.
QDate dueToday(const std::optional<QDateTime>& boardToday, const QDateTime& now = QDateTime::currentDateTime());

// The due day is the local calendar day of the due moment: overdue once that
// day is before today, soon while it is today or one of the two days after,
// plain from the third day after today on (and for no date).
DueState dueStateFor(const QDateTime& due, const QDate& today);

} // namespace qm
