#pragma once

// The demo calendar's data: the page's query, the family that reads one
// answer per query from the workspace server, and the colour of a demo.

#include "core/models/calendar_records.h"
#include "framework/state/providers.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QUrlQuery>

#include <optional>

namespace qm::calendar {

// What the calendar page asks for. Equal queries (all seven fields) share one
// answer; a query is a plain value, built anew on every build of the page.
struct CalendarQuery {
    std::optional<QString> boardId;        // the board the page is fixed to; none on "/calendar"
    QString date;                          // the anchor day, "yyyy-MM-dd"
    std::optional<QString> filterBoardId;  // the board filter
    std::optional<QString> hostId;         // the host filter (a user id)
    bool includeCancelled = false;
    QString view;                          // "week", "month" or "agenda"
    QString who;                           // "all", "mine" or "booked_by_me"

    bool operator==(const CalendarQuery&) const = default;
    // The family member's name.
    operator QString() const;
};

inline size_t qHash(const CalendarQuery& q, size_t seed = 0)
{
    return qHashMulti(seed, q.boardId.value_or(QString()), q.boardId.has_value(), q.date,
                      q.filterBoardId.value_or(QString()), q.filterBoardId.has_value(), q.hostId.value_or(QString()),
                      q.hostId.has_value(), q.includeCancelled, q.view, q.who);
}

// "/calendar.json", or "/boards/<board>/calendar.json" for a page fixed to a board.
QString calendarPath(const CalendarQuery& query);
// "view", "who" and "date"; then "host", "board" and "cancelled" = "1", each
// only when set.
QUrlQuery calendarParams(const CalendarQuery& query);

// GET of the query's page: a 200 object is the payload; any other status
// below 500 fails with "No se pudo cargar el calendario"; 500 and above and
// transport failures are the HTTP client's own.
QCoro::Task<CalendarPayload> fetchCalendar(state::Ref ref, CalendarQuery query);

// Each query's answer stays until it is invalidated or the container goes.
extern const state::FutureProviderFamily<CalendarPayload, CalendarQuery> calendarProvider;

// The colours of one payload's demos: by the demo's board when the payload
// colours by board, else by its host's id. A demo without that key, a key
// without a colour, or a colour text that is not "#" and six hexadecimal
// digits (the first "#" may be missing) gives `fallback`, the theme's
// primary colour.
class DemoColors {
public:
    DemoColors(const CalendarPayload& payload, QColor fallback);

    // The colour text of the demo's key; none when it has none.
    std::optional<QString> colorText(const Demo& demo) const;
    QColor operator()(const Demo& demo) const;

private:
    bool byBoard_;
    QHash<QString, QString> colors_;
    QColor fallback_;
};

} // namespace qm::calendar
