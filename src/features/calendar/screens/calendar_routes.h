#pragma once

#include "framework/routing/route.h"

#include <vector>

namespace qm::calendar {

// The "Más" branch's calendar pages: "/calendar" (the workspace's demo
// calendar) and "/settings/calendar" (the link to Google Calendar).
std::vector<routing::Route> calendarRoutes();
// "calendar" under a board's route: the demo calendar of that board.
routing::Route boardCalendarRoute();

} // namespace qm::calendar
