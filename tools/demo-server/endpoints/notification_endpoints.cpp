// The signed-in user's notifications in the current workspace.
#include "endpoints.h"

namespace qm::demo {

namespace {

// Lists the notifications of the signed-in user and marks them as read, one at a time or all
// together. The state keeps everyone's notifications in one collection, so each handler passes
// entries through this test of user and workspace before showing or changing them.
bool mine(const Context& ctx, const NotificationRec& n)
{
    return n.userId == ctx.user->id && n.workspaceId == ctx.workspace->id;
}

HttpResponse list(Context& ctx)
{
    json::array out;
    for (const auto& n : ctx.state.notifications)
        if (mine(ctx, n))
            out.push_back(notificationJson(n));
    return HttpResponse::json(200, out);
}

HttpResponse markRead(Context& ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    for (auto& n : ctx.state.notifications) {
        if (n.id == id && mine(ctx, n)) {
            // A repeated call keeps the first reading time and still answers 200.
            if (!n.readAt)
                n.readAt = QDateTime::currentDateTimeUtc();
            return HttpResponse::json(200, notificationJson(n));
        }
    }
    // Another user's notification ends here too, just like an unknown id.
    throw notFound();
}

HttpResponse markAllRead(Context& ctx)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 count = 0;
    for (auto& n : ctx.state.notifications) {
        // Entries already read are skipped, so "marked" counts only real changes and a second call
        // reports 0.
        if (mine(ctx, n) && !n.readAt) {
            n.readAt = now;
            ++count;
        }
    }
    return HttpResponse::json(200, json::object{{"ok", true}, {"marked", count}});
}

} // namespace

void addNotificationEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/notifications.json"), Access::Workspace, list);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/notifications/mark_all_read"), Access::Workspace, markAllRead);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/notifications/:id/mark_read"), Access::Workspace, markRead);
}

} // namespace qm::demo
