#pragma once

// The answers of a board's engineering report: the report of the team for a
// period, one person's detail in it, and that person's activity per card.
//
// Reading is strict about types: a text field takes a JSON string or null, an
// "integer" is a number written without fraction or exponent (4.0 is refused),
// a "whole" field takes any number and truncates it toward zero, a real takes
// any number; any other type fails the whole parse. Date-times must be texts
// or null, but a text that is empty or no ISO 8601 date gives none instead of
// failing.

#include "core/models/basic_records.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

// One person's figures in the report.
struct EngineeringStat {
    QString id;      // "user"."id"
    QString name;    // "user"."name"
    QString email;   // "user"."email"
    qint64 inProgress = 0;
    qint64 inQa = 0;
    qint64 completed = 0;
    qint64 delayed = 0;
    double estimatedHours = 0;
    double actualHours = 0;
    std::optional<double> cumplimientoPct;

    static EngineeringStat fromJson(const boost::json::object& map);
};

// The team's compliance with its estimates.
struct TeamCumplimiento {
    std::optional<double> cumplimientoPct;  // a percentage
    qint64 cumplimientoCards = 0;
    double cumplimientoEst = 0;             // estimated hours
    double cumplimientoAct = 0;             // actual hours

    static TeamCumplimiento fromJson(const boost::json::object& map);
};

// Cases created and closed in the period.
struct JiraFlow {
    qint64 opened = 0;
    qint64 closed = 0;
    std::optional<double> ratio;  // a percentage

    static JiraFlow fromJson(const boost::json::object& map);
};

// Items that reached the demo or deployment stage, and how many came back.
struct DemoReturns {
    qint64 reached = 0;
    qint64 returned = 0;
    std::optional<double> ratio;  // a percentage

    static DemoReturns fromJson(const boost::json::object& map);
};

struct EngineeringReport {
    std::optional<QDateTime> start;  // "range"."start"
    std::optional<QDateTime> end;    // "range"."end"
    QList<Label> labels;
    QList<EngineeringStat> stats;
    std::optional<TeamCumplimiento> teamCumplimiento;
    std::optional<qint64> hotCodesBacklog;
    std::optional<JiraFlow> jiraFlow;
    std::optional<DemoReturns> demoReturns;

    // "range" is read leniently here: anything but a map counts as an empty one.
    static EngineeringReport fromJson(const boost::json::object& map);
};

// One person's totals in the period.
struct EngineeringUserSummary {
    double totalActualHours = 0;
    double totalEstimatedHours = 0;
    qint64 completedInRangeCount = 0;
    qint64 activityCount = 0;
    double concurrentOverlapHours = 0;
    std::optional<double> cumplimientoPct;
    qint64 cumplimientoCards = 0;

    static EngineeringUserSummary fromJson(const boost::json::object& map);
};

// A card in a bucket or in the delayed list.
struct EngineeringCard {
    QString title;
    std::optional<double> estimation;   // estimated hours
    double actualHours = 0;
    std::optional<double> overage;      // hours over the estimate
    std::optional<QDateTime> completedAt;  // as written: a UTC time stays in UTC
    std::optional<QString> parentTitle;
    QStringList assignees;

    static EngineeringCard fromJson(const boost::json::object& map);
};

// One week of the throughput series.
struct ThroughputPoint {
    std::optional<QDateTime> weekStart;
    qint64 count = 0;

    static ThroughputPoint fromJson(const boost::json::object& map);
};

// The person's cards of one bucket, under the server's key.
using EngineeringBucket = QPair<QString, QList<EngineeringCard>>;

struct EngineeringUserDetail {
    QString name;
    QString email;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    bool isQa = false;
    EngineeringUserSummary summary;
    QList<EngineeringBucket> buckets;   // in the server's order
    QList<EngineeringCard> delayedCards;
    QList<ThroughputPoint> throughput;  // "throughput_series"; items that are no map are skipped

    // "user", "range", "buckets" and "summary" must be maps or null.
    static EngineeringUserDetail fromJson(const boost::json::object& map);
    // The cards under a bucket key; none when the key is absent.
    QList<EngineeringCard> bucket(const QString& key) const;
};

// The activity list of one person: the total and one row per card, each row
// kept as the server sent it.
struct UserActivity {
    double totalActualHours = 0;
    QList<boost::json::object> activity;

    static UserActivity fromJson(const boost::json::object& map);
};

} // namespace qm
