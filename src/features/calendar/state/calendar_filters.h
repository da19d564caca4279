#pragma once

// The four filters of the calendar page, as the filter sheet edits them.

#include <QString>

#include <optional>

namespace qm::calendar {

extern const QString whoAll;
extern const QString whoMine; // demos the user hosts
extern const QString whoBookedByMe; // demos the user booked

struct CalendarFilters {
    QString who = whoAll;
    std::optional<QString> hostId;
    std::optional<QString> boardId;
    bool cancelled = false;

    bool operator==(const CalendarFilters&) const = default;
    // Whether any filter narrows the calendar (cancelled demos included counts).
    bool any() const { return who != whoAll || hostId || boardId || cancelled; }
};

} // namespace qm::calendar
