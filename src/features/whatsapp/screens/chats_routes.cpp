/*
 * Assembles the chats branch of the route tree: the list at its root and the archived, info, media
 * and thread pages as children. The builders turn path and query parameters into constructor
 * arguments, and on the info and media pages a missing session or name becomes an empty string.
 */
#include "features/whatsapp/screens/chats_routes.h"

#include "features/whatsapp/screens/chat_info_screen.h"
#include "features/whatsapp/screens/chat_media_screen.h"
#include "features/whatsapp/screens/chat_routes.h"
#include "features/whatsapp/screens/chats_screen.h"

namespace qm {

namespace {

routing::Route page(QString path, routing::PageBuilder builder)
{
    routing::Route route;
    route.path = std::move(path);
    route.builder = std::move(builder);
    return route;
}

} // namespace

routing::Route chatsRoute()
{
    routing::Route chats = page(QStringLiteral("/chats"), [](const routing::RouterState&) -> QWidget* {
        return new ChatsScreen(false);
    });
    chats.routes.push_back(page(QStringLiteral("archived"), [](const routing::RouterState&) -> QWidget* {
        return new ChatsScreen(true);
    }));
    // The phone stays optional here, so the info page can tell a missing one from an empty one.
    chats.routes.push_back(page(QStringLiteral("info/:jid"), [](const routing::RouterState& s) -> QWidget* {
        return new ChatInfoScreen(s.query(QStringLiteral("session")).value_or(QString()), s.pathParam(QStringLiteral("jid")),
                                  s.query(QStringLiteral("name")).value_or(QString()), s.query(QStringLiteral("phone")));
    }));
    chats.routes.push_back(page(QStringLiteral("media/:jid"), [](const routing::RouterState& s) -> QWidget* {
        return new ChatMediaScreen(s.query(QStringLiteral("session")).value_or(QString()),
                                   s.pathParam(QStringLiteral("jid")), s.query(QStringLiteral("name")).value_or(QString()));
    }));
    // A chat's own page last: the literal children above are matched first.
    routing::Route thread = chatThreadRoute();
    // The standalone route has an absolute path. As a child it needs a relative one like its
    // siblings, and under "/chats" it still gives "/chats/:jid".
    thread.path = QStringLiteral(":jid");
    chats.routes.push_back(std::move(thread));
    return chats;
}

} // namespace qm
