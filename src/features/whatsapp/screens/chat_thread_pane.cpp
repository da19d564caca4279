/*
 * Creates the thread screen for the chat list's right pane and turns a tap on a thread's header
 * into navigation. The standalone chat page uses the same connection.
 */
#include "features/whatsapp/screens/chat_thread_pane.h"

#include "shared/navigation/page_navigation.h"
#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/state/chat_info_rules.h"
#include "features/whatsapp/widgets/chat_style.h"

namespace qm {

QWidget* makeChatThreadPane(const QString& jid, const std::optional<QString>& sessionId, QWidget* parent)
{
    ChatMessagesArgs args;
    args.jid = jid;
    args.sessionId = sessionId;
    args.inPane = true;
    auto* thread = new ChatMessagesScreen(std::move(args), parent);
    chat::applyWaTypography(thread);
    openChatInfoFromHeader(thread);
    return thread;
}

void openChatInfoFromHeader(ChatMessagesScreen* thread)
{
    // The thread is both sender and context, so the captured pointer is not used after the screen
    // is destroyed.
    QObject::connect(thread, &ChatMessagesScreen::chatInfoRequested, thread,
                     [thread](const QString& sessionId, const QString& jid, const QString& displayName) {
                         pushFromPage(thread, chatInfoLocation(sessionId, jid, displayName));
                     });
}

} // namespace qm
