/*
 * Builds the standalone chat page from its URL, then gives the screen its typography and its
 * header navigation before the router gets it.
 */
#include "features/whatsapp/screens/chat_routes.h"

#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/screens/chat_thread_pane.h"
#include "features/whatsapp/widgets/chat_style.h"

namespace qm {

routing::Route chatThreadRoute()
{
    routing::Route route;
    route.path = QStringLiteral("/chats/:jid");
    route.builder = [](const routing::RouterState& state) -> QWidget* {
        ChatMessagesArgs args;
        args.jid = state.pathParam(QStringLiteral("jid"));
        // An absent and an empty session both leave the line unset, so the screen falls back to
        // the line selected in the chat list.
        if (const auto session = state.query(QStringLiteral("session")); session && !session->isEmpty())
            args.sessionId = *session;
        auto* screen = new ChatMessagesScreen(std::move(args));
        chat::applyWaTypography(screen);
        openChatInfoFromHeader(screen);
        return screen;
    };
    return route;
}

} // namespace qm
