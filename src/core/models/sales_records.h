#pragma once

// The answers of a board's sales views (agenda, informe, tiempos, recorrido)
// and the filter options three of them carry.
//
// Reading is lenient throughout: a missing key or a value of another type
// never fails a parse, the field takes its default. Lists keep the server's
// order. Identifiers are the text form of "id" ("15" for the integer 15); a
// missing or null id is the empty text, never the text "null", so a record
// without an id offers no action that would put it into a request path.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>

namespace qm {

namespace sales {

// The lenient readers of the sales answers. A missing key reads as an absent
// value (nullptr).
//   readInt:     a number truncated toward zero; any other value's text form
//                read as a decimal integer; 0 when that fails.
//   readNum:     a number as it is; any other value's text form read as a
//                number; none when that fails.
//   readStr:     none for an absent value, else the text form, none when empty.
//   readMaps:    the map elements of a list, in order; [] for anything else.
//   readStrings: the text form of every non-null element of a list; [] otherwise.
qint64 readInt(const boost::json::value* v);
std::optional<double> readNum(const boost::json::value* v);
std::optional<QString> readStr(const boost::json::value* v);
QList<const boost::json::object*> readMaps(const boost::json::value* v);
QStringList readStrings(const boost::json::value* v);
// The text form of "id"; the empty text when it is missing or null.
QString readId(const boost::json::object& map);

} // namespace sales

// A number of days as text: whole values without a fraction ("3" for 3 and
// 3.0), any other value in its shortest round-trip form ("2.5").
QString formatDays(double days);

struct SalesUser {
    QString id;
    QString name = QStringLiteral("?");  // "name", else "email", else "?"
    std::optional<QString> email;

    static SalesUser fromJson(const boost::json::object& map);
    // The upper-cased first characters of the first two words of the name; "?" when none.
    QString initials() const;
};

struct SalesLabel {
    QString id;
    QString name;

    static SalesLabel fromJson(const boost::json::object& map);
};

// The choices of the filter sheet.
struct SalesFilterOptions {
    QList<SalesUser> users;
    QList<SalesLabel> labels;

    // Both lists empty when the value is not a map.
    static SalesFilterOptions fromJson(const boost::json::value* v);
};

// One card as the sales views list it.
struct SalesCard {
    QString id;                         // empty: no id, so no action
    QString title = QStringLiteral("(sin título)");
    std::optional<QString> columnName;
    std::optional<QDateTime> dueDate;
    std::optional<QString> nextStep;    // trimmed; none when blank
    QList<SalesUser> assignees;
    bool late = false;
    std::optional<qint64> days;         // "days" truncated, else whole days since "entered_at"

    // `now` is the moment "entered_at" is counted to (the present when not given).
    static SalesCard fromJson(const boost::json::object& map, const std::optional<QDateTime>& now = std::nullopt);
};

struct AgendaKpis {
    qint64 today = 0;
    qint64 late = 0;
    qint64 doneToday = 0;
    qint64 wonMonth = 0;

    static AgendaKpis fromJson(const boost::json::value* v);
};

struct AgendaData {
    AgendaKpis kpis;
    std::optional<QString> wonColumnName;
    bool canEdit = false;
    qint64 limit = 0;
    QList<SalesCard> items;
    SalesFilterOptions filters;

    static AgendaData fromJson(const boost::json::object& map);
};

// A column at which the board asks for a value when a card enters it.
struct InformeColumn {
    QString id;
    QString name;

    static InformeColumn fromJson(const boost::json::value* v);
};

struct InformeRow {
    QString label = QStringLiteral("—");
    qint64 count = 0;
};

struct InformeBreakdown {
    InformeColumn column;
    QString propertyLabel;
    QList<InformeRow> rows;
    qint64 total = 0;
    qint64 missing = 0;

    static InformeBreakdown fromJson(const boost::json::object& map);
};

struct InformePerson {
    SalesUser user;
    qint64 open = 0;
    QList<QPair<QString, qint64>> byColumn;  // outcome column id -> count, in the answer's order

    static InformePerson fromJson(const boost::json::object& map);
    // The count at a column; 0 when the person has none there.
    qint64 countAt(const QString& columnId) const;
};

struct InformeData {
    QList<InformeColumn> outcomeColumns;
    QList<InformeBreakdown> breakdowns;
    QList<InformePerson> people;
    SalesFilterOptions filters;

    static InformeData fromJson(const boost::json::object& map);
};

struct TiemposStage {
    QString columnId;
    QString columnName;
    std::optional<double> maxDays;
    QString maxDaysLabel = QStringLiteral("Sin límite");
    QString slaClock = QStringLiteral("stay");  // "stay" or "gestion"
    bool tracked = false;
    qint64 total = 0;
    qint64 overdue = 0;
    qint64 dueSoon = 0;
    QList<SalesCard> overdueCards;
    QList<SalesCard> dueSoonCards;

    static TiemposStage fromJson(const boost::json::object& map);
};

struct TiemposData {
    qint64 overdue = 0;
    qint64 dueSoon = 0;
    bool canAdmin = false;
    double soonRatio = 0.8;
    QList<TiemposStage> stages;
    SalesFilterOptions filters;

    static TiemposData fromJson(const boost::json::object& map);
};

struct RecorridoLinea {
    QString name;
    QString description;
};

// The limit configured on the board for a stage's column.
struct RecorridoSla {
    std::optional<double> days;
    QString clock = QStringLiteral("stay");
    QString label;
};

struct RecorridoStage {
    std::optional<qint64> number;
    QString name;
    QString group = QStringLiteral("principal");
    std::optional<QString> timeText;
    std::optional<double> specDays;
    std::optional<QString> goal;
    std::optional<QString> entry;
    std::optional<QString> exit;
    QStringList required;
    QStringList rules;
    bool reactivatable = false;
    bool outsideSpec = false;
    std::optional<RecorridoSla> sla;

    static RecorridoStage fromJson(const boost::json::object& map);
    // The configured limit's days differ from the standard funnel's days.
    bool specDiffers() const;
};

struct RecorridoData {
    QList<RecorridoLinea> lines;
    QList<RecorridoStage> mainStages;
    QList<RecorridoStage> exitStages;
    QStringList handoff;

    static RecorridoData fromJson(const boost::json::object& map);
};

} // namespace qm
