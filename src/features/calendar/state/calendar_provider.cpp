/*
 * Fetches the demos for one CalendarQuery and works out each demo's colour. The query serves as
 * the provider's key and also supplies the request: calendarPath() picks the endpoint,
 * calendarParams() the filters, and fetchCalendar() parses the reply. DemoColors then reads the
 * colour table out of the resulting payload.
 */
#include "features/calendar/state/calendar_provider.h"

#include "core/api_client.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "shared/colors/hex_color.h"

namespace qm::calendar {

const state::FutureProviderFamily<CalendarPayload, CalendarQuery> calendarProvider{
    QStringLiteral("calendarProvider"), &fetchCalendar};

// Optional parts carry a label so that a host and a board with the same id stay distinct. A
// workspace week with cancelled demos reads "-, week, all, 2025-02-03, cancelled".
CalendarQuery::operator QString() const
{
    QStringList parts{boardId.value_or(QStringLiteral("-")), view, who, date};
    if (hostId)
        parts << QStringLiteral("host=") + *hostId;
    if (filterBoardId)
        parts << QStringLiteral("board=") + *filterBoardId;
    if (includeCancelled)
        parts << QStringLiteral("cancelled");
    return parts.join(QStringLiteral(", "));
}

// boardId is the board the page belongs to and changes the endpoint; filterBoardId is the user's
// filter and travels as a parameter.
QString calendarPath(const CalendarQuery& query)
{
    if (!query.boardId)
        return QStringLiteral("/calendar.json");
    return apiPath("/boards/", *query.boardId, "/calendar.json");
}

// Unset filters are left out entirely, and "cancelled" appears only when it is on.
QUrlQuery calendarParams(const CalendarQuery& query)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("view"), query.view);
    q.addQueryItem(QStringLiteral("who"), query.who);
    q.addQueryItem(QStringLiteral("date"), query.date);
    if (query.hostId)
        q.addQueryItem(QStringLiteral("host"), *query.hostId);
    if (query.filterBoardId)
        q.addQueryItem(QStringLiteral("board"), *query.filterBoardId);
    if (query.includeCancelled)
        q.addQueryItem(QStringLiteral("cancelled"), QStringLiteral("1"));
    return q;
}

QCoro::Task<CalendarPayload> fetchCalendar(state::Ref ref, CalendarQuery query)
{
    ApiClient* api = ref.read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->get(calendarPath(query), calendarParams(query));
    const ApiResponse response = co_await std::move(sent);
    // CalendarScreen::rebuild() shows the failure's text in place of the calendar.
    if (response.status != 200)
        throw AppException(QStringLiteral("No se pudo cargar el calendario"));
    const auto* body = response.json.if_object();
    if (!body)
        throw RecordParseError("CalendarPayload: expected a map");
    co_return CalendarPayload::fromJson(*body);
}

DemoColors::DemoColors(const CalendarPayload& payload, QColor fallback)
    : byBoard_(payload.colorBy == QLatin1String("board")), fallback_(std::move(fallback))
{
    for (const auto& [key, value] : payload.colors)
        if (!colors_.contains(key))
            colors_.insert(key, value);
}

// The table's keys are board ids or host ids depending on byBoard_. When colouring by host, a demo
// without one has no key and yields none, as does an id missing from the table.
std::optional<QString> DemoColors::colorText(const Demo& demo) const
{
    std::optional<QString> key;
    if (byBoard_)
        key = demo.boardId;
    else if (demo.host)
        key = demo.host->id;
    if (!key)
        return std::nullopt;
    const auto it = colors_.find(*key);
    if (it == colors_.end())
        return std::nullopt;
    return *it;
}

QColor DemoColors::operator()(const Demo& demo) const
{
    return hexColorOr(colorText(demo), fallback_);
}

} // namespace qm::calendar
