/*
 * Reads and removes the user's calendar link through two requests to the same path. Both turn the
 * reply into a CalendarConnectionState or throw, and a successful removal invalidates
 * calendarConnectionProvider so that its next read fetches the state again.
 */
#include "features/calendar/state/calendar_connection.h"

#include "core/api_client.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"

#include <QPointer>

namespace qm::calendar {

const state::FutureProvider<CalendarConnectionState> calendarConnectionProvider{
    QStringLiteral("calendarConnectionProvider"), &fetchCalendarConnection};

namespace {

const QString connectionPath = QStringLiteral("/google/calendar_connection.json");

} // namespace

QCoro::Task<CalendarConnectionState> fetchCalendarConnection(state::Ref ref)
{
    ApiClient* api = ref.read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->get(connectionPath);
    const ApiResponse response = co_await std::move(sent);
    if (response.status != 200)
        throw AppException(QStringLiteral("No se pudo leer la conexión de calendario"));
    const auto* body = response.json.if_object();
    if (!body)
        throw RecordParseError("CalendarConnectionState: expected a map");
    co_return CalendarConnectionState::fromJson(*body);
}

QCoro::Task<CalendarConnectionState> disconnectCalendar(state::Container* container)
{
    // The container may be gone by the time the reply arrives. Its context object is watched so
    // that the invalidation below can be skipped, while the caller still gets the state.
    const QPointer<QObject> alive = container->context();
    ApiClient* api = container->read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->del(connectionPath);
    const ApiResponse response = co_await std::move(sent);
    const auto* body = response.json.if_object();
    // Checked before the status, so an array or a bare string fails as malformed even with an
    // error status; a null body goes on to the default message below.
    if (!body && !response.json.is_null())
        throw RecordParseError("calendar_connection: expected a map");
    const auto* ok = body ? body->if_contains("ok") : nullptr;
    // "ok" must be a real boolean: a 200 with "ok": 1 counts as a failure. The state is parsed
    // before the invalidation, so a body that does not parse leaves the provider untouched.
    if (response.status == 200 && ok && ok->is_bool() && ok->get_bool()) {
        CalendarConnectionState state = CalendarConnectionState::fromJson(*body);
        if (alive)
            container->invalidate(calendarConnectionProvider);
        co_return state;
    }
    const auto* error = body ? body->if_contains("error") : nullptr;
    if (error && error->is_string() && !error->get_string().empty())
        throw AppException(QString::fromUtf8(error->get_string().data(), qsizetype(error->get_string().size())));
    throw AppException(QStringLiteral("No se pudo desconectar el calendario"));
}

} // namespace qm::calendar
