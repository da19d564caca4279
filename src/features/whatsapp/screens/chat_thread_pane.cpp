#include "features/whatsapp/screens/chat_thread_pane.h"

#include "features/whatsapp/state/chat_identity.h"
#include "shared/widgets/empty_state.h"

namespace qm {

QWidget* makeChatThreadPane(const QString& jid, const std::optional<QString>& sessionId, QWidget* parent)
{
    Q_UNUSED(sessionId);
    return new EmptyState(ui::Icon::chatBubble, formatJid(jid), std::nullopt, std::nullopt, nullptr, parent);
}

} // namespace qm
