#pragma once

// The actions of one message of a chat thread, opened by a long press or a
// right click on its bubble: the sheet with the reactions, reply, copy, edit,
// the edit history and the two deletions (as the message and the line allow),
// their confirmations and their requests. Reply and edit are the composer's:
// they are handed on by signal, and a read-only thread does not offer them.

#include "core/models/whatsapp_message.h"
#include "features/whatsapp/state/thread_key.h"
#include "features/whatsapp/widgets/chat_sheets.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace qm {

class MessagesNotifier;

class ChatMessageActions : public QObject {
    Q_OBJECT
public:
    // `page` shows the sheet, the dialogs and the snack bars, and must be
    // inside a ProviderScope; the actions live as long as it.
    ChatMessageActions(QWidget* page, ThreadKey key, bool readOnly);

    void setThreadKey(const ThreadKey& key) { key_ = key; }
    const ThreadKey& threadKey() const { return key_; }

    // Opens the sheet; nothing for a deleted message or one without an id.
    void show(const WhatsappMessage& message);
    void act(const WhatsappMessage& message, MessageAction action);
    // A refusal shows the reason with "Reintentar"; the thread undoes it.
    QCoro::Task<void> react(WhatsappMessage message, QString emoji);
    QCoro::Task<void> confirmDelete(WhatsappMessage message);
    QCoro::Task<void> confirmDeleteForMe(WhatsappMessage message);
    void copyText(const WhatsappMessage& message);
    void showEditHistory(const WhatsappMessage& message);

signals:
    void replyChosen(const qm::WhatsappMessage& message);
    void editChosen(const qm::WhatsappMessage& message);

private:
    MessagesNotifier& thread();

    QPointer<QWidget> page_;
    ThreadKey key_;
    bool readOnly_;
};

} // namespace qm
