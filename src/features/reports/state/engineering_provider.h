#pragma once

// The data of a board's engineering report: three read-only families, kept
// for the life of the root container, one member per distinct key. A member
// is renewed only when a screen invalidates it (refresh, Retry); the
// activity of a person is not renewed with the person's detail.

#include "core/api_client.h"
#include "core/models/engineering_records.h"
#include "framework/state/providers.h"

#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace qm::reports {

// Date-times as keys: equal when both are none, or when they are the same
// instant held in the same kind of zone (a UTC time and the same instant in
// local time are different keys).
bool sameMoment(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b);
size_t momentHash(const std::optional<QDateTime>& t, size_t seed);

// The key of a board's report: the board, the period (none: the server's
// default) and the chosen label ids in the order they were chosen.
struct EngineeringReportArgs {
    QString boardId;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    QStringList labelIds;

    bool operator==(const EngineeringReportArgs& o) const
    {
        return boardId == o.boardId && sameMoment(from, o.from) && sameMoment(to, o.to) && labelIds == o.labelIds;
    }
    // The family member's name.
    operator QString() const;
};

// The key of one person's detail and activity.
struct EngineeringUserArgs {
    QString boardId;
    QString userId;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    QStringList labelIds;

    bool operator==(const EngineeringUserArgs& o) const
    {
        return boardId == o.boardId && userId == o.userId && sameMoment(from, o.from) && sameMoment(to, o.to)
               && labelIds == o.labelIds;
    }
    operator QString() const;
};

// The label ids' hash depends on their order, as their equality does.
inline size_t qHash(const EngineeringReportArgs& a, size_t seed = 0)
{
    return qHashMulti(momentHash(a.to, momentHash(a.from, seed)), a.boardId, qHashRange(a.labelIds.begin(), a.labelIds.end()));
}

inline size_t qHash(const EngineeringUserArgs& a, size_t seed = 0)
{
    return qHashMulti(momentHash(a.to, momentHash(a.from, seed)), a.boardId, a.userId,
                      qHashRange(a.labelIds.begin(), a.labelIds.end()));
}

// The query of all three reads, in this order: "from" and "to" as the
// calendar date of each date-time in its own zone ("yyyy-MM-dd"), then one
// "label_ids" per id in order. None when nothing applies (no query string).
std::optional<QUrlQuery> engineeringQuery(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
                                          const QStringList& labelIds);

// The request paths; each id goes in as one encoded path segment.
QString engineeringReportPath(const QString& boardId);
QString engineeringUserPath(const QString& boardId, const QString& userId);
QString userActivityPath(const QString& boardId, const QString& userId);

// The answers. A status other than 200 fails the report with "Failed to load
// engineering report" and the detail with "Failed to load engineering report
// detail" (as AppException); the activity gives its empty value instead. A
// body that is no map, or a field of the wrong type, fails the parse.
EngineeringReport engineeringReportAnswer(const ApiResponse& response);
EngineeringUserDetail engineeringUserAnswer(const ApiResponse& response);
UserActivity userActivityAnswer(const ApiResponse& response);

QCoro::Task<EngineeringReport> fetchEngineeringReport(state::Ref ref, EngineeringReportArgs args);
QCoro::Task<EngineeringUserDetail> fetchEngineeringUserDetail(state::Ref ref, EngineeringUserArgs args);
QCoro::Task<UserActivity> fetchUserActivity(state::Ref ref, EngineeringUserArgs args);

extern const state::FutureProviderFamily<EngineeringReport, EngineeringReportArgs> engineeringReportProvider;
extern const state::FutureProviderFamily<EngineeringUserDetail, EngineeringUserArgs> engineeringUserDetailProvider;
extern const state::FutureProviderFamily<UserActivity, EngineeringUserArgs> userActivityProvider;

} // namespace qm::reports

Q_DECLARE_METATYPE(qm::reports::EngineeringUserArgs)
