// The demo calendar of the workspace or of one board: the demos booked on its
// cards (the card page's "demos"), narrowed to the period of the view around
// the given day and by whose, host, board and cancelled; and the signed-in
// user's link to an outside calendar, which the client may remove.
#include "endpoints.h"

#include <algorithm>
#include <array>

namespace qm::demo {

namespace {

// Colours of the hosts when a board's calendar colours by host.
const std::array<const char*, 6> hostPalette{"#8E24AA", "#F4511E", "#00897B", "#3949AB", "#C0CA33", "#6D4C41"};

// Reads a JSON string as UTF-8. A null pointer, as if_contains gives for a missing key, or a value
// of another type gives an empty string, so callers need no check of their own.
QString text(const json::value* v)
{
    return v && v->is_string() ? QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size())) : QString();
}

// The id inside a nested person such as "host" or "created_by". A missing key, a non-object or an
// object without "id" gives an empty string, which the filters in calendar then compare like any
// other id.
QString personId(const json::object& demo, const char* key)
{
    const auto* p = demo.if_contains(key);
    return p && p->is_object() && p->get_object().contains("id") ? anyAsText(p->get_object().at("id")) : QString();
}

// Text that cannot be read as a date counts as no start, just like a missing one, so the demo is
// still listed and not refused.
std::optional<QDateTime> startOf(const json::object& demo)
{
    const QString at = text(demo.if_contains("start_at"));
    const QDateTime t = QDateTime::fromString(at, Qt::ISODateWithMs);
    if (at.isEmpty() || !t.isValid())
        return std::nullopt;
    return t;
}

// "Lun 5 ene · 10:00" in the server's local time.
QString startLabel(const QDateTime& start)
{
    // Both tables start at 0 while Qt counts days from Monday = 1 and months from January = 1,
    // hence the "- 1" at each use.
    static const std::array<const char*, 7> days{"Lun", "Mar", "Mié", "Jue", "Vie", "Sáb", "Dom"};
    static const std::array<const char*, 12> months{"ene", "feb", "mar", "abr", "may", "jun",
                                                    "jul", "ago", "sep", "oct", "nov", "dic"};
    const QDateTime local = start.toLocalTime();
    // Each arg call fills the lowest markers left: the day name takes %1, the day number %2, and
    // the last call fills %3 and %4 together.
    return QStringLiteral("%1 %2 %3 · %4")
        .arg(QString::fromUtf8(days[size_t(local.date().dayOfWeek() - 1)]))
        .arg(local.date().day())
        .arg(QString::fromUtf8(months[size_t(local.date().month() - 1)]), local.time().toString(QStringLiteral("HH:mm")));
}

struct Period {
    QDate from, to; // local days, `to` excluded
};

// The days a view shows around `day`: the week (Monday to Sunday), four weeks
// from that Monday, or the six weeks of the month's grid.
Period periodOf(const QString& view, const QDate& day)
{
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday): a Wednesday goes back 2 days and a Monday
    // stays where it is.
    const auto monday = [](const QDate& d) { return d.addDays(-(d.dayOfWeek() - 1)); };
    if (view == QLatin1String("month")) {
        // The grid begins on the Monday on or before the 1st. For 2025-01-15 the 1st is a
        // Wednesday, so it runs from 2024-12-30 up to, not including, 2025-02-10. 42 days hold any
        // month: at worst 6 days before the 1st and 31 of the month make 37.
        const QDate first = monday(QDate(day.year(), day.month(), 1));
        return {first, first.addDays(42)};
    }
    const QDate from = monday(day);
    return {from, from.addDays(view == QLatin1String("agenda") ? 28 : 7)};
}

// Serves both calendars: `fixed` is the board of a board's calendar, or null for the whole
// workspace. It picks the boards, gathers and filters their demos, sorts them, then builds the
// lists and colours. With a fixed board the colours go by host, without one by board.
HttpResponse calendar(Context& ctx, const BoardRec* fixed)
{
    const auto param = [&](const char* key) {
        return ctx.request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };
    // Missing parameters fall back to this week and everybody's demos; an unknown view or filter
    // is a 422 and not silently replaced.
    const QString view = param("view").isEmpty() ? QStringLiteral("week") : param("view");
    const QString who = param("who").isEmpty() ? QStringLiteral("all") : param("who");
    if (!QStringList{"week", "month", "agenda"}.contains(view) || !QStringList{"all", "mine", "booked_by_me"}.contains(who))
        throw errorAnswer(422, QStringLiteral("Vista o filtro desconocido"));
    const QDate day = param("date").isEmpty() ? QDate::currentDate() : QDate::fromString(param("date"), Qt::ISODate);
    if (!day.isValid())
        throw errorAnswer(422, QStringLiteral("Fecha no válida"));
    // An empty host or board means no such filter.
    const QString host = param("host"), boardFilter = param("board");
    const bool withCancelled = param("cancelled") == QLatin1String("1");
    const Period period = periodOf(view, day);

    // The boards of this calendar: the fixed one, or every board of the
    // workspace the user may see.
    std::vector<const BoardRec*> boards;
    if (fixed)
        boards.push_back(fixed);
    else
        for (const auto& b : ctx.state.boards)
            if (b.workspaceId == ctx.workspace->id && !ctx.role(b).isEmpty())
                boards.push_back(&b);

    // Keeps the parsed start beside the demo, so sorting need not read the text again.
    struct Found {
        json::object demo;
        std::optional<QDateTime> start;
    };
    std::vector<Found> found;
    // Keyed by name, so the hosts come out in name order, which also decides their colours below.
    std::map<QString, const UserRec*> hosts;
    for (const BoardRec* board : boards) {
        for (const auto& card : ctx.state.cards) {
            if (card.boardId != board->id || card.archived)
                continue;
            const auto* list = card.page.if_contains("demos");
            if (!list || !list->is_array())
                continue;
            const ColumnRec* column = ctx.state.column(card.columnId);
            for (const auto& item : list->get_array()) {
                if (!item.is_object())
                    continue;
                // A copy, since the fields set below are for the answer and must not be written
                // back to the card's page.
                json::object d = item.get_object();
                // Hosts are noted before the filters run, so the answer's host list also names
                // those whose demos fall outside the period or are filtered out. The client's
                // choice of hosts does not shrink when one is picked.
                const QString hostId = personId(d, "host");
                if (const UserRec* u = ctx.state.user(hostId))
                    hosts.emplace(u->name, u);
                // A demo without a start yet is listed with the period that holds today.
                const std::optional<QDateTime> start = startOf(d);
                // The day is taken after the change to local time: at UTC+1, a start of 23:30 UTC
                // on the 5th belongs to the 6th.
                const QDate local = start ? start->toLocalTime().date() : QDate::currentDate();
                // `to` is excluded, so a demo on the Monday after a week view belongs to the next
                // week.
                if (local < period.from || local >= period.to)
                    continue;
                if (!withCancelled && text(d.if_contains("status")) == QLatin1String("cancelled"))
                    continue;
                // The filters add up: a demo has to pass all that are set. A demo without a host
                // has an empty hostId and so drops out under "mine".
                if ((who == QLatin1String("mine") && hostId != ctx.user->id)
                    || (who == QLatin1String("booked_by_me") && personId(d, "created_by") != ctx.user->id)
                    || (!host.isEmpty() && hostId != host) || (!boardFilter.isEmpty() && board->id != boardFilter))
                    continue;
                // What the calendar shows of the card comes from the card as it is now.
                d["board_id"] = js(board->id);
                d["card_id"] = js(card.id);
                d["card_title"] = js(card.title);
                d["card_column"] = column ? json::value(js(column->name)) : json::value(nullptr);
                json::array labels;
                // Walks the board's labels, not the card's ids, so labels come in the board's
                // order and an id the board no longer has is left out.
                for (const auto& l : board->labels)
                    if (card.labelIds.contains(l.id))
                        labels.push_back(json::object{{"id", js(l.id)}, {"name", js(l.name)}, {"color", js(l.color)}});
                d["card_labels"] = std::move(labels);
                // A label stored with the demo wins over the computed one.
                if (start && !d.contains("start_label"))
                    d["start_label"] = js(startLabel(*start));
                found.push_back(Found{std::move(d), start});
            }
        }
    }
    // By start; demos without one last, in the order found.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Two demos without a start compare as equal, so neither goes before the other; the stable
        // sort then keeps them as found.
        if (a.start && b.start)
            return *a.start < *b.start;
        return a.start.has_value() && !b.start.has_value();
    });

    json::array demos, hostList, boardList;
    // The demos are moved out, so `found` holds no usable demos after this loop.
    for (auto& f : found)
        demos.push_back(std::move(f.demo));
    json::object colors;
    int next = 0;
    for (const auto& [name, u] : hosts) {
        hostList.push_back(json::object{{"id", js(u->id)}, {"name", js(u->name)}, {"email", js(u->email)}});
        // Colours go round the palette in name order: the seventh host takes index 6 % 6 = 0, the
        // first colour again. A new host can therefore shift the colours of those after it.
        if (fixed)
            colors[js(u->id).c_str()] = hostPalette[size_t(next++) % hostPalette.size()];
    }
    for (const BoardRec* b : boards) {
        boardList.push_back(json::object{{"id", js(b->id)}, {"name", js(b->name)}});
        // A board without a colour gets no entry in "colors".
        if (!fixed && b->color)
            colors[js(b->id).c_str()] = js(*b->color);
    }
    // range_end is the last day shown, while period.to is the day after it: a week from 2025-01-06
    // has `to` 2025-01-13 and answers 2025-01-12.
    return HttpResponse::json(
        200, json::object{{"view", js(view)},
                          {"who", js(who)},
                          {"date", js(day.toString(Qt::ISODate))},
                          {"range_start", js(period.from.toString(Qt::ISODate))},
                          {"range_end", js(period.to.addDays(-1).toString(Qt::ISODate))},
                          {"include_cancelled", withCancelled},
                          {"board_id", fixed ? json::value(js(fixed->id)) : json::value(nullptr)},
                          {"host_id", host.isEmpty() ? json::value(nullptr) : json::value(js(host))},
                          {"color_by", fixed ? "host" : "board"},
                          {"colors", std::move(colors)},
                          {"hosts", std::move(hostList)},
                          {"boards", std::move(boardList)},
                          {"demos", std::move(demos)}});
}

// The link is looked up by user, not by workspace. `it` is read only behind `connected`, because
// without a link it is the end iterator.
json::object connectionJson(const Context& ctx)
{
    const auto it = ctx.state.calendarLinks.find(ctx.user->id);
    const bool connected = it != ctx.state.calendarLinks.end();
    return json::object{{"configured", true},
                        {"connected", connected},
                        {"google_email", connected ? json::value(js(it->second.googleEmail)) : json::value(nullptr)},
                        {"connected_at", connected ? json::value(js(isoTime(it->second.connectedAt))) : json::value(nullptr)},
                        {"connect_from_web", true}};
}

HttpResponse connection(Context& ctx)
{
    return HttpResponse::json(200, connectionJson(ctx));
}

HttpResponse disconnect(Context& ctx)
{
    // erase returns how many links it removed, so one call both removes the link and finds out
    // whether there was one.
    if (ctx.state.calendarLinks.erase(ctx.user->id) == 0)
        throw HttpError(422, json::object{{"ok", false}, {"error", "No tienes un Google Calendar conectado"}});
    // Built after the erase, so the answer already shows the user as not connected.
    json::object body = connectionJson(ctx);
    body["ok"] = true;
    return HttpResponse::json(200, body);
}

} // namespace

// Both calendar routes end in calendar(); the board route looks its board up from ":id" first and
// passes its address, and the workspace route passes null.
void addCalendarEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/calendar.json"), Access::Workspace,
               [](Context& ctx) { return calendar(ctx, nullptr); });
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/calendar.json"), Access::Workspace,
               [](Context& ctx) { return calendar(ctx, &ctx.board(ctx.param(QStringLiteral("id")))); });
    router.add(QStringLiteral("GET"), QStringLiteral("/google/calendar_connection.json"), Access::Workspace, connection);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/google/calendar_connection.json"), Access::Workspace, disconnect);
}

} // namespace qm::demo
