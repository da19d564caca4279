/*
 * Runs the composer under a chat thread: it turns typed text, picked files, drops and pastes into
 * sends, and keeps the reply and edit modes. The mode changes end in refresh(), which brings the
 * banner and the bar in line with them. Attachments, wherever they come from, meet in
 * confirmAndSend(), which asks for confirmation, uploads and then tidies the composer. The sending
 * flag set there blocks further drops, pastes and the attach sheet meanwhile. Since dialogs,
 * pickers and uploads suspend, the coroutines hold a QPointer to the panel and test it before they
 * touch members again.
 */
#include "features/whatsapp/screens/chat_composer_panel.h"

#include "features/whatsapp/screens/chat_thread_composer.h"

#include "core/humanize_error.h"
#include "features/whatsapp/state/message_actions.h"
#include "features/whatsapp/state/messages_provider.h"
#include "features/whatsapp/widgets/attachment_sheet.h"
#include "features/whatsapp/widgets/chat_composer.h"
#include "features/whatsapp/widgets/paste_image_scope.h"
#include "framework/channels/method_channel.h"
#include "framework/channels/platform_exception.h"
#include "shared/dialog_wait.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/snack_bar.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

const QString kFileSelection = QStringLiteral("quelmar/file_selection");
const QString kUrlLauncher = QStringLiteral("quelmar/url_launcher");

// The picker's answer: the chosen file, or none when nothing was chosen.
struct PickedFile {
    QString path, name;
    std::optional<qint64> size;
};

// Only the first file counts, and one without a path is taken as nothing chosen. A missing name is
// filled from the path: /tmp/a.pdf gives a.pdf.
std::optional<PickedFile> pickedFileOf(const QVariant& answer)
{
    const QVariantList files = answer.toList();
    if (files.isEmpty())
        return std::nullopt;
    const QVariantMap file = files.first().toMap();
    const QString path = file.value(QStringLiteral("path")).toString();
    if (path.isEmpty())
        return std::nullopt;
    QString name = file.value(QStringLiteral("name")).toString();
    if (name.isEmpty())
        name = QFileInfo(path).fileName();
    // Stays empty when the answer has no size, so an unknown size differs from a file of 0 bytes.
    std::optional<qint64> size;
    if (file.contains(QStringLiteral("size")))
        size = qint64(file.value(QStringLiteral("size")).toDouble());
    return PickedFile{path, name, size};
}

// The refused-access snack bar. Its "Ajustes" action opens the app's page of
// the system settings; it is offered only where the link launcher can open
// that address (a desktop without such a page gets the message alone rather
// than a button that does nothing).
QCoro::Task<void> showAccessRefused(QPointer<QWidget> page, QString text)
{
    const channels::MethodChannel launcher(kUrlLauncher);
    const QVariantMap args{{QStringLiteral("url"), QStringLiteral("app-settings:")}};
    bool canOpen = false;
    try {
        canOpen = (co_await launcher.invokeMethod(QStringLiteral("canLaunch"), args)).toBool();
    } catch (...) {
        // A launcher that fails to answer counts as unable to open the page; the message is still
        // shown, without the action.
        canOpen = false;
    }
    // The page may have been closed while the launcher answered.
    if (!page)
        co_return;
    SnackBar* bar = SnackBar::show(page, text, SnackKind::error);
    // The action holds its own copy of `args`, because this coroutine has ended by the time the
    // user clicks.
    if (canOpen)
        bar->setAction(QStringLiteral("Ajustes"), [args] {
            channels::MethodChannel(kUrlLauncher).invokeMethod(QStringLiteral("launch"), args);
        });
}

// The snack bar for a picker the system refused or could not open.
void permissionDenied(QWidget* page, const channels::PlatformException& failure, const QString& what)
{
    if (!page)
        return;
    const QString code = failure.code();
    // Matched by parts of the code, so one like camera_access_denied takes this way. Any other
    // failure shows its message, or its code when the message is empty.
    if (code.contains(QLatin1String("denied")) || code.contains(QLatin1String("access"))) {
        showAccessRefused(page, QStringLiteral("Quelmar no tiene permiso para usar ") + what + QLatin1Char('.'));
        return;
    }
    const QString detail = failure.message().isEmpty() ? code : failure.message();
    showErrorSnack(page, QStringLiteral("No se pudo abrir ") + what + QStringLiteral(": ") + detail);
}

QString imageFailure(std::exception_ptr error)
{
    return QStringLiteral("No se pudo enviar la imagen: ") + humanizeError(error);
}

} // namespace

ChatComposerPanel::ChatComposerPanel(ThreadKey key, QWidget* parent)
    : state::ConsumerWidget(parent), key_(std::move(key))
{
    setObjectName(QStringLiteral("chat-composer-panel"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    banner_ = new ComposerBanner(this);
    banner_->hide();
    composer_ = new ChatComposerBar(this);
    v->addWidget(banner_);
    v->addWidget(composer_);
    // The callback is a plain function, not a coroutine: it hands on the task of pasteImage(), or
    // a task that gives false once the panel is gone.
    paste_ = new PasteImageScope(composer_->field(), [self = QPointer<ChatComposerPanel>(this)]() -> QCoro::Task<bool> {
        if (!self)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return self->pasteImage();
    });
    connect(composer_, &ChatComposerBar::sendRequested, this, [this] { send(); });
    connect(composer_, &ChatComposerBar::attachRequested, this, &ChatComposerPanel::showAttachOptions);
    connect(banner_, &ComposerBanner::closeRequested, this, [this] {
        if (editing_)
            cancelEdit();
        else
            cancelReply();
    });
    // Escape in the field is caught in eventFilter().
    composer_->field()->installEventFilter(this);
    // Focus given to the panel goes on to the text field.
    setFocusProxy(composer_->field());
}

ChatComposerPanel::~ChatComposerPanel() = default;

MessagesNotifier& ChatComposerPanel::thread()
{
    // Looked up by the current key_ at each call, so it follows setThreadKey().
    return notifier(messagesProvider(key_));
}

void ChatComposerPanel::setThreadKey(const ThreadKey& key)
{
    // Setting the same key again must not throw away a reply or an edit in progress.
    if (key == key_)
        return;
    key_ = key;
    replyTo_.reset();
    // In edit mode the field holds the edited message's text, which belongs to the old thread. A
    // plain draft is left in the field.
    if (editing_) {
        editing_.reset();
        composer_->field()->clear();
    }
    refresh();
}

// Called after each change of replyTo_, editing_ or the chat name; without it the banner would go
// on showing the former target.
void ChatComposerPanel::refresh()
{
    composer_->setEditing(editing_.has_value());
    if (editing_)
        banner_->showEditing(*editing_);
    else if (replyTo_)
        banner_->showReplying(*replyTo_, chatName_);
    banner_->setVisible(editing_ || replyTo_);
}

void ChatComposerPanel::focusComposer()
{
    composer_->field()->setFocus(Qt::OtherFocusReason);
}

void ChatComposerPanel::startReply(const WhatsappMessage& message)
{
    replyTo_ = message;
    // The text of an abandoned edit must not go out as the reply; a draft typed without an edit
    // stays and becomes the reply's text.
    if (editing_) {
        editing_.reset();
        composer_->field()->clear();
    }
    refresh();
    focusComposer();
}

void ChatComposerPanel::startEdit(const WhatsappMessage& message)
{
    composer_->field()->setTextAtEnd(messageText(message));
    editing_ = message;
    replyTo_.reset();
    refresh();
    focusComposer();
}

void ChatComposerPanel::cancelReply()
{
    replyTo_.reset();
    refresh();
}

void ChatComposerPanel::cancelEdit()
{
    // The field holds the edited message's text here, so it goes with the mode; cancelReply()
    // leaves what was typed.
    composer_->field()->clear();
    editing_.reset();
    refresh();
}

bool ChatComposerPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is taken only while a reply or an edit is on; otherwise it goes the usual way.
    if (watched == composer_->field() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && (editing_ || replyTo_)) {
        if (editing_)
            cancelEdit();
        else
            cancelReply();
        return true;
    }
    for (const QPointer<QWidget>& target : dropTargets_) {
        if (watched != target)
            continue;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Both the enter and the move event derive from QDropEvent, so one cast serves them.
            auto* drag = static_cast<QDropEvent*>(event);
            if (canTakeDrop(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        // The drop is consumed even when nothing in it could be sent, so the target doesn't handle
        // it a second time.
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (takeDrop(drop->mimeData()))
                drop->acceptProposedAction();
            return true;
        }
    }
    return state::ConsumerWidget::eventFilter(watched, event);
}

bool ChatComposerPanel::canTakeDrop(const QMimeData* mime) const
{
    // A rough test for the hovering phase, where any address will do. A dragged web link passes
    // here, and takeDrop() then returns false unless the data also holds a picture.
    return !sendingAttachment_ && mime && (mime->hasUrls() || mime->hasImage());
}

bool ChatComposerPanel::takeDrop(const QMimeData* mime)
{
    if (!canTakeDrop(mime))
        return false;
    QList<QUrl> files;
    // Folders and web addresses are left out.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            files << url;
    // Picture data counts only when no file is left, so a picture file that also carries its image
    // is sent once, as a file.
    std::optional<ClipboardImage> image;
    if (files.isEmpty())
        image = imageFromMime(*mime);
    if (files.isEmpty() && !image)
        return false;
    // Not awaited: the drop event returns at once while the confirmations run on, with copies of
    // the files and the picture.
    sendDropped(files, image);
    return true;
}

void ChatComposerPanel::acceptDropsOn(QWidget* target)
{
    if (!target)
        return;
    target->setAcceptDrops(true);
    target->installEventFilter(this);
    // Held as a QPointer, so a target destroyed before the panel turns null in the list and
    // matches no event.
    dropTargets_ << target;
}

// ---------------------------------------------------------------- text

QCoro::Task<void> ChatComposerPanel::send()
{
    const QPointer<ChatComposerPanel> self(this);
    // Trimmed, so a text of spaces alone sends nothing.
    const QString text = composer_->text().trimmed();
    focusComposer();
    if (text.isEmpty())
        co_return;
    if (editing_) {
        // A copy, because editing_ may be reset or point to another message before the request
        // returns.
        const WhatsappMessage target = *editing_;
        // An edit that changes nothing but outer spaces ends the mode without a request.
        if (text == messageText(target).trimmed()) {
            cancelEdit();
            co_return;
        }
        try {
            co_await thread().editMessage(target.id, text);
        } catch (...) {
            // The edit mode and the text stay after a failure, so the user can send again.
            if (self)
                showErrorSnack(this, humanizeError(std::current_exception()));
            co_return;
        }
        // If another edit was started meanwhile, its mode and text are left alone.
        if (self && editing_ && editing_->id == target.id)
            cancelEdit();
        co_return;
    }
    // The quoted id is taken before cancelReply() resets replyTo_. The field is cleared before the
    // send is awaited, so the next message can be typed at once.
    std::optional<QString> quoted;
    if (replyTo_)
        quoted = replyTo_->id;
    composer_->field()->clear();
    if (replyTo_)
        cancelReply();
    co_await sendText(text, quoted);
}

QCoro::Task<void> ChatComposerPanel::sendText(QString text, std::optional<QString> quotedMessageId)
{
    // Copied at the start, so the text goes with the thread it was written in even if the panel
    // switches later.
    const ThreadKey key = key_;
    co_await sendThreadText(this, key, text, quotedMessageId);
}

// ---------------------------------------------------------------- attachments

void ChatComposerPanel::setSendingAttachment(bool on)
{
    sendingAttachment_ = on;
    composer_->setSendingAttachment(on);
}

// Compares the field with the text the caption was taken from. If that was "Hola" and the field
// now reads "Hola y luego", "y luego" stays; a field that no longer begins with "Hola" is left as
// it is.
void ChatComposerPanel::clearCaptionText(const QString& takenFrom)
{
    if (takenFrom.trimmed().isEmpty())
        return;
    const QString now = composer_->text();
    if (now == takenFrom)
        composer_->field()->clear();
    else if (now.startsWith(takenFrom))
        composer_->field()->setTextAtEnd(now.mid(takenFrom.size()).trimmed());
}

QCoro::Task<bool> ChatComposerPanel::pasteImage()
{
    // An edit can't take a picture, and one attachment goes up at a time.
    if (editing_ || sendingAttachment_)
        co_return false;
    std::optional<ClipboardImage> image = readClipboardImage();
    if (!image)
        co_return false;
    // Not awaited: the key handler gets its true at once, while the confirmation runs on and
    // reports its own failure.
    ui::snackOnFailure(confirmAndSendImage(*image), this, &imageFailure);
    co_return true;
}

QCoro::Task<bool> ChatComposerPanel::confirmAndSend(QString path, QString name, bool isImage, std::optional<qint64> size,
                                                   QString sentText)
{
    const QPointer<ChatComposerPanel> self(this);
    // Remembered before the dialog opens, since the user may type on during the upload;
    // clearCaptionText() needs the old text to tell the two apart.
    const QString composed = composer_->text();
    std::optional<QString> caption = co_await confirmAttachment(this, path, name, isImage, size, composed, replyTo_);
    if (!self)
        co_return false;
    // No caption object means cancelled, whereas an empty caption means send without one and is
    // turned into none below.
    if (!caption) {
        setSendingAttachment(false);
        co_return false;
    }
    setSendingAttachment(true);
    // A copy of the reply that goes with this file, to be compared with replyTo_ after the upload.
    const std::optional<WhatsappMessage> reply = replyTo_;
    std::optional<QString> quoted;
    if (reply)
        quoted = reply->id;
    if (caption->isEmpty())
        caption.reset();
    try {
        co_await thread().sendMedia(path, caption, quoted);
    } catch (...) {
        // The flag is released before the failure goes on to the caller, or the composer would
        // refuse attachments from then on.
        if (self)
            setSendingAttachment(false);
        throw;
    }
    // The upload is done, so this counts as sent although there is no panel left to tidy.
    if (!self)
        co_return true;
    clearCaptionText(composed);
    // A reply chosen while the file went up stays for the next message.
    if (reply && replyTo_ && replyTo_->id == reply->id)
        cancelReply();
    SnackBar::show(this, sentText);
    setSendingAttachment(false);
    co_return true;
}

QCoro::Task<void> ChatComposerPanel::confirmAndSendImage(ClipboardImage image)
{
    // `image` keeps a pasted picture's folder until the send is over.
    co_await confirmAndSend(image.path, image.name, true, std::nullopt, QStringLiteral("Imagen enviada"));
}

// Failures end here in a snack bar, unlike in confirmAndSendImage(), so sendDropped() can go on to
// its next file after one has failed.
QCoro::Task<void> ChatComposerPanel::confirmAndSendFile(QString path, QString name, std::optional<qint64> size)
{
    const QPointer<ChatComposerPanel> self(this);
    try {
        co_await confirmAndSend(path, name, isPreviewableImage(name), size, QStringLiteral("Archivo enviado"));
    } catch (...) {
        if (self)
            showErrorSnack(this, QStringLiteral("No se pudo enviar el archivo: ") + humanizeError(std::current_exception()));
    }
}

void ChatComposerPanel::showAttachOptions()
{
    if (sendingAttachment_)
        return;
    auto* content = new AttachOptionsSheet;
    auto* sheet = new ui::BottomSheet(this, content, 0.6);
    const QPointer<ChatComposerPanel> self(this);
    // The sheet is closed first, then the picker for the chosen source starts. Both are held as
    // QPointers, as either may be gone when the signal comes.
    connect(content, &AttachOptionsSheet::chosen, this, [self, sheet = QPointer<ui::BottomSheet>(sheet)](AttachSource source) {
        if (sheet)
            sheet->finish(false);
        if (!self)
            return;
        if (source == AttachSource::document)
            self->pickAndSendFile();
        else
            self->pickAndSendImage(source);
    });
    content->setFocus();
}

QCoro::Task<void> ChatComposerPanel::pickAndSendFile()
{
    const QPointer<ChatComposerPanel> self(this);
    std::optional<PickedFile> picked;
    try {
        const QVariantMap args{{QStringLiteral("allowMultiple"), false},
                               {QStringLiteral("title"), QStringLiteral("Adjuntar un documento")}};
        const QVariant answer = co_await channels::MethodChannel(kFileSelection).invokeMethod(QStringLiteral("pickFiles"), args);
        picked = pickedFileOf(answer);
    } catch (...) {
        if (self)
            showErrorSnack(this, QStringLiteral("No se pudo enviar el archivo: ") + humanizeError(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    if (!picked) {
        setSendingAttachment(false);
        co_return;
    }
    co_await confirmAndSendFile(picked->path, picked->name, picked->size);
}

QCoro::Task<void> ChatComposerPanel::pickAndSendImage(AttachSource source)
{
    const QPointer<ChatComposerPanel> self(this);
    const bool camera = source == AttachSource::camera;
    const QString what = camera ? QStringLiteral("la cámara") : QStringLiteral("tus fotos");
    QString path;
    try {
        QVariantMap args{{QStringLiteral("source"), camera ? QStringLiteral("camera") : QStringLiteral("gallery")},
                         {QStringLiteral("imageQuality"), 70}};
        const QVariant answer = co_await channels::MethodChannel(kFileSelection).invokeMethod(QStringLiteral("pickImage"), args);
        path = answer.toString();
    } catch (const channels::PlatformException& failure) {
        if (self)
            permissionDenied(this, failure, what);
        co_return;
    } catch (...) {
        if (self)
            showErrorSnack(this, imageFailure(std::current_exception()));
        co_return;
    }
    // An empty path means that nothing was chosen, which ends without a message.
    if (!self || path.isEmpty())
        co_return;
    // A picked picture has no temporary folder to keep alive, hence the null.
    co_await ui::snackOnFailure(confirmAndSendImage(ClipboardImage{QFileInfo(path).fileName(), path, nullptr}), this,
                                &imageFailure);
}

QCoro::Task<void> ChatComposerPanel::sendDropped(QList<QUrl> urls, std::optional<ClipboardImage> image)
{
    const QPointer<ChatComposerPanel> self(this);
    if (image) {
        co_await ui::snackOnFailure(confirmAndSendImage(*image), this, &imageFailure);
        co_return;
    }
    // Each file is awaited before the next, so there is one confirmation at a time. The rest are
    // dropped when the panel is gone or another attachment is going up.
    for (const QUrl& url : urls) {
        if (!self || sendingAttachment_)
            co_return;
        const QFileInfo info(url.toLocalFile());
        co_await confirmAndSendFile(info.absoluteFilePath(), info.fileName(), info.size());
    }
}

} // namespace qm
