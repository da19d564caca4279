/*
 * Hooks the engineering pages into the router: the report under the board's route, and a person's
 * detail as the report's child. Both builders take the board id from the path parameter "id". The
 * detail's key arrives whole in the extra value or is put together from the path and the query.
 */
#include "features/reports/screens/engineering_routes.h"

#include "core/api_path.h"
#include "core/models/json_reader.h"
#include "features/reports/screens/engineering_report_screen.h"
#include "features/reports/screens/engineering_user_detail_screen.h"

namespace qm::reports {

namespace {

std::optional<QDateTime> queryDate(const routing::RouterState& state, const char* key)
{
    // An absent value becomes empty text, so the parser decides that case too. The view only
    // points into these bytes, so they must outlive the parse.
    const QByteArray text = state.query(QString::fromLatin1(key)).value_or(QString()).toUtf8();
    return parseIsoDate(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

} // namespace

QString engineeringLocation(const QString& boardId)
{
    return apiPath("/boards/", boardId, "/engineering");
}

void addEngineeringRoutes(routing::Route& boardRoute)
{
    routing::Route report;
    report.path = QStringLiteral("engineering");
    report.builder = [](const routing::RouterState& state) -> QWidget* {
        // Report and pushed detail share one location, so only the type of the extra value tells
        // them apart.
        if (state.extra.canConvert<EngineeringUserArgs>())
            return new EngineeringUserDetailScreen(state.extra.value<EngineeringUserArgs>());
        return new EngineeringReportScreen(state.pathParam(QStringLiteral("id")));
    };
    routing::Route detail;
    detail.path = QStringLiteral(":userId");
    detail.builder = [](const routing::RouterState& state) -> QWidget* {
        return new EngineeringUserDetailScreen(state.pathParam(QStringLiteral("id")), state.pathParam(QStringLiteral("userId")),
                                               queryDate(state, "from"), queryDate(state, "to"),
                                               state.queryAll(QStringLiteral("label_ids")));
    };
    // Children go in before their parent is moved away; a route added to report after the move
    // would not reach boardRoute.
    report.routes.push_back(std::move(detail));
    boardRoute.routes.push_back(std::move(report));
}

} // namespace qm::reports
