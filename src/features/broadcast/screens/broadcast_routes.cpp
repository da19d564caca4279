#include "features/broadcast/screens/broadcast_routes.h"

#include "shared/navigation/page_navigation.h"
#include "features/broadcast/screens/bulk_send_run_screen.h"
#include "features/broadcast/screens/chat_list_detail_screen.h"
#include "features/broadcast/screens/chat_lists_screen.h"

#include <memory>

namespace qm::broadcast {

namespace {

QWidget* listPage(const routing::RouterState& state)
{
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* screen = new ChatListDetailScreen(state.pathParam(QStringLiteral("id")),
                                            pusherFor([page]() -> const QWidget* { return *page; }));
    *page = screen;
    return screen;
}

QWidget* runPage(const routing::RouterState& state)
{
    return new BulkSendRunScreen(state.pathParam(QStringLiteral("id")), state.pathParam(QStringLiteral("runId")));
}

} // namespace

routing::Route broadcastRoute()
{
    routing::Route lists = pushingRoute<ChatListsScreen>(QStringLiteral("/chat_lists"));
    routing::Route list{QStringLiteral(":id"), &listPage, {}, {}};
    list.routes.push_back(routing::Route{QStringLiteral("runs/:runId"), &runPage, {}, {}});
    lists.routes.push_back(std::move(list));
    return lists;
}

} // namespace qm::broadcast
