// The sales views of a board, computed from its columns and cards: the agenda
// of follow-ups (and marking one done), the report per outcome column and
// period, the stage times against each column's limit, and the customer
// journey. A board without the sales view answers 404 "sales_view_disabled".
#include "endpoints.h"

#include "auth.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qm::demo {

namespace {

// Builds the sales answers afresh on each request from the board's columns, cards and comments; no
// totals are stored. Handlers of the JSON views start with salesBoard, which refuses boards
// without the view, and the card views then narrow the cards with the filters from the query. The
// views are tied together by the cards: marking a follow-up done writes a comment that the agenda
// later counts, and it also renews the change time that a "gestion" clock runs on. applyStageLimit
// sets the limits that the stage times and the journey report.
constexpr double kSoonRatio = 0.8;
constexpr int kAgendaLimit = 50;
constexpr int kListedAlerts = 5;
// Written by markDone and looked for at the start of comments by agenda. Both use this constant,
// and comments saved with a different text would drop out of the "done_today" count.
const QString kDoneMark = QStringLiteral("<p>✅ Hecho: ");

// The board is looked up first, so the "sales_view_disabled" answer is given only for a board that
// ctx.board has returned.
BoardRec& salesBoard(Context& ctx)
{
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    if (!b.enableSalesView)
        throw HttpError(404, json::object{{"error", "sales_view_disabled"}});
    return b;
}

// Ids taken from the query; an empty one means that no filter of that kind is set.
struct Filters {
    QString assignee, label, creator;
};

Filters filtersOf(const Context& ctx)
{
    const auto value = [&](const char* key) {
        return ctx.request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };
    return {value("assignee"), value("label"), value("creator")};
}

// The filters that are set must all match. For assignee and label it is enough that the card's
// list contains the id.
bool passes(const CardRec& c, const Filters& f)
{
    return (f.assignee.isEmpty() || c.assigneeIds.contains(f.assignee)) && (f.label.isEmpty() || c.labelIds.contains(f.label))
           && (f.creator.isEmpty() || c.creatorUserId == f.creator);
}

// Makes column names comparable without regard to accents, case or outer spaces. Form D splits "ó"
// into "o" and a combining accent, the expression removes the accent, and "Negociación" becomes
// "NEGOCIACION".
QString plainUpper(const QString& text)
{
    QString out = text.normalized(QString::NormalizationForm_D);
    out.remove(QRegularExpression(QStringLiteral("[\\x{0300}-\\x{036f}]")));
    return out.trimmed().toUpper();
}

// A column whose cards are finished: a closing column, or one named WON,
// PERDIDO(S) or BASURA.
bool closedColumn(const ColumnRec& c)
{
    static const QStringList names{QStringLiteral("WON"), QStringLiteral("PERDIDO"), QStringLiteral("PERDIDOS"),
                                   QStringLiteral("BASURA")};
    return c.closure || names.contains(plainUpper(c.name));
}

// The first match in column order wins, so a closing column with any name can come before one
// called WON. The result is null when the board has neither.
const ColumnRec* wonColumn(State& s, const BoardRec& b)
{
    for (const ColumnRec* c : s.boardColumns(b.id))
        if (c->closure || plainUpper(c->name) == QLatin1String("WON"))
            return c;
    return nullptr;
}

// The board's cards that pass the filters, column by column in order.
std::vector<CardRec*> boardCards(State& s, const BoardRec& b, const Filters& f)
{
    std::vector<CardRec*> out;
    for (const ColumnRec* column : s.boardColumns(b.id))
        for (CardRec* c : s.columnCards(column->id))
            if (passes(*c, f))
                out.push_back(c);
    return out;
}

// Ids that no longer lead to a user are left out, so the list can be shorter than the card's
// assignees.
json::array usersJson(const State& s, const QStringList& ids)
{
    json::array out;
    for (const QString& id : ids)
        if (const UserRec* u = s.user(id))
            out.push_back(userJson(*u));
    return out;
}

json::object filterOptions(const State& s, const BoardRec& b)
{
    json::array users;
    for (const MembershipRec& m : b.memberships)
        if (const UserRec* u = s.user(m.userId))
            users.push_back(userJson(*u));
    json::array labels;
    for (const LabelRec& l : b.labels)
        labels.push_back(labelJson(l));
    return json::object{{"users", std::move(users)}, {"labels", std::move(labels)}};
}

// Whole numbers lose their decimals: 3.0 gives "3", while 2.5 gives "2.5".
QString formatDays(double days)
{
    return days == std::round(days) ? QString::number(qint64(days)) : QString::number(days);
}

// No limit and a limit of zero or less read the same. Only exactly 1 takes the singular: "1 día",
// but "1.5 días".
QString daysLabel(const std::optional<double>& days)
{
    if (!days || *days <= 0)
        return QStringLiteral("Sin límite");
    return formatDays(*days) + (*days == 1 ? QStringLiteral(" día") : QStringLiteral(" días"));
}

// The last stay is taken as the current one. A card without recorded stays counts as having been
// in its column since it was created.
QDateTime enteredCurrentColumn(const CardRec& c)
{
    return c.stays.empty() ? c.createdAt : c.stays.back().enteredAt;
}

// "late" means due before today; a card due today is not late, and one without a date never is. A
// column that cannot be found gives a null name.
json::object salesCardJson(State& s, const CardRec& c, const QDate& today)
{
    const ColumnRec* column = s.column(c.columnId);
    json::object o{{"id", js(c.id)},
                   {"title", js(c.title)},
                   {"column_id", js(c.columnId)},
                   {"column_name", column ? json::value(js(column->name)) : json::value(nullptr)},
                   {"due_date", dateOrNull(c.dueDate)},
                   {"next_step", jsOrNull(c.nextStep)},
                   {"assigned_users", usersJson(s, c.assigneeIds)},
                   {"late", c.dueDate && *c.dueDate < today}};
    return o;
}

// The time is turned into local time first because today is a local date; near midnight the UTC
// date can lie in another month.
bool thisMonth(const QDateTime& t, const QDate& today)
{
    const QDate d = t.toLocalTime().date();
    return d.year() == today.year() && d.month() == today.month();
}

// ---- agenda ----

HttpResponse agenda(Context& ctx)
{
    BoardRec& b = salesBoard(ctx);
    const Filters f = filtersOf(ctx);
    const QDate today = QDate::currentDate();
    std::vector<CardRec*> due;
    qint64 dueToday = 0, late = 0, doneToday = 0, wonMonth = 0;
    const ColumnRec* won = wonColumn(ctx.state, b);
    for (CardRec* c : boardCards(ctx.state, b, f)) {
        // Counted before the cards without a date are skipped: markDone clears the date, so a
        // follow-up just finished would otherwise be missed. Each marked comment counts, so one
        // card can add more than one.
        for (const CommentRec& m : c->comments)
            if (m.body.startsWith(kDoneMark) && m.createdAt.toLocalTime().date() == today)
                ++doneToday;
        // Also has to come before the skip below, since the won column is itself a closed one. The
        // date of entering the column decides the month.
        if (won && c->columnId == won->id && thisMonth(enteredCurrentColumn(*c), today))
            ++wonMonth;
        const ColumnRec* column = ctx.state.column(c->columnId);
        // What remains is due today or earlier in an open column. The two counters below therefore
        // add up to the size of the due list.
        if (!column || closedColumn(*column) || !c->dueDate || *c->dueDate > today)
            continue;
        due.push_back(c);
        (*c->dueDate == today ? dueToday : late) += 1;
    }
    // Oldest dates first; cards with the same date keep their order on the board.
    std::stable_sort(due.begin(), due.end(), [](const CardRec* a, const CardRec* z) { return *a->dueDate < *z->dueDate; });
    json::array items;
    // Only the list is cut at the limit. With 60 cards due, 50 are sent while the today and late
    // figures still cover all 60.
    for (size_t i = 0; i < due.size() && i < size_t(kAgendaLimit); ++i)
        items.push_back(salesCardJson(ctx.state, *due[i], today));
    const QString role = ctx.role(b);
    json::object out{{"kpis", json::object{{"today", dueToday}, {"late", late}, {"done_today", doneToday}, {"won_month", wonMonth}}},
                     {"won_column", won ? json::value(json::object{{"id", js(won->id)}, {"name", js(won->name)}})
                                        : json::value(nullptr)},
                     {"can_edit", role == QLatin1String("admin") || role == QLatin1String("editor")},
                     {"limit", kAgendaLimit},
                     {"items", std::move(items)},
                     {"filters", filterOptions(ctx.state, b)}};
    return HttpResponse::json(200, out);
}

// Leaves a comment with the next step and clears the card's date and next step.
HttpResponse markDone(Context& ctx)
{
    BoardRec& b = salesBoard(ctx);
    // Called for its check on editing alone; the board it returns is not needed, as b is already
    // at hand.
    ctx.editableBoard(b.id);
    CardRec* c = ctx.state.card(ctx.param(QStringLiteral("card")));
    // The card is looked up across all boards, so it must also belong to the board in the path. An
    // archived card is treated as absent.
    if (!c || c->boardId != b.id || c->archived)
        throw notFound();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    CommentRec comment;
    comment.id = ctx.state.newId(QStringLiteral("m"));
    comment.authorUserId = ctx.user->id;
    // The body is HTML, so the next step, which is plain text, is escaped before it goes inside
    // the paragraph. A card without a next step gets the word "seguimiento".
    comment.body = kDoneMark + c->nextStep.value_or(QStringLiteral("seguimiento")).toHtmlEscaped() + QStringLiteral("</p>");
    comment.createdAt = comment.updatedAt = now;
    c->comments.push_back(comment);
    // Cleared only after the comment is built, because the comment quotes the next step. Without a
    // date the card leaves the agenda.
    c->dueDate.reset();
    c->nextStep.reset();
    // Also restarts the count of days in a column whose clock is "gestion", since daysBy measures
    // from this time.
    c->updatedAt = now;
    ctx.boardChanged(b.id);
    return HttpResponse::json(200, json::object{{"ok", true}});
}

// ---- informe ----

struct Period {
    QString key;
    std::optional<QDate> from, to; // [from, to); none: all time
};

Period periodOf(const Context& ctx)
{
    const QString key = ctx.request.query.queryItemValue(QStringLiteral("periodo"));
    // Steps back to the first of the month: on the 17th, 1 - 17 = -16 days. On 17 March, "mes" is
    // then 1 March up to but not including 1 April, and "mes_pasado" is 1 February up to but not
    // including 1 March.
    const QDate first = QDate::currentDate().addDays(1 - QDate::currentDate().day());
    if (key == QLatin1String("mes"))
        return {key, first, first.addMonths(1)};
    if (key == QLatin1String("mes_pasado"))
        return {key, first.addMonths(-1), first};
    return {QStringLiteral("todo"), std::nullopt, std::nullopt};
}

// A card belongs to the period in which it entered its present column, not the one in which it was
// created. The end date itself is outside, so neighbouring months never share a card.
bool inPeriod(const CardRec& c, const Period& p)
{
    if (!p.from)
        return true;
    const QDate d = enteredCurrentColumn(c).toLocalTime().date();
    return d >= *p.from && d < *p.to;
}

HttpResponse informe(Context& ctx)
{
    BoardRec& b = salesBoard(ctx);
    const Filters f = filtersOf(ctx);
    const Period period = periodOf(ctx);
    const std::vector<CardRec*> cards = boardCards(ctx.state, b, f);
    std::vector<const ColumnRec*> outcomes;
    // An outcome column is one that demands a property which the board really has. A key that
    // leads to no property leaves the column out, and the lookup below can rely on finding one.
    for (const ColumnRec* c : ctx.state.boardColumns(b.id))
        if (c->requiredPropertyKey && requiredProperty(b, *c))
            outcomes.push_back(c);

    json::array outcomeColumns, breakdowns;
    for (const ColumnRec* column : outcomes) {
        const CardPropertyRec* property = requiredProperty(b, *column);
        outcomeColumns.push_back(json::object{{"id", js(column->id)}, {"name", js(column->name)}});
        std::vector<std::pair<QString, qint64>> counts;
        qint64 total = 0, missing = 0;
        // The period is applied here and not when the cards are gathered, because the open counts
        // further down need the cards of all periods.
        for (const CardRec* c : cards) {
            if (c->columnId != column->id || !inPeriod(*c, period))
                continue;
            ++total;
            const auto it = c->properties.find(property->key);
            // Values are trimmed before they are compared, so "Precio" and "Precio " share a row,
            // and one made only of spaces counts as missing. The total equals the missing cards
            // plus the sum of the rows.
            const QString value = it == c->properties.end() ? QString() : it->second.trimmed();
            if (value.isEmpty()) {
                ++missing;
                continue;
            }
            auto at = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == value; });
            if (at == counts.end())
                counts.emplace_back(value, 1);
            else
                ++at->second;
        }
        // Most frequent first; equal counts keep the order in which their values were first met.
        std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& z) { return a.second > z.second; });
        json::array rows;
        for (const auto& [label, count] : counts)
            rows.push_back(json::object{{"label", js(label)}, {"count", count}});
        breakdowns.push_back(json::object{{"column", json::object{{"id", js(column->id)}, {"name", js(column->name)}}},
                                          {"property", json::object{{"key", js(property->key)}, {"label", js(property->label)}}},
                                          {"rows", std::move(rows)},
                                          {"total", total},
                                          {"missing", missing}});
    }

    // One row per assignee with cards, in the board's member order; cards
    // without an assignee last.
    QStringList owners;
    for (const MembershipRec& m : b.memberships)
        owners << m.userId;
    bool unassigned = false;
    // Assignees who are not members of the board follow the members, in the order they are met.
    for (const CardRec* c : cards) {
        unassigned = unassigned || c->assigneeIds.isEmpty();
        for (const QString& id : c->assigneeIds)
            if (!owners.contains(id))
                owners << id;
    }
    // The empty text stands for "no assignee" from here on; the loop below tests for it to choose
    // which cards belong to the row.
    if (unassigned)
        owners << QString();
    json::array people;
    for (const QString& owner : owners) {
        qint64 open = 0;
        bool any = false;
        json::object byColumn;
        // Each outcome column starts at zero, so it appears in the row even without cards. These
        // keys also decide which columns are counted below, and the integer value is what as_int64
        // expects.
        for (const ColumnRec* column : outcomes)
            byColumn[js(column->id)] = 0;
        for (const CardRec* c : cards) {
            // A card with two assignees counts in full in both rows, so the rows can add up to
            // more than the number of cards.
            if (owner.isEmpty() ? !c->assigneeIds.isEmpty() : !c->assigneeIds.contains(owner))
                continue;
            any = true;
            const ColumnRec* column = ctx.state.column(c->columnId);
            // The open count takes no account of the chosen period, unlike the figures per outcome
            // column.
            if (column && !closedColumn(*column))
                ++open;
            if (byColumn.contains(js(c->columnId)) && inPeriod(*c, period))
                byColumn[js(c->columnId)] = byColumn[js(c->columnId)].as_int64() + 1;
        }
        // Members with no card that passes the filters get no row.
        if (!any)
            continue;
        const UserRec* u = owner.isEmpty() ? nullptr : ctx.state.user(owner);
        people.push_back(json::object{{"user", u ? json::value(userJson(*u)) : json::value(nullptr)},
                                      {"open", open},
                                      {"by_column", std::move(byColumn)}});
    }
    json::array periods{json::object{{"key", "todo"}, {"label", "Todo"}},
                        json::object{{"key", "mes"}, {"label", "Este mes"}},
                        json::object{{"key", "mes_pasado"}, {"label", "Mes pasado"}}};
    return HttpResponse::json(200, json::object{{"period", js(period.key)},
                                                {"periods", std::move(periods)},
                                                {"outcome_columns", std::move(outcomeColumns)},
                                                {"breakdowns", std::move(breakdowns)},
                                                {"people", std::move(people)},
                                                {"filters", filterOptions(ctx.state, b)}});
}

// ---- tiempos ----

// Days the card has spent by the column's clock: since it entered the
// column, or ("gestion") since the last change a user made to it.
double daysBy(const CardRec& c, const ColumnRec& column, const QDateTime& now)
{
    const QDateTime since = column.slaClock == QLatin1String("gestion") ? c.updatedAt : enteredCurrentColumn(c);
    // Fractions are kept: 36 hours are 129600 seconds, which gives 1.5 days.
    return double(since.secsTo(now)) / 86400.0;
}

HttpResponse tiempos(Context& ctx)
{
    BoardRec& b = salesBoard(ctx);
    const Filters f = filtersOf(ctx);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate today = QDate::currentDate();
    qint64 overdueTotal = 0, soonTotal = 0;
    json::array stages;
    for (const ColumnRec* column : ctx.state.boardColumns(b.id)) {
        // Only the closure flag switches tracking off here, not the column's name, so an open
        // column called PERDIDOS with a limit is still timed.
        const bool tracked = column->maxDaysInStage && *column->maxDaysInStage > 0 && !column->closure;
        std::vector<std::pair<double, CardRec*>> overdue, soon;
        qint64 total = 0;
        for (CardRec* c : ctx.state.columnCards(column->id)) {
            if (!passes(*c, f))
                continue;
            // Counted before the test on tracking, so a column without a limit still reports how
            // many cards it holds.
            ++total;
            if (!tracked)
                continue;
            const double days = daysBy(*c, *column, now);
            // With a limit of 5 days, a card is due soon from 0.8 * 5 = 4 days up to and including
            // 5, and overdue only beyond that. No card is in both groups.
            if (days > *column->maxDaysInStage)
                overdue.emplace_back(days, c);
            else if (days >= kSoonRatio * *column->maxDaysInStage)
                soon.emplace_back(days, c);
        }
        // Sorts the group in place, longest wait first, and then keeps the first few. The counts
        // sent next to the lists come from the full groups.
        const auto listed = [&](std::vector<std::pair<double, CardRec*>>& group) {
            std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& z) { return a.first > z.first; });
            json::array out;
            for (size_t i = 0; i < group.size() && i < size_t(kListedAlerts); ++i) {
                json::object card = salesCardJson(ctx.state, *group[i].second, today);
                // Cut down to one decimal, not rounded: 4.96 days gives floor(49.6) / 10 = 4.9, so
                // a card still within a limit of 5 does not read as having reached it.
                card["days"] = std::floor(group[i].first * 10) / 10;
                out.push_back(std::move(card));
            }
            return out;
        };
        overdueTotal += qint64(overdue.size());
        soonTotal += qint64(soon.size());
        const qint64 overdueCount = qint64(overdue.size()), soonCount = qint64(soon.size());
        stages.push_back(json::object{{"column", json::object{{"id", js(column->id)}, {"name", js(column->name)}}},
                                      {"max_days", jsOrNull(column->maxDaysInStage)},
                                      {"max_days_label", js(daysLabel(column->maxDaysInStage))},
                                      {"sla_clock", js(column->slaClock)},
                                      {"tracked", tracked},
                                      {"total", total},
                                      {"overdue", overdueCount},
                                      {"due_soon", soonCount},
                                      {"overdue_cards", listed(overdue)},
                                      {"due_soon_cards", listed(soon)}});
    }
    // The totals cover the same filtered cards as the stages, so they equal the sums of the
    // stages' counts.
    return HttpResponse::json(200, json::object{{"totals", json::object{{"overdue", overdueTotal}, {"due_soon", soonTotal}}},
                                                {"can_admin", ctx.role(b) == QLatin1String("admin")},
                                                {"soon_ratio", kSoonRatio},
                                                {"stages", std::move(stages)},
                                                {"filters", filterOptions(ctx.state, b)}});
}

// ---- recorrido ----

struct FunnelStage {
    // Empty for stages outside the numbered line, such as "Ganados" and the exits.
    std::optional<int> number;
    const char* name;
    const char* group;
    // The funnel's own recommended time. The limit set on the board's column is separate and
    // travels under "sla".
    std::optional<double> days;
    const char* goal;
    const char* entry;
    const char* exit;
    QStringList required, rules;
    bool reactivatable = false;
};

// Built on the first call and then shared. The names do more than label: recorrido matches them
// with the board's columns, so a changed name loses its column's limit and turns that column into
// one the funnel does not know.
const std::vector<FunnelStage>& mainFunnel()
{
    static const std::vector<FunnelStage> stages{
        {1, "Nuevos", "principal", 2, "Hacer el primer contacto con el lead.",
         "El lead llega por WhatsApp, formulario o referido.", "Se logra hablar con el contacto.",
         {QStringLiteral("Nombre"), QStringLiteral("Teléfono")}, {QStringLiteral("Se asigna un comercial por rotación.")}},
        {2, "Contactados", "principal", 3, "Entender la necesidad y calificar al lead.", "Hubo una primera conversación.",
         "El lead pide una propuesta.", {QStringLiteral("Ciudad")}, {QStringLiteral("Registrar el próximo paso con fecha.")}},
        {3, "Propuesta", "principal", 5, "Enviar y explicar la propuesta.", "El lead pidió la propuesta.",
         "El cliente acepta o la rechaza.", {}, {QStringLiteral("Seguimiento a los 2 días del envío.")}},
        {4, "Negociación", "principal", 7, "Acordar precio y condiciones.", "El cliente discute la propuesta.",
         "Se firma o se pierde.", {}, {}},
        {std::nullopt, "Ganados", "cierre", std::nullopt, "El cliente aceptó.", "Se firmó la propuesta.",
         "Pasa a migración y facturación.", {QStringLiteral("Monto de venta")}, {}},
    };
    return stages;
}

// The stages by which a lead leaves the main line. Where the last value is left out, as for
// "Basura", the stage cannot be reactivated.
const std::vector<FunnelStage>& exitFunnel()
{
    static const std::vector<FunnelStage> stages{
        {std::nullopt, "Perdidos", "salida", std::nullopt, "Registrar por qué no se cerró.", "El cliente dijo que no.", nullptr,
         {QStringLiteral("Motivo de pérdida")}, {}, true},
        {std::nullopt, "En espera", "salida", 30, "Volver a contactar más adelante.", "El cliente pidió esperar.", nullptr,
         {}, {QStringLiteral("Reactivar con una nueva fecha.")}, true},
        {std::nullopt, "Basura", "salida", std::nullopt, "Descartar contactos que no son leads.", nullptr, nullptr, {}, {}},
    };
    return stages;
}

// Null covers both a stage with no column on this board and a column without a positive limit.
json::value slaOf(const ColumnRec* column)
{
    if (!column || !column->maxDaysInStage || *column->maxDaysInStage <= 0)
        return nullptr;
    return json::object{{"days", *column->maxDaysInStage},
                        {"clock", js(column->slaClock)},
                        {"label", js(daysLabel(column->maxDaysInStage))}};
}

// The column may be null; it affects only "sla", and everything else comes from the funnel.
json::object funnelStageJson(const FunnelStage& s, const ColumnRec* column)
{
    const auto text = [](const char* t) { return t ? json::value(js(QString::fromUtf8(t))) : json::value(nullptr); };
    // "tiempo" is the readable form of "dias": 2 gives "2 días". A stage without days sends null
    // for both, not the "Sin límite" that daysLabel would return.
    json::object o{{"num", s.number ? json::value(*s.number) : json::value(nullptr)},
                   {"nombre", js(QString::fromUtf8(s.name))},
                   {"grupo", js(QString::fromUtf8(s.group))},
                   {"tiempo", s.days ? json::value(js(daysLabel(s.days))) : json::value(nullptr)},
                   {"dias", jsOrNull(s.days)},
                   {"objetivo", text(s.goal)},
                   {"entrada", text(s.entry)},
                   {"salida", text(s.exit)},
                   {"obligatorios", jsList(s.required)},
                   {"reglas", jsList(s.rules)},
                   {"reactivable", s.reactivatable},
                   {"fuera_spec", false},
                   {"sla", slaOf(column)}};
    return o;
}

HttpResponse recorrido(Context& ctx)
{
    BoardRec& b = salesBoard(ctx);
    const std::vector<ColumnRec*> columns = ctx.state.boardColumns(b.id);
    std::vector<const ColumnRec*> matched;
    // Finds a column by name, ignoring accents and case, and records it as a side effect. Only the
    // first of two columns with the same name is recorded, so the second is listed later as
    // unknown to the funnel.
    const auto columnNamed = [&](const char* name) -> const ColumnRec* {
        for (const ColumnRec* c : columns)
            if (plainUpper(c->name) == plainUpper(QString::fromUtf8(name))) {
                matched.push_back(c);
                return c;
            }
        return nullptr;
    };
    json::array principal, salida;
    // Every funnel stage is listed, even when the board has no such column; its "sla" is then
    // null.
    for (const FunnelStage& s : mainFunnel())
        principal.push_back(funnelStageJson(s, columnNamed(s.name)));
    for (const FunnelStage& s : exitFunnel())
        salida.push_back(funnelStageJson(s, columnNamed(s.name)));
    // Columns of the board that the standard funnel does not know.
    for (const ColumnRec* c : columns) {
        if (std::find(matched.begin(), matched.end(), c) != matched.end())
            continue;
        // These entries go after the standard stages and carry fewer fields: number, goal, entry
        // and exit are left out, not sent as null.
        principal.push_back(json::object{{"nombre", js(c->name)},
                                         {"grupo", "principal"},
                                         {"fuera_spec", true},
                                         {"obligatorios", json::array{}},
                                         {"reglas", json::array{}},
                                         {"sla", slaOf(c)}});
    }
    json::array lineas{json::object{{"key", "principal"}, {"nombre", "Línea principal"}, {"desc", "Leads de WhatsApp y formularios"}},
                       json::object{{"key", "referidos"}, {"nombre", "Referidos"}, {"desc", "Clientes que llegan recomendados"}}};
    json::array handoff{"Crear el proyecto de migración del cliente.", "Agendar la capacitación con soporte.",
                        "Emitir la primera factura."};
    return HttpResponse::json(200, json::object{{"lineas", std::move(lineas)},
                                                {"principal", std::move(principal)},
                                                {"salida", std::move(salida)},
                                                {"handoff", std::move(handoff)}});
}

} // namespace

// Reads the two timing fields of a column's JSON into next. The limit is stored before the clock
// is checked, so the caller can count on next only when this returns without throwing.
void applyStageLimit(Context& ctx, const BoardRec& board, const json::object& column, ColumnRec& next)
{
    // Leaving early lets someone who is not an admin send a column without these fields.
    if (!has(column, "max_days_in_stage") && !has(column, "sla_clock"))
        return;
    // A column's limit and clock are the admins' to change.
    if (ctx.role(board) != QLatin1String("admin"))
        throw forbidden();
    if (has(column, "max_days_in_stage")) {
        const json::value& raw = column.at("max_days_in_stage");
        // A number is turned into text so that it takes the same path as typed text, with the same
        // checks.
        const QString text = raw.is_number() ? QString::number(raw.to_number<double>())
                                             : optionalString(column, "max_days_in_stage").value_or(QString()).trimmed();
        // Blank text removes the limit. It differs from a missing field, which leaves the limit as
        // it is.
        if (text.isEmpty()) {
            next.maxDaysInStage.reset();
        } else {
            bool ok = false;
            // A decimal comma is accepted: "2,5" becomes "2.5" and is stored as 2.5. A text with
            // two separators, such as "1.000,5", fails to convert and is refused.
            const double days = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok || !std::isfinite(days) || days <= 0 || days > 3650)
                throw errorsAnswer(422, {QStringLiteral("Los días máximos deben ser un número mayor que 0")});
            next.maxDaysInStage = days;
        }
    }
    if (has(column, "sla_clock")) {
        // Without a value the clock goes back to "stay", which counts from the entry into the
        // column.
        const QString clock = optionalString(column, "sla_clock").value_or(QStringLiteral("stay"));
        if (clock != QLatin1String("stay") && clock != QLatin1String("gestion"))
            throw errorsAnswer(422, {QStringLiteral("El reloj debe ser «stay» o «gestion»")});
        next.slaClock = clock;
    }
}

// The board's quotation tool, a small page of the server's own: it greets the
// signed-in user only when the session cookie reaches it, links to a page of
// this server, to another host and to another host in a new window, and has
// a field to type in.
HttpResponse cotizador(Context& ctx)
{
    // The user is read from the cookie here because the route is public, and a missing session is
    // a normal case that gives the "Sin sesión" text.
    const auto userId = ctx.auth.sessionUser(ctx.request.cookie(Auth::kCookieName));
    const UserRec* user = userId ? ctx.state.user(*userId) : nullptr;
    // Escaped because the id comes from the address and is placed both in the heading and inside a
    // quoted attribute.
    const QString board = ctx.param(QStringLiteral("id")).toHtmlEscaped();
    const QString who = user ? QStringLiteral("<p id=\"who\">Comercial: %1</p>").arg(user->name.toHtmlEscaped())
                             : QStringLiteral("<p id=\"who\">Sin sesión</p>");
    // Both values go in with a single arg call, which fills the places in one pass. With two
    // chained calls, a "%2" inside the first value would be taken for a place to fill.
    const QString html = QStringLiteral(
        "<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>Cotizador</title></head>"
        "<body><h1>Cotizador del tablero %1</h1>%2"
        "<p><a id=\"own\" href=\"/boards/%1/propuestas/cotizador?paso=2\">Siguiente paso</a></p>"
        "<p><a id=\"other\" href=\"https://example.org/catalogo\">Catálogo externo</a></p>"
        "<p><a id=\"window\" href=\"https://example.org/ventana\" target=\"_blank\">Ficha en otra ventana</a></p>"
        "<p><label>Nota <input id=\"nota\"></label></p>"
        "</body></html>").arg(board, who);
    HttpResponse r;
    r.contentType = "text/html; charset=utf-8";
    r.body = html.toUtf8();
    return r;
}

void addSalesEndpoints(Router& router)
{
    // The only route here with public access, so that the page also opens without a session. The
    // others need the workspace, and markDone asks for editing rights on top of that.
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/propuestas/cotizador"), Access::Public, cotizador);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/agenda.json"), Access::Workspace, agenda);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/boards/:id/agenda/:card/hecho.json"), Access::Workspace, markDone);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/informe.json"), Access::Workspace, informe);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/tiempos.json"), Access::Workspace, tiempos);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/recorrido.json"), Access::Workspace, recorrido);
}

} // namespace qm::demo
