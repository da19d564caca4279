#pragma once

// The signed-in user's link to an outside calendar: its state, read from the
// workspace server, and its removal.

#include "core/models/calendar_records.h"
#include "framework/state/providers.h"

namespace qm::calendar {

// GET "/google/calendar_connection.json": a 200 object is the state; any
// other status below 500 fails with "No se pudo leer la conexión de
// calendario"; 500 and above and transport failures are the client's own.
QCoro::Task<CalendarConnectionState> fetchCalendarConnection(state::Ref ref);

// Kept until it is invalidated or the container goes.
extern const state::FutureProvider<CalendarConnectionState> calendarConnectionProvider;

// DELETE "/google/calendar_connection.json". A 200 whose body has "ok" true
// answers the state in that body and invalidates calendarConnectionProvider;
// any other answer fails with the body's "error" text, or "No se pudo
// desconectar el calendario" when it has none. A body that is neither an
// object nor empty fails as a malformed answer.
QCoro::Task<CalendarConnectionState> disconnectCalendar(state::Container* container);

} // namespace qm::calendar
