/*
 * Shows a rich-text editor over the card page and writes its HTML back as the card's description.
 * open() places one editor on the page, and its buttons start coroutines for saving, inserting a
 * picture or appending a voice note. Saves and voice notes both go through write(), which calls
 * the card's notifier and reports a failure. The flags saving_ and uploading_ hold off overlapping
 * work, and refresh() turns them into button states. The editor can be destroyed while a coroutine
 * waits, so each one tests a QPointer to it before touching members again.
 */
#include "features/cards/screens/description_editor.h"

#include "core/api_providers.h"
#include "features/boards/screens/audio_note_recorder_sheet.h"
#include "features/cards/screens/card_detail_screen.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/widgets/card_sections.h"
#include "features/cards/widgets/editor_images.h"
#include "features/cards/widgets/section_actions.h"
#include "framework/richtext/rich_text_editor.h"
#include "framework/richtext/rich_text_editor_controller.h"
#include "framework/state/container.h"
#include "shared/audio/inline_audio_model.h"
#include "shared/media/camera_presence.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

VoiceNoteRecorder& recorder()
{
    // Created on first use, so it is ready whatever the order of static initialisation. An empty
    // function means that the recorder sheet is used.
    static VoiceNoteRecorder current;
    return current;
}

QCoro::Task<std::optional<boards::AudioNoteResult>> record(QWidget* context, ApiClient* api)
{
    if (recorder())
        return recorder()(context, api);
    return boards::showAudioNoteRecorderSheet(context, api);
}

void openFromCard(const CardSectionContext& context)
{
    DescriptionEditor::open(sectionScope(context), context.card->description.value_or(QString()));
}

// Constructed at program start, which ties the description block's action to openFromCard without
// a call from elsewhere.
const CardSectionActionRegistration registration{CardBlock::description, &openFromCard};

} // namespace

void setVoiceNoteRecorder(VoiceNoteRecorder next)
{
    recorder() = std::move(next);
}

DescriptionEditor::DescriptionEditor(CardEditorScope scope, const QString& html, QWidget* parent)
    : QWidget(parent), scope_(std::move(scope)), controller_(new richtext::RichTextEditorController(html, this))
{
    // Without a filled background the card page underneath would show through.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("Edit Description"), [this] { close(); }, this);
    layout->addWidget(frame_);

    gallery_ = editorIconButton(ui::Icon::photoLibrary, QStringLiteral("Pick from gallery"), frame_);
    camera_ = editorIconButton(ui::Icon::camera, QStringLiteral("Take photo"), frame_);
    camera_->setVisible(cameraPresent());  // offered only where there is a camera
    voice_ = editorIconButton(ui::Icon::mic, QStringLiteral("Record voice note"), frame_);
    progress_ = new ui::ProgressCircle(18, 2, t().colors.primary, frame_);
    save_ = new ui::PushButton(QStringLiteral("Save"), theme::ButtonKind::text, frame_);
    // A child of the Save button, outside any layout, so refresh() has to place it by hand.
    saveProgress_ = new ui::ProgressCircle(18, 2, t().colors.primary, save_);
    for (QWidget* w : {static_cast<QWidget*>(gallery_), static_cast<QWidget*>(camera_), static_cast<QWidget*>(voice_),
                       static_cast<QWidget*>(progress_), static_cast<QWidget*>(save_)})
        frame_->addAction(w);
    // The tasks returned in these handlers are dropped on purpose: a QCoro task starts at once and
    // runs on without its handle. No caller sees its result, so failures have to be shown inside.
    connect(gallery_, &QToolButton::clicked, this, [this] { pickImage(int(ImageSource::gallery)); });
    connect(camera_, &QToolButton::clicked, this, [this] { pickImage(int(ImageSource::camera)); });
    connect(voice_, &QToolButton::clicked, this, [this] { recordAudioNote(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });

    richtext::RichTextEditor::Options options;
    options.placeholder = QStringLiteral("Enter description...");
    options.expand = true;
    options.autofocus = true;
    auto* body = new QWidget(frame_);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(theme::spacing::l, theme::spacing::m, theme::spacing::l, theme::spacing::l);
    editor_ = new richtext::RichTextEditor(controller_, options, body);
    bodyLayout->addWidget(editor_);
    frame_->setContent(body);
    frame_->showContent();

    // Needs every button and both progress circles to exist, so it comes last.
    refresh();
}

DescriptionEditor::~DescriptionEditor() = default;

// Returns null when the page is already gone. When an editor is open it is returned with its
// present text, and `html` is not used.
DescriptionEditor* DescriptionEditor::open(CardEditorScope scope, const QString& html)
{
    if (!scope.page)
        return nullptr;
    // Over the whole card page, its app bar included.
    QWidget* host = scope.page;
    // Climbs from the scope's page to the enclosing card screen. If there is none, the editor
    // covers just the page it was given.
    for (QWidget* w = scope.page; w; w = w->parentWidget())
        if (qobject_cast<CardDetailScreen*>(w)) {
            host = w;
            break;
        }
    // One editor at a time: a second "Edit" brings back the one already open.
    for (auto* open : host->findChildren<DescriptionEditor*>(QString(), Qt::FindDirectChildrenOnly)) {
        // close() hides the editor and leaves its deletion to the event loop, so a closing one can
        // still be among the children. isHidden() is true just for such an explicit hide, not for
        // an editor whose parent is not shown.
        if (open->isHidden())
            continue; // closing
        open->raise();
        open->editor()->textEdit()->setFocus();
        return open;
    }
    auto* editor = new DescriptionEditor(std::move(scope), html, host);
    // No layout holds the editor, so it watches the host to follow its size. Qt drops the filter
    // when the editor is destroyed.
    host->installEventFilter(editor);
    editor->setGeometry(host->rect());
    editor->show();
    editor->raise();
    editor->editor()->textEdit()->setFocus();
    return editor;
}

bool DescriptionEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The resize is passed on, not consumed, because the host still needs it.
    return QWidget::eventFilter(watched, event);
}

void DescriptionEditor::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the page, as its back arrow does; Ctrl+S saves.
    if (event->key() == Qt::Key_Escape) {
        // Returning without the base call leaves the event accepted, so Escape does not travel on
        // to the card page below.
        close();
        return;
    }
    if (event->matches(QKeySequence::Save)) {
        // The shortcut obeys the same condition as the button. While Save is disabled the key is
        // swallowed and nothing is written.
        if (save_->isEnabled())
            save();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Hides QWidget::close(), which is not virtual: a call through a QWidget pointer runs Qt's version
// instead. Unsaved text is dropped without a question.
void DescriptionEditor::close()
{
    hide();
    // Deletion waits for the event loop, since close() is called from the editor's own handlers
    // and coroutines, which must still be able to return.
    deleteLater();
}

// Has to run after each change of saving_ or uploading_, as nothing else updates the buttons.
void DescriptionEditor::refresh()
{
    gallery_->setEnabled(!uploading_);
    camera_->setEnabled(!uploading_);
    voice_->setEnabled(!uploading_ && !saving_);
    progress_->setVisible(uploading_);
    // Saving while a picture uploads would leave the picture out: Save waits for it.
    save_->setEnabled(!saving_ && !uploading_);
    save_->setText(saving_ ? QString() : QStringLiteral("Save"));
    saveProgress_->setVisible(saving_);
    // Centres the circle on the button: with a button of 64 by 36 and a circle of 18 by 18 it goes
    // to (23, 9).
    saveProgress_->move((save_->width() - saveProgress_->width()) / 2, (save_->height() - saveProgress_->height()) / 2);
}

QCoro::Task<bool> DescriptionEditor::write(QString html)
{
    QPointer<DescriptionEditor> self(this);
    // A copy, because scope_ goes away with the editor while the request may still be running.
    const CardEditorScope scope = scope_;
    if (!scope.container || !scope.containerAlive)
        co_return false;
    CardUpdate update;
    update.description = html;
    std::exception_ptr failure;
    try {
        co_await scope.container->notifier(cardDetailProvider(scope.cardId)).updateCard(update);
    } catch (...) {
        // The exception is kept and shown after the handler. If the editor has gone by then there
        // is no message, but the result is still false.
        failure = std::current_exception();
    }
    if (failure && self)
        showErrorSnack(self, fullFailureText(failure));
    co_return !failure;
}

QCoro::Task<void> DescriptionEditor::save()
{
    if (saving_ || uploading_)
        co_return;
    QPointer<DescriptionEditor> self(this);
    // Copied before the wait, since scope_ may not be read once the editor is gone.
    const QPointer<QWidget> page = scope_.page;
    saving_ = true;
    refresh();
    const bool saved = co_await write(controller_->toHtml());
    if (!self)
        co_return;
    saving_ = false;
    refresh();
    if (saved) {
        // Shown on the page where possible, because the editor closes right after. A failed save
        // skips this and leaves the editor open with its text.
        SnackBar::show(page ? page.data() : static_cast<QWidget*>(this), QStringLiteral("Description updated"));
        close();
    }
}

QCoro::Task<void> DescriptionEditor::pickImage(int source)
{
    if (uploading_ || !scope_.container || !scope_.containerAlive)
        co_return;
    QPointer<DescriptionEditor> self(this);
    ApiClient* api = scope_.container->read(apiClientProvider);
    const QPointer<QWidget> host = this;
    const QPointer<richtext::RichTextEditorController> editor = controller_;
    // insertPickedImage() gets this to report the start and end of an upload. It may be called
    // after the editor has closed, hence the test of `self`.
    const std::function<void(bool)> uploading = [self](bool on) {
        if (!self)
            return;
        self->uploading_ = on;
        self->refresh();
    };
    const ImageSource from = ImageSource(source);
    co_await insertPickedImage(host, api, editor, from, uploading);
}

QCoro::Task<void> DescriptionEditor::recordAudioNote()
{
    if (saving_ || uploading_ || !scope_.container || !scope_.containerAlive)
        co_return;
    QPointer<DescriptionEditor> self(this);
    const QPointer<QWidget> page = scope_.page;
    ApiClient* api = scope_.container->read(apiClientProvider);
    const std::optional<boards::AudioNoteResult> result = co_await record(this, api);
    // No result means that nothing was recorded: the editor stays as it was and no request is
    // sent.
    if (!result || !self)
        co_return;
    saving_ = true;
    refresh();
    // The recording goes after what the editor holds, saved together at once.
    const QString element = audio::audioElement(result->url);
    // The element replaces the content only if the editor is empty and its delta is at most 1
    // long. Otherwise it is appended: "<p>Hi</p>" becomes "<p>Hi</p>" followed by the audio
    // element.
    const QString html = controller_->isEmpty() && controller_->delta().length() <= 1 ? element
                                                                                      : controller_->toHtml() + element;
    const bool saved = co_await write(html);
    if (!self)
        co_return;
    saving_ = false;
    refresh();
    if (saved) {
        showSuccessSnack(page ? page.data() : static_cast<QWidget*>(this), QStringLiteral("Voice note added"));
        close();
    }
}

} // namespace qm::cards
