/*
 * Attaches a composer and message actions to a thread screen through a helper object owned by that
 * screen. The helper waits for the first resolved thread, builds both parts for its key, and
 * afterwards passes them each new key. Sending a text is a separate coroutine that goes through
 * the thread's notifier and reports a failure on the page.
 */
#include "features/whatsapp/screens/chat_thread_composer.h"

#include "core/api_error.h"
#include "core/humanize_error.h"
#include "features/whatsapp/screens/chat_composer_panel.h"
#include "features/whatsapp/screens/chat_message_actions.h"
#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/state/messages_provider.h"
#include "features/whatsapp/widgets/chat_timeline_view.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/snack_bar.h"

namespace qm {

namespace {

// Made on the first thread the screen shows; afterwards it follows the key.
class ThreadComposerHook : public QObject {
public:
    explicit ThreadComposerHook(ChatMessagesScreen* screen) : QObject(screen), screen_(screen)
    {
        connect(screen, &ChatMessagesScreen::threadResolved, this, &ThreadComposerHook::follow);
        connect(screen, &ChatMessagesScreen::replyRequested, this, [this](const WhatsappMessage& m) {
            if (panel_)
                panel_->startReply(m);
        });
        connect(screen, &ChatMessagesScreen::messageMenuRequested, this, [this](const WhatsappMessage& m) {
            if (actions_)
                actions_->show(m);
        });
    }

private:
    void follow(const ThreadKey& key, const QString& displayName)
    {
        // A null actions_ marks the first thread. In a read-only chat no panel is ever made, so
        // panel_ stays null and the other handlers test it.
        if (!actions_) {
            actions_ = new ChatMessageActions(screen_, key, screen_->args().readOnly);
            if (!screen_->args().readOnly) {
                panel_ = new ChatComposerPanel(key);
                screen_->setComposer(panel_);
                panel_->acceptDropsOn(screen_->timeline()->viewport());
                connect(actions_, &ChatMessageActions::replyChosen, panel_, &ChatComposerPanel::startReply);
                connect(actions_, &ChatMessageActions::editChosen, panel_, &ChatComposerPanel::startEdit);
            }
        }
        actions_->setThreadKey(key);
        if (panel_) {
            panel_->setThreadKey(key);
            if (displayName != name_)
                panel_->setChatDisplayName(displayName);
        }
        name_ = displayName;
    }

    ChatMessagesScreen* screen_;
    // Guarded because the screen owns the composer and may delete it.
    QPointer<ChatComposerPanel> panel_;
    ChatMessageActions* actions_ = nullptr;
    QString name_;
};

} // namespace

QCoro::Task<void> sendThreadText(QPointer<QWidget> page, ThreadKey key, QString text, std::optional<QString> quotedId)
{
    state::ProviderScope* scope = page ? state::ProviderScope::of(page) : nullptr;
    state::Container* container = scope ? scope->container() : nullptr;
    if (!container)
        co_return;
    std::exception_ptr failure;
    try {
        co_await container->notifier(messagesProvider(key)).sendMessage(text, quotedId);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have closed during the send, so it is tested again. When the outcome is unknown
    // the text may have arrived, so the message does not claim that it was not sent.
    if (page && failure)
        showErrorSnack(page, isOutcomeUnknown(failure) ? humanizeError(failure)
                                                       : QStringLiteral("No se envió: ") + humanizeError(failure));
}

void installThreadComposer(ChatMessagesScreen* screen)
{
    // The screen deletes the hook as its child. Install it before the first threadResolved,
    // because the composer is built only when that signal arrives.
    new ThreadComposerHook(screen);
}

} // namespace qm
