// The engineering report of a board, computed from its cards and their stays
// in its columns, for a period ("from" and "to", days "yyyy-MM-dd"; the last
// 30 days by default) and a label choice (repeated "label_ids": a card counts
// when it carries any of them). Columns are read by their role: the first
// one is the backlog, a closing column holds finished cards, a column named
// like "Revisión", "Review" or "QA" is the demo / deployment stage, and every
// other one is work. Hours are working hours: a third of the calendar time a
// card spent in work and review columns, as the card page counts them.
#include "endpoints.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qm::demo {

namespace {

// Time spent in work and review columns is what adds to a card's hours; backlog and done stays add
// none. The role also picks the bucket a card falls into and decides whether it can still be
// delayed.
enum class Role { backlog, work, review, done };

// Both ends belong to the period, so every check against it uses >= start and <= end.
struct Period {
    QDateTime start, end; // UTC
};

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// A whole of zero or less gives no value instead of a division by zero, and the callers send that
// as null. The factor 1000 before rounding and 10 after it keeps one decimal: 1 of 3 becomes
// 333.3, then 333, then 33.3.
std::optional<double> percent(double part, double whole)
{
    if (whole <= 0)
        return std::nullopt;
    return std::round(part / whole * 1000.0) / 10.0;
}

// Decomposing first splits an accented letter into its base letter and a combining mark, which the
// expression then removes. "Revisión" becomes "revision", so names can be compared without regard
// to accents, case or outer spaces.
QString plain(const QString& text)
{
    QString out = text.normalized(QString::NormalizationForm_D);
    out.remove(QRegularExpression(QStringLiteral("[\\x{0300}-\\x{036f}]")));
    return out.trimmed().toLower();
}

// A missing or empty parameter gives an invalid QDate, which periodOf reads as "use the default".
// Text that is present but is not a real day in that form is refused.
QDate dayParam(const Context& ctx, const char* key)
{
    const QString text = ctx.request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    if (text.isEmpty())
        return {};
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw unprocessable(QStringLiteral("\"%1\" must be a day as yyyy-MM-dd").arg(QLatin1String(key)));
    return d;
}

// The end is settled first because the default start is counted back from it, not from today. With
// only "to" = 2024-03-31, the period runs from 2024-03-01 00:00 to 2024-03-31 23:59:59.999 UTC.
// Without "to" it ends at the current moment, so a "from" later than now is refused as well.
Period periodOf(const Context& ctx)
{
    const QDate from = dayParam(ctx, "from");
    const QDate to = dayParam(ctx, "to");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Period p;
    p.end = to.isValid() ? QDateTime(to, QTime(23, 59, 59, 999), Qt::UTC) : now;
    p.start = from.isValid() ? QDateTime(from, QTime(0, 0), Qt::UTC)
                             : QDateTime(p.end.date().addDays(-30), QTime(0, 0), Qt::UTC);
    if (p.start > p.end)
        throw unprocessable(QStringLiteral("\"from\" must not be after \"to\""));
    return p;
}

// The board's columns by name, with the role each plays.
struct Board {
    // The state and the board record are held by reference, so a Board is valid only while the
    // request's state is in place.
    State& state;
    const BoardRec& rec;
    std::vector<std::pair<QString, Role>> roles;
    QStringList labelIds;
    Period period;

    // Stays record a column by name, so the role is looked up by name too. When two columns share
    // a name, the first in board order decides. A name the board no longer has counts as backlog,
    // so such a stay adds no hours.
    Role roleOf(const QString& columnName) const
    {
        for (const auto& [name, role] : roles)
            if (name == columnName)
                return role;
        return Role::backlog;
    }
};

Board boardOf(Context& ctx)
{
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    Board out{ctx.state, b, {}, {}, periodOf(ctx)};
    const auto columns = ctx.state.boardColumns(b.id);
    // The order of the tests matters: a closing column is done even when it comes first, and the
    // first column is backlog even when its name says review. The name is tested only after that,
    // on its folded form, so "QA" and "QA final" match while "Qatar" stays work.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnRec* c = columns[i];
        const QString name = plain(c->name);
        Role role = Role::work;
        if (c->closure)
            role = Role::done;
        else if (i == 0)
            role = Role::backlog;
        else if (name.startsWith(QLatin1String("revis")) || name.contains(QLatin1String("review"))
                 || name == QLatin1String("qa") || name.startsWith(QLatin1String("qa ")))
            role = Role::review;
        // The original name is kept, not the folded one, because roleOf compares it with the names
        // in the stays exactly.
        out.roles.emplace_back(c->name, role);
    }
    // All the query items are walked because the key may be repeated. Empty values are skipped, so
    // "label_ids=" alone leaves the list empty, which chosenCards takes as no label choice.
    for (const auto& [key, value] : ctx.request.query.queryItems(QUrl::FullyDecoded))
        if (key == QLatin1String("label_ids") && !value.isEmpty())
            out.labelIds << value;
    return out;
}

// What the report needs of one card.
struct CardFacts {
    // Points into the state, so the facts must be used before its cards are changed.
    const CardRec* card = nullptr;
    Role role = Role::backlog;              // of its column now
    // Set exactly when role is done; detail relies on this when it dereferences the value for a
    // finished card.
    std::optional<QDateTime> completedAt;   // when it entered the closing column it is in
    double hours = 0;                       // all working hours
    double hoursInPeriod = 0;
    bool reachedReview = false;             // entered review in the period
    bool returned = false;                  // and was sent back from there
    // Calendar times, not yet divided by three; concurrentHours does that division at its end.
    std::vector<std::pair<QDateTime, QDateTime>> workIntervals; // clipped to the period
};

// The common part of two spans runs from the later start to the earlier end. For 10:00–16:00
// against 12:00–20:00 that is 12:00–16:00, so 4 hours. Spans that only touch or lie apart give 0,
// never a negative number.
double overlapHours(const QDateTime& a, const QDateTime& b, const QDateTime& from, const QDateTime& to)
{
    const QDateTime s = std::max(a, from);
    const QDateTime e = std::min(b, to);
    return s < e ? double(s.secsTo(e)) / 3600.0 : 0.0;
}

// Walks the stays once and gathers everything the reports need. A stay of 72 calendar hours in a
// work column, 24 of them inside the period, adds 24 to hours and 8 to hoursInPeriod.
CardFacts factsOf(const Board& b, const CardRec& c)
{
    CardFacts f;
    f.card = &c;
    const ColumnRec* column = b.state.column(c.columnId);
    f.role = column ? b.roleOf(column->name) : Role::backlog;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (std::size_t i = 0; i < c.stays.size(); ++i) {
        const StayRec& s = c.stays[i];
        const Role role = b.roleOf(s.columnName);
        // A stay without an exit is still running, so it is counted up to now.
        const QDateTime exit = s.exitedAt.value_or(now);
        if (role == Role::work || role == Role::review) {
            f.hours += overlapHours(s.enteredAt, exit, s.enteredAt, exit) / 3.0;
            const double inPeriod = overlapHours(s.enteredAt, exit, b.period.start, b.period.end);
            f.hoursInPeriod += inPeriod / 3.0;
            // Only stays that share time with the period leave an interval, so concurrentHours
            // never sees one that ends before it starts.
            if (inPeriod > 0)
                f.workIntervals.emplace_back(std::max(s.enteredAt, b.period.start), std::min(exit, b.period.end));
        }
        if (role == Role::review && s.enteredAt >= b.period.start && s.enteredAt <= b.period.end) {
            f.reachedReview = true;
            // The stay that follows the review tells whether the card was sent back. Moving on to
            // a closing column or to another review column is not a return, and the last stay has
            // no successor to judge. The following stay may begin after the period ends, because
            // only the entry into review is tied to it.
            if (i + 1 < c.stays.size()) {
                const Role next = b.roleOf(c.stays[i + 1].columnName);
                if (next == Role::work || next == Role::backlog)
                    f.returned = true;
            }
        }
    }
    // The last stay is the one in the column the card is in, so its entry is the moment of
    // completion. A card without any stays falls back to its last update.
    if (f.role == Role::done)
        f.completedAt = c.stays.empty() ? c.updatedAt : c.stays.back().enteredAt;
    return f;
}

bool completedIn(const CardFacts& f, const Period& p)
{
    return f.completedAt && *f.completedAt >= p.start && *f.completedAt <= p.end;
}

// An unfinished card is delayed when its due date has passed or its hours exceed the estimate. A
// card due today is not late yet. The hours are those of its whole life, so the answer does not
// depend on the chosen period.
bool isDelayed(const CardFacts& f)
{
    if (f.role == Role::done)
        return false;
    const bool late = f.card->dueDate && *f.card->dueDate < QDate::currentDate();
    const bool over = f.card->estimation && f.hours > *f.card->estimation;
    return late || over;
}

// Gives no value, rather than zero, for a card without an estimate or within it. An estimate of 5
// with 7.5 hours worked gives 2.5.
std::optional<double> overage(const CardFacts& f)
{
    if (!f.card->estimation || f.hours <= *f.card->estimation)
        return std::nullopt;
    return round2(f.hours - *f.card->estimation);
}

// The board's cards that carry one of the chosen labels (all without a choice).
std::vector<CardFacts> chosenCards(const Board& b)
{
    std::vector<CardFacts> out;
    for (const ColumnRec* column : b.state.boardColumns(b.rec.id))
        for (const CardRec* c : b.state.columnCards(column->id)) {
            const bool chosen = b.labelIds.isEmpty()
                                || std::any_of(b.labelIds.begin(), b.labelIds.end(),
                                               [c](const QString& id) { return c->labelIds.contains(id); });
            if (chosen)
                out.push_back(factsOf(b, *c));
        }
    return out;
}

// The pointers lead into `cards`, which must stay alive and unchanged while they are used. A card
// with two assignees appears in full for both, so the sums of the members can exceed those of the
// team.
std::vector<const CardFacts*> cardsOf(const std::vector<CardFacts>& cards, const QString& userId)
{
    std::vector<const CardFacts*> out;
    for (const CardFacts& f : cards)
        if (f.card->assigneeIds.contains(userId))
            out.push_back(&f);
    return out;
}

json::object rangeJson(const Period& p)
{
    return json::object{{"start", js(isoTime(p.start))}, {"end", js(isoTime(p.end))}};
}

json::object userRef(const UserRec& u)
{
    return json::object{{"id", js(u.id)}, {"name", js(u.name)}, {"email", js(u.email)}};
}

// Compliance over finished cards with an estimate: the share finished within it.
struct Compliance {
    qint64 cards = 0, within = 0;
    double estimated = 0, actual = 0;

    // Cards without an estimate are left out altogether, so they neither help nor hurt the share.
    // The hours compared are all of the card's hours, not just those in the period, and meeting
    // the estimate exactly counts as within. With two of three cards within, pct gives 66.7; with
    // no cards it gives null.
    void add(const CardFacts& f)
    {
        if (!f.card->estimation)
            return;
        ++cards;
        estimated += *f.card->estimation;
        actual += f.hours;
        if (f.hours <= *f.card->estimation)
            ++within;
    }
    json::value pct() const { return jsOrNull(percent(double(within), double(cards))); }
};

// Builds two views from the same cards: a row per active member and totals for the team. The
// totals are taken from the cards directly, not from the rows, so a shared card counts once and
// cards without an assignee count too.
HttpResponse report(Context& ctx)
{
    const Board b = boardOf(ctx);
    const std::vector<CardFacts> cards = chosenCards(b);

    json::array stats;
    for (const MembershipRec& m : b.rec.memberships) {
        const UserRec* u = ctx.state.user(m.userId);
        const auto mine = cardsOf(cards, m.userId);
        // Only the people who worked or finished something in the period.
        const bool active = std::any_of(mine.begin(), mine.end(), [&b](const CardFacts* f) {
            return f->hoursInPeriod > 0 || completedIn(*f, b.period);
        });
        if (!u || !active)
            continue;
        qint64 inProgress = 0, inQa = 0, completed = 0, delayed = 0;
        double estimated = 0, actual = 0;
        Compliance compliance;
        for (const CardFacts* f : mine) {
            // A card on hold in a work column is left out here, while one on hold in review still
            // counts as in review below.
            inProgress += f->role == Role::work && !f->card->onHold ? 1 : 0;
            inQa += f->role == Role::review ? 1 : 0;
            delayed += isDelayed(*f) ? 1 : 0;
            // The actual hours cover all of the member's cards in the period, finished or not,
            // while the estimate below is summed over the cards completed in it. The two sums
            // therefore do not describe the same set of cards.
            actual += f->hoursInPeriod;
            if (completedIn(*f, b.period)) {
                ++completed;
                estimated += f->card->estimation.value_or(0);
                compliance.add(*f);
            }
        }
        stats.push_back(json::object{{"user", userRef(*u)},
                                     {"in_progress", inProgress},
                                     {"in_qa", inQa},
                                     {"completed", completed},
                                     {"delayed", delayed},
                                     {"estimated_hours", round2(estimated)},
                                     {"actual_hours", round2(actual)},
                                     {"cumplimiento_pct", compliance.pct()}});
    }

    Compliance team;
    qint64 opened = 0, closed = 0, reached = 0, returned = 0, hot = 0;
    QStringList bugLabels;
    // The folded name must be exactly "bug", so "Bug" and "BUG" match but "Bugs" does not. Several
    // labels may match, and a card with any of them counts once.
    for (const LabelRec& l : b.rec.labels)
        if (plain(l.name) == QLatin1String("bug"))
            bugLabels << l.id;
    for (const CardFacts& f : cards) {
        if (completedIn(f, b.period)) {
            ++closed;
            team.add(f);
        }
        if (f.card->createdAt >= b.period.start && f.card->createdAt <= b.period.end)
            ++opened;
        reached += f.reachedReview ? 1 : 0;
        returned += f.reachedReview && f.returned ? 1 : 0;
        if (f.role != Role::done
            && std::any_of(bugLabels.begin(), bugLabels.end(), [&f](const QString& id) { return f.card->labelIds.contains(id); }))
            ++hot;
    }
    // Lets the answer tell a board without a review column (null) from one where no card reached
    // review in the period (zeros and a null ratio).
    const bool hasReview = std::any_of(b.roles.begin(), b.roles.end(), [](const auto& r) { return r.second == Role::review; });

    json::array labels;
    for (const LabelRec& l : b.rec.labels)
        labels.push_back(labelJson(l));
    // The backlog of bugs is null when the board has no bug label, as opposed to 0 when it has one
    // and no open card carries it. The flow ratio can pass 100, because a card closed in the
    // period may have been opened before it: 6 closed against 4 opened gives 150.
    json::object out{{"range", rangeJson(b.period)},
                     {"labels", std::move(labels)},
                     {"stats", std::move(stats)},
                     {"team_cumplimiento", json::object{{"cumplimiento_pct", team.pct()},
                                                        {"cumplimiento_cards", team.cards},
                                                        {"cumplimiento_est", round2(team.estimated)},
                                                        {"cumplimiento_act", round2(team.actual)}}},
                     {"hot_codes_backlog", bugLabels.isEmpty() ? json::value(nullptr) : json::value(hot)},
                     {"jira_flow", json::object{{"opened", opened},
                                                {"closed", closed},
                                                {"ratio", jsOrNull(percent(double(closed), double(opened)))}}}};
    out["demo_returns"] = hasReview ? json::value(json::object{{"reached", reached},
                                                               {"returned", returned},
                                                               {"ratio", jsOrNull(percent(double(returned), double(reached)))}})
                                    : json::value(nullptr);
    return HttpResponse::json(200, out);
}

// The person asked for: a member of the board, else 404.
std::pair<const UserRec*, const MembershipRec*> member(Context& ctx, const Board& b)
{
    // Both the membership and the user record must exist; a membership whose user is gone ends in
    // the same 404. The returned pointers lead into the board and the state.
    const QString userId = ctx.param(QStringLiteral("user"));
    for (const MembershipRec& m : b.rec.memberships)
        if (m.userId == userId)
            if (const UserRec* u = ctx.state.user(userId))
                return {u, &m};
    throw notFound();
}

// A parent or an assignee that cannot be found is left out instead of failing the report: the
// title becomes null and the name is skipped.
json::object cardFactsJson(const Board& b, const CardFacts& f)
{
    std::optional<QString> parentTitle;
    if (f.card->parentCardId)
        if (const CardRec* parent = b.state.card(*f.card->parentCardId))
            parentTitle = parent->title;
    QStringList names;
    for (const QString& id : f.card->assigneeIds)
        if (const UserRec* u = b.state.user(id))
            names << u->name;
    return json::object{{"id", js(f.card->id)},
                        {"title", js(f.card->title)},
                        {"estimation", jsOrNull(f.card->estimation)},
                        {"actual_hours", round2(f.hours)},
                        {"actual_hours_in_range", round2(f.hoursInPeriod)},
                        {"overage", jsOrNull(overage(f))},
                        {"completed_at", isoOrNull(f.completedAt)},
                        {"parent_title", jsOrNull(parentTitle)},
                        {"assignees", jsList(names)}};
}

// Hours in which two or more of the person's cards were worked at once.
double concurrentHours(const std::vector<const CardFacts*>& mine)
{
    // Each interval becomes two edges, +1 at its start and -1 at its end, and a sweep in time
    // order keeps the number of open cards. Card A from 9:00 to 15:00 and card B from 12:00 to
    // 18:00 are both open from 12:00 to 15:00, which is 3 calendar hours and 1 working hour.
    std::vector<std::pair<QDateTime, int>> edges;
    for (const CardFacts* f : mine)
        for (const auto& [s, e] : f->workIntervals) {
            edges.emplace_back(s, +1);
            edges.emplace_back(e, -1);
        }
    // At the same moment ends sort before starts, so a card that begins exactly when another ends
    // does not overlap with it.
    std::sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    double hours = 0;
    int open = 0;
    QDateTime since;
    for (const auto& [at, step] : edges) {
        // The time since the last edge is weighed by the cards beyond the first, so an hour with
        // three open cards counts twice. `since` is still unset at the first edge, but nothing is
        // open then and it is not read.
        if (open >= 2)
            hours += double(since.secsTo(at)) / 3600.0 * (open - 1);
        open += step;
        since = at;
    }
    return hours / 3.0;
}

HttpResponse detail(Context& ctx)
{
    const Board b = boardOf(ctx);
    const auto [user, membership] = member(ctx, b);
    const std::vector<CardFacts> cards = chosenCards(b);
    const auto mine = cardsOf(cards, user->id);

    json::array inProgress, onHold, inQa, completed, earlier, other, delayed;
    double actual = 0, estimated = 0;
    qint64 completedCount = 0, activity = 0;
    Compliance compliance;
    for (const CardFacts* f : mine) {
        const json::object card = cardFactsJson(b, *f);
        actual += f->hoursInPeriod;
        activity += f->hoursInPeriod > 0 ? 1 : 0;
        // Wider than the estimate in report: it also takes in unfinished cards that were worked on
        // in the period.
        if (f->hoursInPeriod > 0 || completedIn(*f, b.period))
            estimated += f->card->estimation.value_or(0);
        // Each card lands in exactly one bucket. Finished cards are split by when they were
        // completed: in the period, before it, or after its end, which goes to "other". For the
        // rest, being on hold wins over the column's role, and what remains is the backlog, also
        // under "other".
        if (f->role == Role::done) {
            if (completedIn(*f, b.period)) {
                ++completedCount;
                compliance.add(*f);
                completed.push_back(card);
            } else if (*f->completedAt < b.period.start) {
                earlier.push_back(card);
            } else {
                other.push_back(card);
            }
        } else if (f->card->onHold) {
            onHold.push_back(card);
        } else if (f->role == Role::review) {
            inQa.push_back(card);
        } else if (f->role == Role::work) {
            inProgress.push_back(card);
        } else {
            other.push_back(card);
        }
        // Comes on top of the bucket, so a delayed card is listed twice in the answer.
        if (isDelayed(*f))
            delayed.push_back(card);
    }

    // One point per week (from Monday) that the period touches.
    json::array series;
    // Qt numbers the days from Monday = 1, so adding 1 minus the day's number steps back to that
    // week's Monday. A period that starts on Thursday 2024-05-02 gives 1 - 4 = -3 and a first
    // point at 2024-04-29.
    QDate week = b.period.start.date().addDays(1 - b.period.start.date().dayOfWeek());
    for (; week <= b.period.end.date(); week = week.addDays(7)) {
        const QDateTime from(week, QTime(0, 0), Qt::UTC);
        const QDateTime to = from.addDays(7);
        qint64 count = 0;
        // Weeks are half-open, so a card completed at Monday midnight belongs to the new week
        // alone. The period is tested too, since the first and the last week can reach beyond it.
        // Weeks without completions still get a point, with count 0.
        for (const CardFacts* f : mine)
            if (completedIn(*f, b.period) && *f->completedAt >= from && *f->completedAt < to)
                ++count;
        series.push_back(json::object{{"week_start", js(week.toString(Qt::ISODate))}, {"count", count}});
    }

    json::object out{{"user", userRef(*user)},
                     {"range", rangeJson(b.period)},
                     {"is_qa", membership->qaMember},
                     {"summary", json::object{{"total_actual_hours", round2(actual)},
                                              {"total_estimated_hours", round2(estimated)},
                                              {"completed_in_range_count", completedCount},
                                              {"activity_count", activity},
                                              {"concurrent_overlap_hours", round2(concurrentHours(mine))},
                                              {"cumplimiento_pct", compliance.pct()},
                                              {"cumplimiento_cards", compliance.cards}}},
                     {"buckets", json::object{{"in_progress", std::move(inProgress)},
                                              {"on_hold", std::move(onHold)},
                                              {"in_qa", std::move(inQa)},
                                              {"completed", std::move(completed)},
                                              {"completed_earlier", std::move(earlier)},
                                              {"other", std::move(other)}}},
                     {"delayed_cards", std::move(delayed)},
                     {"throughput_series", std::move(series)}};
    return HttpResponse::json(200, out);
}

HttpResponse activity(Context& ctx)
{
    const Board b = boardOf(ctx);
    const auto [user, membership] = member(ctx, b);
    (void)membership;
    const std::vector<CardFacts> cards = chosenCards(b);
    auto mine = cardsOf(cards, user->id);
    std::erase_if(mine, [](const CardFacts* f) { return f->hoursInPeriod <= 0; });
    // The sort is stable, so cards with equal hours stay in the order of the board.
    std::stable_sort(mine.begin(), mine.end(), [](const CardFacts* a, const CardFacts* b) { return a->hoursInPeriod > b->hoursInPeriod; });
    json::array rows;
    double total = 0;
    for (const CardFacts* f : mine) {
        const ColumnRec* column = ctx.state.column(f->card->columnId);
        // The total is summed before rounding, so it can differ slightly from the sum of the
        // rounded rows.
        total += f->hoursInPeriod;
        rows.push_back(json::object{{"card_id", js(f->card->id)},
                                    {"title", js(f->card->title)},
                                    {"column_name", column ? json::value(js(column->name)) : json::value(nullptr)},
                                    {"hours", round2(f->hoursInPeriod)}});
    }
    return HttpResponse::json(200, json::object{{"total_actual_hours", round2(total)}, {"activity", std::move(rows)}});
}

} // namespace

void addEngineeringEndpoints(Router& router)
{
    // The names after the colons are the keys that boardOf ("id") and member ("user") read, so
    // they must be changed together.
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/engineering_reports.json"), Access::Workspace, report);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/engineering_reports/:user.json"), Access::Workspace, detail);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/engineering_reports/:user/activity.json"), Access::Workspace,
               activity);
}

} // namespace qm::demo
