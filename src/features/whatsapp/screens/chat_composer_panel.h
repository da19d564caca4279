#pragma once

// What sits under a chat thread that can be written to: the composer with
// its reply and edit banner, and everything the user sends from it: texts
// (with their pending bubbles), edits, and files and pictures (picked,
// dropped onto the thread or pasted).

#include "core/models/whatsapp_message.h"
#include "features/whatsapp/state/clipboard_image.h"
#include "features/whatsapp/state/thread_key.h"
#include "features/whatsapp/widgets/chat_sheets.h"
#include "framework/state/consumer_widget.h"

#include <QList>
#include <QPointer>
#include <QUrl>

class QMimeData;

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {

class ChatComposerBar;
class ComposerBanner;
class MessagesNotifier;
class PasteImageScope;

class ChatComposerPanel : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit ChatComposerPanel(ThreadKey key, QWidget* parent = nullptr);
    ~ChatComposerPanel() override;

    const ThreadKey& threadKey() const { return key_; }
    // Another conversation (the selected line changed): the targets go.
    void setThreadKey(const ThreadKey& key);
    // The chat's name, for replies to received messages without a push name.
    void setChatDisplayName(const QString& name) { chatName_ = name; refresh(); }

    // Reply and edit modes; at most one is set.
    void startReply(const WhatsappMessage& message);
    void startEdit(const WhatsappMessage& message);
    void cancelReply();
    void cancelEdit();
    const std::optional<WhatsappMessage>& replyTo() const { return replyTo_; }
    const std::optional<WhatsappMessage>& editing() const { return editing_; }
    bool sendingAttachment() const { return sendingAttachment_; }

    // The send button, Enter: the composer's text as a new message, as a
    // reply, or as the edit of the message being edited.
    QCoro::Task<void> send();
    // Sends a text with its pending bubble; a refusal shows "No se envió: …"
    // and leaves the bubble failed (never throws).
    QCoro::Task<void> sendText(QString text, std::optional<QString> quotedMessageId);

    // Control+V: true when the clipboard held a picture, whose confirmation
    // then runs on its own.
    QCoro::Task<bool> pasteImage();
    // Confirms and sends a picture; passes a failure on.
    QCoro::Task<void> confirmAndSendImage(ClipboardImage image);
    // Confirms and sends any file; a failure shows "No se pudo enviar el
    // archivo: …" (never throws).
    QCoro::Task<void> confirmAndSendFile(QString path, QString name, std::optional<qint64> size);
    void showAttachOptions();
    QCoro::Task<void> pickAndSendFile();
    QCoro::Task<void> pickAndSendImage(AttachSource source);
    // Files or a picture dropped onto the thread: each confirmed and sent in turn.
    QCoro::Task<void> sendDropped(QList<QUrl> urls, std::optional<ClipboardImage> image);
    // Makes `target` (the thread's view) take dropped files and pictures.
    void acceptDropsOn(QWidget* target);
    // What a drop onto the thread does: whether the data can be taken, and
    // taking it (false when there was nothing to send).
    bool canTakeDrop(const QMimeData* mime) const;
    bool takeDrop(const QMimeData* mime);

    ChatComposerBar* composer() const { return composer_; }
    ComposerBanner* banner() const { return banner_; }
    PasteImageScope* pasteScope() const { return paste_; }

protected:
    void rebuild() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MessagesNotifier& thread();
    void refresh();
    void setSendingAttachment(bool on);
    void focusComposer();
    // Clears what the composer held when the caption was taken from it, and
    // keeps what was typed after that.
    void clearCaptionText(const QString& takenFrom);
    // The confirmation and the upload of one attachment: false when it was
    // cancelled; a failure is passed on. The sending flag is cleared on every
    // way out.
    QCoro::Task<bool> confirmAndSend(QString path, QString name, bool isImage, std::optional<qint64> size,
                                     QString sentText);

    ThreadKey key_;
    QString chatName_;
    std::optional<WhatsappMessage> replyTo_;
    std::optional<WhatsappMessage> editing_;
    bool sendingAttachment_ = false;
    ChatComposerBar* composer_;
    ComposerBanner* banner_;
    PasteImageScope* paste_;
    QList<QPointer<QWidget>> dropTargets_;
};

} // namespace qm
