// Card lookups behind the board's filter: the cards handled in a month, and the
// archived cards that match a filter.
#include "endpoints.h"

#include <QTimeZone>

namespace qm::demo {

namespace {

// Months are counted at a fixed UTC-5 offset, as the client does.
QString monthKey(const QDateTime& t)
{
    // The shift moves the clock, not the time zone, so the text shows the UTC-5 month. 2024-05-01
    // 03:00 UTC becomes 2024-04-30 22:00 and counts as "2024-04".
    return t.toUTC().addSecs(-5 * 3600).toString(QStringLiteral("yyyy-MM"));
}

// A card counts in a month when it was created, last updated or moved into a column then. One that
// merely sat in a column throughout the month does not.
bool managedIn(const CardRec& c, const QString& month)
{
    if (monthKey(c.createdAt) == month || monthKey(c.updatedAt) == month)
        return true;
    for (const auto& s : c.stays)
        if (monthKey(s.enteredAt) == month)
            return true;
    return false;
}

// A missing key and an empty value both come back as empty text, which the callers read as no
// restriction.
QString queryValue(const Context& ctx, const char* key)
{
    return ctx.request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

HttpResponse filteredIds(Context& ctx)
{
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    const QString month = queryValue(ctx, "month");
    const bool managed = queryValue(ctx, "month_mode") == QLatin1String("managed");
    json::array ids;
    for (const auto& c : ctx.state.cards) {
        if (c.boardId != b.id)
            continue;
        // Without a month every card of the board is listed. Any mode other than "managed"
        // compares the month of creation.
        if (month.isEmpty() || (managed ? managedIn(c, month) : monthKey(c.createdAt) == month))
            ids.push_back(js(c.id));
    }
    return HttpResponse::json(200, json::object{{"card_ids", std::move(ids)}});
}

// Each criterion that is given must hold, and an empty one is skipped.
bool matches(Context& ctx, const CardRec& c)
{
    const QString assignee = queryValue(ctx, "assignee");
    if (!assignee.isEmpty() && !c.assigneeIds.contains(assignee))
        return false;
    const QString label = queryValue(ctx, "label");
    if (!label.isEmpty() && !c.labelIds.contains(label))
        return false;
    if (!queryValue(ctx, "project").isEmpty())
        return false; // no card of the demo belongs to a project
    const QString creator = queryValue(ctx, "creator");
    if (!creator.isEmpty() && c.creatorUserId != creator)
        return false;
    const QString onHold = queryValue(ctx, "on_hold");
    // Any value other than "true" asks for cards that are not on hold.
    if (!onHold.isEmpty() && c.onHold != (onHold == QLatin1String("true")))
        return false;
    // The day of creation uses the same UTC-5 shift as the months, and both bounds are inclusive.
    // A bound that is not a valid date is ignored.
    const QDate created = c.createdAt.toUTC().addSecs(-5 * 3600).date();
    const QDate from = QDate::fromString(queryValue(ctx, "created_from"), Qt::ISODate);
    const QDate to = QDate::fromString(queryValue(ctx, "created_to"), Qt::ISODate);
    if ((from.isValid() && created < from) || (to.isValid() && created > to))
        return false;
    const QString q = queryValue(ctx, "q").trimmed();
    if (!q.isEmpty() && !c.title.contains(q, Qt::CaseInsensitive))
        return false;
    const QString phone = queryValue(ctx, "phone").trimmed();
    // A card without a phone is compared as empty text, so it never matches a given number.
    if (!phone.isEmpty() && !c.whatsappPhone.value_or(QString()).contains(phone))
        return false;
    // Only "late" and "today" restrict the result; a card without a due date fits neither, and one
    // due today is not late.
    const QString due = queryValue(ctx, "due");
    const QDate today = QDate::currentDate();
    if (due == QLatin1String("late") && !(c.dueDate && *c.dueDate < today))
        return false;
    if (due == QLatin1String("today") && !(c.dueDate && *c.dueDate == today))
        return false;
    const QString month = queryValue(ctx, "month");
    if (!month.isEmpty()) {
        const bool managed = queryValue(ctx, "month_mode") == QLatin1String("managed");
        if (managed ? !managedIn(c, month) : monthKey(c.createdAt) != month)
            return false;
    }
    return true;
}

HttpResponse archivedMatches(Context& ctx)
{
    constexpr int kLimit = 100;
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    json::array cards;
    bool truncated = false;
    for (const auto& c : ctx.state.cards) {
        if (c.boardId != b.id)
            continue;
        const ColumnRec* column = ctx.state.column(c.columnId);
        // A card also counts as archived when its column is, even if the card itself is not
        // marked.
        const bool archived = c.archived || (column && column->archived);
        if (!archived || !matches(ctx, c))
            continue;
        // The limit is tested when a further match turns up, not when the list fills. Exactly 100
        // matches give truncated = false; the 101st sets it and ends the search.
        if (cards.size() == kLimit) {
            truncated = true;
            break;
        }
        json::array labels;
        // Walking the board's labels gives them in board order and drops ids the board does not
        // know.
        for (const auto& l : b.labels)
            if (c.labelIds.contains(l.id))
                labels.push_back(labelJson(l));
        cards.push_back(json::object{{"id", js(c.id)},
                                     {"title", js(c.title)},
                                     {"column_name", column ? json::value(js(column->name)) : json::value("")},
                                     {"whatsapp_jid", jsOrNull(c.whatsappJid)},
                                     {"labels", std::move(labels)}});
    }
    return HttpResponse::json(200, json::object{{"cards", std::move(cards)}, {"truncated", truncated}});
}

} // namespace

void addFilterEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/filtered_card_ids.json"), Access::Workspace, filteredIds);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/archived_matches.json"), Access::Workspace, archivedMatches);
}

} // namespace qm::demo
