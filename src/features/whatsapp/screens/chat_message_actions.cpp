/*
 * Takes one chat message from its menu through to the request. show() opens the sheet and wires
 * its two signals: a reaction goes to react(), any other choice to act(), which copies the text,
 * opens the edit history, starts a confirmed deletion or passes reply and edit on by signal. The
 * requests are coroutines that go through the thread's notifier and turn a failure into a snack
 * bar. The page and this object can both go away during a wait, so the coroutines test them again
 * before using either.
 */
#include "features/whatsapp/screens/chat_message_actions.h"

#include "core/humanize_error.h"
#include "features/whatsapp/state/message_actions.h"
#include "features/whatsapp/state/messages_provider.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

namespace qm {

namespace {

constexpr int kCopiedSnackMs = 2000;

// Finds the container from the page's place in the widget tree. A page outside a ProviderScope is
// a programming error and throws, so callers use the reference without a check.
state::Container& containerOf(QWidget* page)
{
    state::ProviderScope* scope = state::ProviderScope::of(page);
    if (!scope || !scope->container())
        throw std::logic_error("the thread's message actions need a ProviderScope");
    return *scope->container();
}

} // namespace

ChatMessageActions::ChatMessageActions(QWidget* page, ThreadKey key, bool readOnly)
    : QObject(page), page_(page), key_(std::move(key)), readOnly_(readOnly)
{
}

// Looks the notifier up at each call, so it follows setThreadKey().
MessagesNotifier& ChatMessageActions::thread()
{
    return containerOf(page_).notifier(messagesProvider(key_));
}

void ChatMessageActions::show(const WhatsappMessage& message)
{
    if (!page_ || message.deleted || message.id.isEmpty())
        return;
    // The lines as they are now (read, not watched); not loaded counts as linked.
    const auto sessions = containerOf(page_).read(sessionsProvider);
    const bool linked = isLinkedLine(sessions.hasValue() ? sessions.value() : QList<WhatsappSession>{}, key_.sessionId);
    auto* content = new MessageActionsSheet(message, messageActionsFor(message, linked, readOnly_));
    auto* sheet = new ui::BottomSheet(page_, content, 1.0);
    // The sheet and this object may each be gone when an entry is chosen, hence a weak pointer to
    // both. The message is captured by copy because the caller's reference need not outlast
    // show().
    const QPointer<ChatMessageActions> self(this);
    const QPointer<ui::BottomSheet> guard(sheet);
    // Each entry closes the sheet first, then acts.
    connect(content, &MessageActionsSheet::reactionChosen, this, [self, guard, message](const QString& emoji) {
        if (guard)
            guard->finish(false);
        if (self)
            self->react(message, emoji);
    });
    connect(content, &MessageActionsSheet::actionChosen, this, [self, guard, message](MessageAction action) {
        if (guard)
            guard->finish(false);
        if (self)
            self->act(message, action);
    });
    content->setFocus();
}

// Reply and edit test readOnly_ here as well, since act() is public and can be called without the
// sheet.
void ChatMessageActions::act(const WhatsappMessage& message, MessageAction action)
{
    switch (action) {
    case MessageAction::reply:
        if (!readOnly_)
            emit replyChosen(message);
        break;
    case MessageAction::copy:
        copyText(message);
        break;
    case MessageAction::edit:
        if (!readOnly_)
            emit editChosen(message);
        break;
    case MessageAction::editHistory:
        showEditHistory(message);
        break;
    case MessageAction::deleteForEveryone:
        confirmDelete(message);
        break;
    case MessageAction::deleteForMe:
        confirmDeleteForMe(message);
        break;
    }
}

void ChatMessageActions::copyText(const WhatsappMessage& message)
{
    QGuiApplication::clipboard()->setText(messageText(message).trimmed());
    if (page_)
        SnackBar::show(page_, QStringLiteral("Texto copiado"), SnackKind::plain, kCopiedSnackMs);
}

// Message and emoji come by value, because the coroutine can outlive the caller's references once
// it waits. Success shows nothing here; a failure offers a retry that calls react() again with the
// same two values.
QCoro::Task<void> ChatMessageActions::react(WhatsappMessage message, QString emoji)
{
    const QPointer<ChatMessageActions> self(this);
    try {
        co_await thread().sendReaction(message, emoji);
    } catch (...) {
        // self goes first: page_ is a member and cannot be read once this object is gone.
        if (!self || !page_)
            co_return;
        SnackBar* bar = showErrorSnack(page_, humanizeError(std::current_exception()));
        bar->setAction(QStringLiteral("Reintentar"), [self, message, emoji] {
            if (self)
                self->react(message, emoji);
        });
    }
}

QCoro::Task<void> ChatMessageActions::confirmDelete(WhatsappMessage message)
{
    const QPointer<ChatMessageActions> self(this);
    ConfirmOptions options;
    options.content = QStringLiteral("¿Eliminar este mensaje para todos?");
    options.cancelLabel = QStringLiteral("Cancelar");
    options.confirmLabel = QStringLiteral("Eliminar");
    const std::optional<bool> yes = co_await showConfirmDialog(page_, QStringLiteral("Eliminar mensaje"), options);
    // The answer is optional and only an explicit yes goes on, so an empty one counts as no.
    if (!self || !page_ || yes != true)
        co_return;
    try {
        co_await thread().deleteMessage(message.id);
    } catch (...) {
        if (self && page_)
            showErrorSnack(page_, humanizeError(std::current_exception()));
    }
}

// Runs the same course as confirmDelete(), but hands the notifier the whole message instead of its
// id, and its dialog makes cancel the default.
QCoro::Task<void> ChatMessageActions::confirmDeleteForMe(WhatsappMessage message)
{
    const QPointer<ChatMessageActions> self(this);
    ConfirmOptions options;
    options.content = QStringLiteral("El mensaje desaparece de este chat solo para esta línea.");
    options.cancelLabel = QStringLiteral("Cancelar");
    options.confirmLabel = QStringLiteral("Eliminar");
    options.isDestructive = false;
    options.cancelIsDefault = true;
    const std::optional<bool> yes = co_await showConfirmDialog(page_, QStringLiteral("¿Eliminar para ti?"), options);
    if (!self || !page_ || yes != true)
        co_return;
    try {
        co_await thread().deleteForMe(message);
    } catch (...) {
        if (self && page_)
            showErrorSnack(page_, humanizeError(std::current_exception()));
    }
}

void ChatMessageActions::showEditHistory(const WhatsappMessage& message)
{
    if (!page_)
        return;
    auto* dialog = new EditHistoryDialog(page_, message);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace qm
