/*
 * Builds the router entries that open CalendarScreen and CalendarConnectionScreen, making a new
 * page at each builder call.
 */
#include "features/calendar/screens/calendar_routes.h"

#include "shared/navigation/page_navigation.h"
#include "features/calendar/screens/calendar_connection_screen.h"
#include "features/calendar/screens/calendar_screen.h"

namespace qm::calendar {

std::vector<routing::Route> calendarRoutes()
{
    routing::Route calendar;
    calendar.path = QStringLiteral("/calendar");
    calendar.builder = [](const routing::RouterState&) -> QWidget* { return new CalendarScreen; };
    return {calendar, screenRoute<CalendarConnectionScreen>(QStringLiteral("/settings/calendar"))};
}

routing::Route boardCalendarRoute()
{
    routing::Route route;
    // Without a leading slash the path is relative, so this route has to hang under a parent whose
    // path supplies the "id" parameter that the builder reads.
    route.path = QStringLiteral("calendar");
    route.builder = [](const routing::RouterState& state) -> QWidget* {
        return new CalendarScreen(state.pathParam(QStringLiteral("id")));
    };
    return route;
}

} // namespace qm::calendar
