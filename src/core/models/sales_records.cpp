/*
 * Turns the answers of the sales views into records, replacing what is missing or mistyped with
 * defaults. at() looks a key up and yields nullptr when it is absent; the read functions accept
 * that pointer and choose the fallback, so lookups chain without checks in between. recordsOf()
 * and readMaps() carry this over to lists by skipping elements that are not maps. The view records
 * at the top, such as AgendaData and TiemposData, are assembled from the smaller records this way.
 * The pointers passed around borrow from the parsed JSON, which has to stay alive and unchanged
 * during the parse.
 */
#include "core/models/sales_records.h"

#include "core/models/json_reader.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace qm {

namespace json = boost::json;

namespace sales {

namespace {

// Converts a double to qint64 for any input: 2.9 gives 2, -2.9 gives -2, NaN gives 0, and
// infinities or huge values saturate at the limits.
qint64 truncated(double d)
{
    if (std::isnan(d))
        return 0;
    // The bound lies just below 2^63, so whatever passes both comparisons fits a qint64. Without
    // them the final cast would be undefined for large values.
    constexpr double top = 9.2233720368547748e18;
    if (d >= top)
        return std::numeric_limits<qint64>::max();
    if (d <= -top)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(d));
}

// The result points into the map. A key holding a JSON null still gives a non-null pointer, so
// callers test for null separately.
const json::value* at(const json::object& map, std::string_view key)
{
    return map.if_contains(key);
}

bool isTrue(const json::value* v)
{
    return v && v->is_bool() && v->get_bool();
}

// Just the exact text "gestion" selects that clock; an absent value, another type or another text
// falls back to "stay".
QString clockOf(const json::value* v)
{
    return v && v->is_string() && v->get_string() == "gestion" ? QStringLiteral("gestion") : QStringLiteral("stay");
}

// Elements that are not maps are dropped, so [1, {...}, null] yields one record. parseRecordList,
// by contrast, fails the whole list on such an element.
template <class T>
QList<T> recordsOf(const json::value* v)
{
    QList<T> out;
    for (const json::object* map : readMaps(v))
        out.append(T::fromJson(*map));
    return out;
}

} // namespace

// The numeric kinds are tested first, so the text route serves only the remaining types, such as
// the string " 12 ", which is trimmed and reads as 12.
qint64 readInt(const json::value* v)
{
    if (!v)
        return 0;
    if (v->is_int64())
        return v->get_int64();
    // An unsigned value above the qint64 maximum is held to that maximum instead of wrapping to a
    // negative number.
    if (v->is_uint64())
        return v->get_uint64() > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                              : qint64(v->get_uint64());
    if (v->is_double())
        return truncated(v->get_double());
    const QByteArray text = jsonTextForm(*v).trimmed().toUtf8();
    return decimalInteger(std::string_view(text.constData(), size_t(text.size()))).value_or(0);
}

std::optional<double> readNum(const json::value* v)
{
    if (v && v->is_number())
        return v->to_number<double>();
    const QString text = v ? jsonTextForm(*v).trimmed() : QString();
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<QString> readStr(const json::value* v)
{
    // Null is sorted out before the text form is taken, so it counts as absent rather than as
    // text.
    if (!v || v->is_null())
        return std::nullopt;
    QString text = jsonTextForm(*v);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The list holds borrowed pointers to elements of v; they dangle once that JSON value is destroyed
// or its list is changed.
QList<const json::object*> readMaps(const json::value* v)
{
    QList<const json::object*> out;
    if (const auto* list = v ? v->if_array() : nullptr)
        for (const auto& item : *list)
            if (const auto* map = item.if_object())
                out.append(map);
    return out;
}

// Null elements are dropped, but there is no test for empty texts, unlike in readStr.
QStringList readStrings(const json::value* v)
{
    QStringList out;
    if (const auto* list = v ? v->if_array() : nullptr)
        for (const auto& item : *list)
            if (!item.is_null())
                out.append(jsonTextForm(item));
    return out;
}

QString readId(const json::object& map)
{
    const auto* id = map.if_contains("id");
    return id && !id->is_null() ? jsonTextForm(*id) : QString();
}

} // namespace sales

using namespace sales;

QString formatDays(double days)
{
    // Infinity equals its own rounding, so the finite check is what sends it to realTextForm with
    // the fractions. 3.0 takes this branch and gives "3"; 2.5 does not.
    if (std::isfinite(days) && days == std::round(days))
        return QString::number(days, 'f', 0);
    return realTextForm(days);
}

SalesUser SalesUser::fromJson(const json::object& map)
{
    SalesUser u;
    u.id = readId(map);
    u.email = readStr(at(map, "email"));
    // email has to be read first, as it is the fallback here. readStr turns an empty name into
    // none, so "" also falls back to the email.
    u.name = readStr(at(map, "name")).value_or(u.email.value_or(QStringLiteral("?")));
    return u;
}

QString SalesUser::initials() const
{
    // Splitting on runs of whitespace makes "ana  maría lópez" three words, of which the first two
    // give "AM".
    const QStringList parts = name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString out;
    for (qsizetype i = 0; i < parts.size() && i < 2; ++i)
        out += parts.at(i).left(1);
    out = out.toUpper();
    // Reached with an empty text when the name is blank, since fromJson keeps a name made of
    // spaces.
    return out.isEmpty() ? QStringLiteral("?") : out;
}

SalesLabel SalesLabel::fromJson(const json::object& map)
{
    return {readId(map), readStr(at(map, "name")).value_or(QString())};
}

SalesFilterOptions SalesFilterOptions::fromJson(const json::value* v)
{
    SalesFilterOptions o;
    if (const auto* map = v ? v->if_object() : nullptr) {
        o.users = recordsOf<SalesUser>(at(*map, "users"));
        o.labels = recordsOf<SalesLabel>(at(*map, "labels"));
    }
    return o;
}

SalesCard SalesCard::fromJson(const json::object& map, const std::optional<QDateTime>& now)
{
    SalesCard c;
    c.id = readId(map);
    c.title = readStr(at(map, "title")).value_or(c.title);
    c.columnName = readStr(at(map, "column_name"));
    if (const auto due = readStr(at(map, "due_date"))) {
        // The bytes stay in a local because the string_view below does not own them; a temporary
        // would be gone before the parse.
        const QByteArray text = due->toUtf8();
        c.dueDate = parseIsoDate(std::string_view(text.constData(), size_t(text.size())));
    }
    if (auto step = readStr(at(map, "next_step")); step && !step->trimmed().isEmpty())
        c.nextStep = step->trimmed();
    c.assignees = recordsOf<SalesUser>(at(map, "assigned_users"));
    c.late = isTrue(at(map, "late"));
    // A readable "days" wins and is truncated, so 2.9 gives 2. "entered_at" is consulted only when
    // there is no such number.
    if (const auto days = readNum(at(map, "days"))) {
        c.days = truncated(*days);
    } else if (const auto entered = readStr(at(map, "entered_at"))) {
        const QByteArray text = entered->toUtf8();
        // A date that cannot be parsed leaves days as none, which stays distinct from 0 days.
        if (const auto since = parseIsoDate(std::string_view(text.constData(), size_t(text.size())))) {
            const qint64 ms = since->msecsTo(now.value_or(QDateTime::currentDateTime()));
            // Integer division drops the started day: 47 hours give 1. It truncates toward zero,
            // so an entry 12 hours in the future gives 0 and one 36 hours ahead gives -1.
            c.days = ms / (24LL * 3600 * 1000);
        }
    }
    return c;
}

AgendaKpis AgendaKpis::fromJson(const json::value* v)
{
    AgendaKpis k;
    if (const auto* map = v ? v->if_object() : nullptr) {
        k.today = readInt(at(*map, "today"));
        k.late = readInt(at(*map, "late"));
        k.doneToday = readInt(at(*map, "done_today"));
        k.wonMonth = readInt(at(*map, "won_month"));
    }
    return k;
}

AgendaData AgendaData::fromJson(const json::object& map)
{
    AgendaData a;
    a.kpis = AgendaKpis::fromJson(at(map, "kpis"));
    if (const auto* won = at(map, "won_column"); won && won->is_object())
        a.wonColumnName = readStr(at(won->get_object(), "name"));
    a.canEdit = isTrue(at(map, "can_edit"));
    a.limit = readInt(at(map, "limit"));
    // The time is taken once, so the cards of one answer are all counted to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const json::object* item : readMaps(at(map, "items")))
        a.items.append(SalesCard::fromJson(*item, now));
    a.filters = SalesFilterOptions::fromJson(at(map, "filters"));
    return a;
}

InformeColumn InformeColumn::fromJson(const json::value* v)
{
    // Taking a pointer lets callers pass the result of at() directly; a missing or mistyped column
    // ends with empty id and name.
    InformeColumn c;
    if (const auto* map = v ? v->if_object() : nullptr) {
        c.id = readId(*map);
        c.name = readStr(at(*map, "name")).value_or(QString());
    }
    return c;
}

InformeBreakdown InformeBreakdown::fromJson(const json::object& map)
{
    InformeBreakdown b;
    b.column = InformeColumn::fromJson(at(map, "column"));
    if (const auto* property = at(map, "property"); property && property->is_object()) {
        const json::object& p = property->get_object();
        // An empty label counts as none and falls back to the key, then to the empty text.
        b.propertyLabel = readStr(at(p, "label")).value_or(readStr(at(p, "key")).value_or(QString()));
    }
    for (const json::object* row : readMaps(at(map, "rows")))
        b.rows.append(InformeRow{readStr(at(*row, "label")).value_or(QStringLiteral("—")), readInt(at(*row, "count"))});
    b.total = readInt(at(map, "total"));
    b.missing = readInt(at(map, "missing"));
    return b;
}

InformePerson InformePerson::fromJson(const json::object& map)
{
    InformePerson p;
    // Without a user map the entry is kept under the name "Sin asignar" with an empty id, so its
    // counts are not lost.
    if (const auto* user = at(map, "user"); user && user->is_object())
        p.user = SalesUser::fromJson(user->get_object());
    else
        p.user = SalesUser{QString(), QStringLiteral("Sin asignar"), std::nullopt};
    p.open = readInt(at(map, "open"));
    // The keys are column ids known only at run time, so they are walked rather than looked up.
    // Appending pairs keeps the order in which the object lists them.
    if (const auto* by = at(map, "by_column"); by && by->is_object())
        for (const auto& [key, value] : by->get_object())
            p.byColumn.append({toQString(key), readInt(&value)});
    return p;
}

// A linear search over the pairs; the first match wins.
qint64 InformePerson::countAt(const QString& columnId) const
{
    for (const auto& [id, count] : byColumn)
        if (id == columnId)
            return count;
    return 0;
}

InformeData InformeData::fromJson(const json::object& map)
{
    InformeData d;
    // recordsOf does not fit here because InformeColumn::fromJson takes a value pointer, not a
    // map. The is_object test keeps other elements from becoming empty columns.
    if (const auto* list = at(map, "outcome_columns"); list && list->is_array())
        for (const auto& item : list->get_array())
            if (item.is_object())
                d.outcomeColumns.append(InformeColumn::fromJson(&item));
    d.breakdowns = recordsOf<InformeBreakdown>(at(map, "breakdowns"));
    d.people = recordsOf<InformePerson>(at(map, "people"));
    d.filters = SalesFilterOptions::fromJson(at(map, "filters"));
    return d;
}

TiemposStage TiemposStage::fromJson(const json::object& map)
{
    TiemposStage s;
    if (const auto* column = at(map, "column"); column && column->is_object()) {
        s.columnId = readId(column->get_object());
        s.columnName = readStr(at(column->get_object(), "name")).value_or(QString());
    }
    s.maxDays = readNum(at(map, "max_days"));
    s.maxDaysLabel = readStr(at(map, "max_days_label")).value_or(s.maxDaysLabel);
    s.slaClock = clockOf(at(map, "sla_clock"));
    s.tracked = isTrue(at(map, "tracked"));
    s.total = readInt(at(map, "total"));
    s.overdue = readInt(at(map, "overdue"));
    s.dueSoon = readInt(at(map, "due_soon"));
    // Both card lists share this moment, so their day counts are comparable.
    const QDateTime now = QDateTime::currentDateTime();
    for (const json::object* card : readMaps(at(map, "overdue_cards")))
        s.overdueCards.append(SalesCard::fromJson(*card, now));
    for (const json::object* card : readMaps(at(map, "due_soon_cards")))
        s.dueSoonCards.append(SalesCard::fromJson(*card, now));
    return s;
}

TiemposData TiemposData::fromJson(const json::object& map)
{
    TiemposData t;
    // The overall counts come from "totals" and are not summed from the stages, so nothing here
    // makes the two agree.
    if (const auto* totals = at(map, "totals"); totals && totals->is_object()) {
        t.overdue = readInt(at(totals->get_object(), "overdue"));
        t.dueSoon = readInt(at(totals->get_object(), "due_soon"));
    }
    t.canAdmin = isTrue(at(map, "can_admin"));
    // The 0.8 applies only when no number can be read; a ratio of 0 sent by the server is kept.
    t.soonRatio = readNum(at(map, "soon_ratio")).value_or(0.8);
    t.stages = recordsOf<TiemposStage>(at(map, "stages"));
    t.filters = SalesFilterOptions::fromJson(at(map, "filters"));
    return t;
}

RecorridoStage RecorridoStage::fromJson(const json::object& map)
{
    RecorridoStage s;
    // readNum is used instead of readInt because it tells a missing number from 0: without "num"
    // the stage has none, while 3.7 gives 3.
    if (const auto number = readNum(at(map, "num")))
        s.number = truncated(*number);
    s.name = readStr(at(map, "nombre")).value_or(QString());
    s.group = readStr(at(map, "grupo")).value_or(s.group);
    s.timeText = readStr(at(map, "tiempo"));
    s.specDays = readNum(at(map, "dias"));
    s.goal = readStr(at(map, "objetivo"));
    s.entry = readStr(at(map, "entrada"));
    s.exit = readStr(at(map, "salida"));
    s.required = readStrings(at(map, "obligatorios"));
    s.rules = readStrings(at(map, "reglas"));
    s.reactivatable = isTrue(at(map, "reactivable"));
    s.outsideSpec = isTrue(at(map, "fuera_spec"));
    // Any map, even an empty one, sets sla; days may then still be none and the label empty.
    if (const auto* sla = at(map, "sla"); sla && sla->is_object()) {
        const json::object& o = sla->get_object();
        RecorridoSla r;
        r.days = readNum(at(o, "days"));
        r.clock = clockOf(at(o, "clock"));
        // The server's label wins. Otherwise one is built from the days, so 2.5 gives "2.5 días".
        if (const auto label = readStr(at(o, "label")))
            r.label = *label;
        else if (r.days)
            r.label = formatDays(*r.days) + QStringLiteral(" días");
        s.sla = r;
    }
    return s;
}

bool RecorridoStage::specDiffers() const
{
    // With either number missing there is nothing to compare, so the stage counts as not
    // differing. With both, 3 against 3.0 is equal and 3 against 2.5 differs.
    if (!sla || !specDays || !sla->days)
        return false;
    return !(*sla->days == *specDays);  // NaN on either side differs
}

RecorridoData RecorridoData::fromJson(const json::object& map)
{
    RecorridoData d;
    for (const json::object* line : readMaps(at(map, "lineas")))
        d.lines.append({readStr(at(*line, "nombre")).value_or(QString()), readStr(at(*line, "desc")).value_or(QString())});
    // A stage's group comes from its own "grupo" key and is not set from the list it arrives in.
    d.mainStages = recordsOf<RecorridoStage>(at(map, "principal"));
    d.exitStages = recordsOf<RecorridoStage>(at(map, "salida"));
    d.handoff = readStrings(at(map, "handoff"));
    return d;
}

} // namespace qm
