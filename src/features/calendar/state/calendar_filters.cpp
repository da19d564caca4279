/*
 * Defines the "who" filter values, which calendarParams() sends to the server unchanged.
 */
#include "features/calendar/state/calendar_filters.h"

namespace qm::calendar {

const QString whoAll = QStringLiteral("all");
const QString whoMine = QStringLiteral("mine");
const QString whoBookedByMe = QStringLiteral("booked_by_me");

} // namespace qm::calendar
