/*
 * Shows a card's comments as bubbles and gives editors a composer below them. CommentsSection is
 * the view and may be replaced at any refresh, so what must survive that (text, draft, reply
 * choice, sending and uploading flags) lives in CommentsState, a child of the page that a new
 * section finds by name. Clicks go from the section to the state, which calls the card's notifier
 * and emits flagsChanged; refresh() then sets the controls from the flags. New card values arrive
 * through updateSection(), which keeps the bubbles of unchanged comments. Coroutines copy what
 * they need before waiting and check their object afterwards.
 */
#include "features/cards/widgets/comments_section.h"

#include "core/api_providers.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/state/card_page_rules.h"
#include "features/cards/widgets/card_html_view.h"
#include "features/cards/widgets/card_sections.h"
#include "features/cards/widgets/editor_images.h"
#include "features/cards/widgets/section_actions.h"
#include "framework/richtext/rich_text_document.h"
#include "framework/richtext/rich_text_editor.h"
#include "framework/richtext/rich_text_editor_controller.h"
#include "framework/state/container.h"
#include "shared/comment_draft.h"
#include "shared/media/camera_presence.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

QWidget* buildSection(const CardSectionContext& context)
{
    // Without facts the viewer counts as a non-editor and gets the comments without composer or
    // menus.
    return new CommentsSection(sectionScope(context), context.card, context.facts && context.facts->editor);
}

const CardSectionRegistration registration{CardBlock::comments, &buildSection};

// Bubbles a section builds before its first frame (what a page shows of it).
constexpr int kBubblesAtOnce = 6;

CardDetailNotifier* notifierOf(const CardEditorScope& scope)
{
    // The container is reached through a plain pointer, so containerAlive must be checked before
    // it is used. Callers take null as a sign to stop without doing anything.
    if (!scope.container || !scope.containerAlive)
        return nullptr;
    return &scope.container->notifier(cardDetailProvider(scope.cardId));
}

QWidget* hostOf(const CardEditorScope& scope, QWidget* fallback)
{
    return scope.page ? scope.page.data() : fallback;
}

} // namespace

// Takes the first name that is present and not empty: the author, then the reporter, then a fixed
// word. An empty author name therefore does not hide the reporter's.
QString commentAuthor(const Comment& comment)
{
    if (comment.authorName && !comment.authorName->isEmpty())
        return *comment.authorName;
    if (comment.reporterName && !comment.reporterName->isEmpty())
        return *comment.reporterName;
    return QStringLiteral("Reportante");
}

bool commentEdited(const Comment& comment)
{
    // Allows one second between the two times, so a comment whose times differ slightly from its
    // creation does not count as edited. Created at 10:00:00.000, an update at 10:00:01.000 is not
    // an edit, one at 10:00:01.001 is. If either time is missing the answer is no.
    return comment.createdAt && comment.updatedAt && *comment.updatedAt > comment.createdAt->addMSecs(1000);
}

// ---- CommentsState ----

CommentsState* CommentsState::of(QWidget* page, const CardEditorScope& scope)
{
    // The card id is part of the name, so two cards shown under one page keep separate texts and
    // drafts.
    const QString name = QStringLiteral("comments-state-") + scope.cardId;
    if (auto* existing = page->findChild<CommentsState*>(name, Qt::FindDirectChildrenOnly))
        return existing;
    auto* state = new CommentsState(page, scope);
    state->setObjectName(name);
    // Runs only for a new state: a section built again meets the existing one and its text is not
    // overwritten by the stored draft. No section is connected yet, so the section's own first
    // refresh() is what shows the restored flag.
    state->restoreDraft();
    return state;
}

CommentsState::CommentsState(QWidget* page, CardEditorScope scope)
    : QObject(page), scope_(std::move(scope)), controller_(new richtext::RichTextEditorController(QString(), this))
{
    // Each change restarts this timer, so the draft is stored once typing has paused for the whole
    // interval and not at every key.
    draftTimer_.setSingleShot(true);
    draftTimer_.setInterval(kCommentDraftDelayMs);
    connect(&draftTimer_, &QTimer::timeout, this, &CommentsState::storeDraft);
    connect(controller_, &richtext::RichTextEditorController::changed, this, &CommentsState::onEditorChanged);
}

CommentsState::~CommentsState()
{
    draftTimer_.stop();
    // The controller is a child, destroyed only after this body has run. Cutting the connection
    // keeps a late change from reaching an object that is already partly gone.
    disconnect(controller_, nullptr, this, nullptr);
    // Leaving the card keeps what was typed, unless it is being sent.
    if (!sending_)
        storeDraft();
}

void CommentsState::restoreDraft()
{
    const std::optional<QString> draft = CommentDraft::load(scope_.cardId);
    // A draft goes only into an empty editor; text already there is kept.
    if (!draft || !controller_->isEmpty())
        return;
    // While this is set, onEditorChanged() ignores the change made by setHtml(), so loading a
    // draft does not start the timer that would store it again.
    restoring_ = true;
    controller_->setHtml(*draft);
    restoring_ = false;
    draftRestored_ = true;
    emit flagsChanged();
}

void CommentsState::onEditorChanged()
{
    if (restoring_)
        return;
    draftTimer_.start();
}

// Called by the timer after a pause and by the destructor, which catches typing the timer had not
// stored yet.
void CommentsState::storeDraft()
{
    CommentDraft::save(scope_.cardId, controller_->isEmpty() ? QString() : controller_->toHtml());
}

// The first call fixes the default: on for a card with a ticket, off for one without. After that
// the card is ignored, so a user who turned the reply off on a ticket keeps it off through later
// refreshes. The choice lasts as long as this state.
bool CommentsState::replyToReporter(const Card& card)
{
    if (!replyToReporter_)
        replyToReporter_ = card->extras().ticket.has_value();
    return *replyToReporter_;
}

void CommentsState::setReplyToReporter(bool on)
{
    replyToReporter_ = on;
    emit flagsChanged();
}

// Takes the sent text out of an editor that stayed open for typing during the request. With "Hola"
// sent and "Hola y más" there now, " y más" remains. If the text no longer begins with what was
// sent, nothing is removed, as the sent part cannot be told apart.
void CommentsState::clearSent(const QString& sentText)
{
    QTextDocument* doc = controller_->document();
    const QString now = doc->toPlainText();
    // Plain text is compared, so a change of formatting alone still counts as the same text and
    // the editor is emptied.
    if (now == sentText) {
        controller_->clear();
        return;
    }
    // Typed after the send began: only what was sent goes.
    if (!now.startsWith(sentText))
        return;
    QTextCursor cursor(doc);
    cursor.setPosition(0);
    // A paragraph break is one character in the plain text and one position in the document, so
    // the length of the sent text is also the cursor position where it ends.
    cursor.setPosition(int(sentText.size()), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Drops the empty first paragraph that is left when the new text began on its own line: "Hola"
    // sent and "Hola\nmás" now leaves "\nmás", and deleting one character gives "más". An empty
    // document still counts one character, which is why the count must exceed 1.
    if (cursor.atBlockStart() && cursor.block().previous().isValid() == false && doc->characterCount() > 1
        && cursor.block().text().isEmpty())
        cursor.deleteChar();
}

QCoro::Task<void> CommentsState::send(Card card)
{
    // The button, the shortcut and a section built meanwhile all reach this one state, so sending_
    // stops a second send whichever way it comes.
    if (sending_ || controller_->isEmpty())
        co_return;
    CardDetailNotifier* notifier = notifierOf(scope_);
    if (!notifier)
        co_return;
    // The page, and this state with it, may be gone when the request returns. What is needed
    // afterwards is copied now, and members are used later only through self.
    QPointer<CommentsState> self(this);
    const QPointer<QWidget> host = scope_.page;
    sending_ = true;
    emit flagsChanged();
    const bool reply = replyToReporter(card);
    const QString html = controller_->toHtml();
    // Kept for clearSent(), since the editor can be typed in while the request runs.
    const QString sentText = controller_->document()->toPlainText();
    const QString visibility = reply ? QStringLiteral("public") : QStringLiteral("internal");
    const QString cardId = scope_.cardId;
    // The failure is kept and handled after the catch, so both outcomes end in the same reset of
    // sending_.
    std::exception_ptr failure;
    try {
        co_await notifier->addComment(html, visibility);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        if (self)
            self->draftTimer_.stop();
        // Done with the copied id even if the state no longer exists: a draft stored while typing
        // would otherwise return the next time the card is opened, although it was sent.
        CommentDraft::clear(cardId);
        if (self) {
            self->clearSent(sentText);
            self->draftRestored_ = false;
            if (host)
                SnackBar::show(host, reply ? QStringLiteral("Respuesta enviada al reportante")
                                           : QStringLiteral("Nota interna agregada"));
        }
    } else if (self && host) {
        // The text and its draft are left alone, so the user can send again.
        showErrorSnack(host, fullFailureText(failure));
    }
    if (!self)
        co_return;
    // Needed on both outcomes, or the send button would stay disabled.
    sending_ = false;
    emit flagsChanged();
}

QCoro::Task<void> CommentsState::pickImage(int source)
{
    // One upload at a time. The page is required too, as it hosts the picker and its messages.
    if (uploading_ || !scope_.container || !scope_.containerAlive || !scope_.page)
        co_return;
    QPointer<CommentsState> self(this);
    ApiClient* api = scope_.container->read(apiClientProvider);
    const QPointer<QWidget> host = scope_.page;
    const QPointer<richtext::RichTextEditorController> editor = controller_;
    // Called from inside the insertion, possibly after this state has been destroyed, so it checks
    // self before it sets the flag.
    const std::function<void(bool)> uploading = [self](bool on) {
        if (!self)
            return;
        self->uploading_ = on;
        emit self->flagsChanged();
    };
    // The section's buttons pass the value of an ImageSource as an int; it is turned back here.
    const ImageSource from = ImageSource(source);
    co_await insertPickedImage(host, api, editor, from, uploading);
}

QCoro::Task<void> CommentsState::discardDraft()
{
    // Stopping the timer drops a save that is still pending, and restoring_ keeps the clear()
    // below from starting a new one. Together they leave the draft cleared.
    draftTimer_.stop();
    CommentDraft::clear(scope_.cardId);
    restoring_ = true;
    controller_->clear();
    restoring_ = false;
    draftRestored_ = false;
    emit flagsChanged();
    // Nothing is awaited; the statement makes the method a coroutine, as its return type asks.
    co_return;
}

// ---- CommentEditDialog ----

CommentEditDialog::CommentEditDialog(CardEditorScope scope, QString commentId, const QString& body, QWidget* parent)
    : ui::AppDialog(parent, QStringLiteral("Edit Comment")), scope_(std::move(scope)), commentId_(std::move(commentId)),
      controller_(new richtext::RichTextEditorController(body, this))
{
    richtext::RichTextEditor::Options options;
    options.minHeight = 120;
    options.maxHeight = 320;
    options.autofocus = true;
    auto* content = new QWidget(this);
    content->setFixedWidth(480);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    editor_ = new richtext::RichTextEditor(controller_, options, content);
    layout->addWidget(editor_);
    auto* row = new QHBoxLayout;
    gallery_ = editorIconButton(ui::Icon::photoLibrary, QString(), content);
    camera_ = editorIconButton(ui::Icon::camera, QString(), content);
    camera_->setVisible(cameraPresent());  // offered only where there is a camera
    progress_ = new ui::ProgressCircle(16, 2, t().colors.primary, content);
    row->addWidget(gallery_);
    row->addWidget(camera_);
    row->addWidget(progress_);
    row->addStretch(1);
    layout->addLayout(row);
    contentLayout()->addWidget(content);
    cancel_ = addAction(QStringLiteral("Cancel"), theme::ButtonKind::text);
    save_ = addAction(QStringLiteral("Save"), theme::ButtonKind::filled);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    QPointer<CommentEditDialog> self(this);
    // Shared by both image buttons. It holds the dialog through a QPointer, because the picker and
    // the upload can still be running when the dialog closes; the inner callback checks it again
    // for that reason.
    auto pick = [self](ImageSource source) {
        if (!self || self->uploading_ || !self->scope_.container || !self->scope_.containerAlive)
            return;
        insertPickedImage(self.data(), self->scope_.container->read(apiClientProvider), self->controller_, source,
                          [self](bool on) {
                              if (!self)
                                  return;
                              self->uploading_ = on;
                              self->refresh();
                          });
    };
    connect(gallery_, &QToolButton::clicked, this, [pick] { pick(ImageSource::gallery); });
    connect(camera_, &QToolButton::clicked, this, [pick] { pick(ImageSource::camera); });
    refresh();
}

// Sets the controls from saving_ and uploading_, so a change to either flag must be followed by a
// call to this.
void CommentEditDialog::refresh()
{
    gallery_->setEnabled(!uploading_);
    camera_->setEnabled(!uploading_);
    progress_->setVisible(uploading_);
    save_->setEnabled(!saving_);
    save_->setText(saving_ ? QStringLiteral("…") : QStringLiteral("Save"));
}

QCoro::Task<void> CommentEditDialog::save()
{
    // A comment cannot be emptied by editing: with no content the dialog stays open and nothing is
    // sent. The deleting goes through the bubble's menu.
    if (saving_ || controller_->isEmpty())
        co_return;
    CardDetailNotifier* notifier = notifierOf(scope_);
    if (!notifier)
        co_return;
    QPointer<CommentEditDialog> self(this);
    // The success message goes over the page, since the dialog is closed by then.
    const QPointer<QWidget> host = scope_.page;
    saving_ = true;
    refresh();
    std::exception_ptr failure;
    try {
        co_await notifier->updateComment(commentId_, controller_->toHtml());
    } catch (...) {
        failure = std::current_exception();
    }
    // The dialog may have been cancelled during the request; then neither result is reported.
    if (!self)
        co_return;
    saving_ = false;
    refresh();
    // On failure the dialog stays open with the edited text, so that nothing typed is lost.
    if (failure) {
        showErrorSnack(this, fullFailureText(failure));
        co_return;
    }
    accept();
    if (host)
        SnackBar::show(host, QStringLiteral("Comment updated"));
}

// ---- CommentBubble ----

CommentBubble::CommentBubble(CardEditorScope scope, const Comment& comment, bool editor, QWidget* parent)
    : QWidget(parent), scope_(std::move(scope)), comment_(comment)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::s);
    const QString name = commentAuthor(comment);
    layout->addWidget(new UserAvatar(name, std::nullopt, std::nullopt, 32, this), 0, Qt::AlignTop);

    auto* bubble = new QWidget(this);
    bubble->setObjectName(QStringLiteral("commentBubble"));
    bubble->setAttribute(Qt::WA_StyledBackground);
    // The name selector keeps the background and the rounded corners to the bubble itself; a rule
    // without it would also apply to the widgets inside.
    bubble->setStyleSheet(QStringLiteral("#commentBubble { background: %1; border-radius: 12px; }")
                              .arg(t().colors.surfaceContainerHighest.name()));
    auto* column = new QVBoxLayout(bubble);
    column->setContentsMargins(12, 8, 12, 10);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(theme::spacing::s);
    QFont bold = t().font(theme::TextRole::labelLarge);
    bold.setBold(true);
    header->addWidget(ui::plainText(name, bold, t().colors.primary, bubble));
    // Each text put in the header is also added here in the same order, so headerText() gives what
    // is shown. A new header part needs both.
    headerTexts_ << name;
    const QFont small = t().font(theme::TextRole::bodySmall);
    if (comment.isPublic()) {
        auto* badge = ui::plainText(QStringLiteral("Visible al reportante"), small, t().colors.onPrimaryContainer, bubble);
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 6px; padding: 1px 6px; }")
                                 .arg(t().colors.primaryContainer.name()));
        header->addWidget(badge);
        headerTexts_ << badge->text();
    }
    if (comment.createdAt) {
        const QString age = timeAgo(*comment.createdAt);
        header->addWidget(ui::plainText(age, small, t().colors.onSurfaceVariant, bubble));
        headerTexts_ << age;
    }
    if (commentEdited(comment)) {
        QFont italic = small;
        italic.setItalic(true);
        header->addWidget(ui::plainText(QStringLiteral("(edited)"), italic, t().colors.onSurfaceVariant, bubble));
        headerTexts_ << QStringLiteral("(edited)");
    }
    header->addStretch(1);
    // Without editor rights the bubble gets no menu button at all.
    if (editor) {
        menu_ = editorIconButton(ui::Icon::moreHoriz, QStringLiteral("Comment actions"), bubble);
        menu_->setIconSize(QSize(18, 18));
        connect(menu_, &QToolButton::clicked, this, [this] {
            // A new menu is made for each click and deletes itself on closing. popup() returns at
            // once, and the actions are connected with the bubble as receiver, so they do nothing
            // once it is destroyed.
            auto* menu = new QMenu(menu_);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            QAction* edit = menu->addAction(QStringLiteral("Edit"));
            edit->setData(QStringLiteral("edit"));
            QAction* remove = menu->addAction(QStringLiteral("Delete"));
            remove->setData(QStringLiteral("delete"));
            connect(edit, &QAction::triggered, this, [this] { editComment(); });
            connect(remove, &QAction::triggered, this, [this] { deleteComment(); });
            menu->popup(menu_->mapToGlobal(QPoint(0, menu_->height())));
        });
        header->addWidget(menu_);
    }
    column->addLayout(header);
    body_ = new CardHtmlView(comment.body, bubble);
    column->addWidget(body_);
    layout->addWidget(bubble, 1);
}

QString CommentBubble::headerText() const
{
    // A public comment by Ana without a creation time gives "Ana · Visible al reportante".
    return headerTexts_.join(QStringLiteral(" · "));
}

QCoro::Task<void> CommentBubble::editComment()
{
    const CardEditorScope scope = scope_;
    // The window is the parent, not this bubble: a refresh that replaces the bubble would
    // otherwise take the open dialog and its text with it.
    auto* dialog = new CommentEditDialog(scope, comment_.id, comment_.body, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    co_return;
}

QCoro::Task<void> CommentBubble::deleteComment()
{
    // Taken before the question: the page may rebuild (and drop this bubble) meanwhile.
    const CardEditorScope scope = scope_;
    const QString id = comment_.id;
    QPointer<CommentBubble> self(this);
    const QPointer<QWidget> host = window();
    const auto answer = co_await showConfirmDialog(host, QStringLiteral("Delete comment?"));
    // Anything but a clear yes stops here, including a question closed without an answer. So does
    // a bubble that was dropped while the question was open.
    if (answer != true || !self)
        co_return;
    // Holds its own copy of the id, so it does not depend on the bubble when it runs.
    const std::function<QCoro::Task<void>(CardDetailNotifier&)> request = [id](CardDetailNotifier& notifier) {
        return notifier.deleteComment(id);
    };
    const QPointer<QWidget> row = self.data();
    // The page is preferred for the message; the window stands in when the page is gone.
    const QPointer<QWidget> messages = hostOf(scope, host);
    co_await deleteAtOnce(scope, row, messages, QStringLiteral("Comment deleted"), request);
}

// ---- CommentsSection ----

CommentsSection::CommentsSection(CardEditorScope scope, const Card& card, bool editor, QWidget* parent)
    : QWidget(parent), scope_(std::move(scope)), card_(card)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::s);
    QFont bold = t().font(theme::TextRole::titleSmall);
    bold.setBold(true);
    const auto& comments = card->comments;
    header_ = ui::plainText(QStringLiteral("Comments") + (comments.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(comments.size())),
                            bold, t().colors.onSurface, this);
    layout->addWidget(header_);
    bubbleColumn_ = new QVBoxLayout;
    bubbleColumn_->setContentsMargins(0, 0, 0, 0);
    bubbleColumn_->setSpacing(theme::spacing::s);
    layout->addLayout(bubbleColumn_);
    // The first bubbles fill the page's first frame; the rest follow in turns.
    canEdit_ = editor;
    // With 20 comments, 6 bubbles are made now and 14 in later turns of the event loop. The lambda
    // captures a copy of the list, because the card reference is valid only during this
    // constructor. Bubbles are appended in comment order, which keeps bubbles_ and the layout in
    // step.
    staged_ = new StagedRows(this, int(comments.size()), kBubblesAtOnce, [this, comments](int index) {
        auto* bubble = new CommentBubble(scope_, comments[index], canEdit_, this);
        bubbles_ << bubble;
        bubbleColumn_->addWidget(bubble);
    });
    // For a reader the section ends here: state_ and the composer's widgets are not made, and
    // refresh() returns early for that reason. A page is required because it owns the state.
    if (!editor || !scope_.page)
        return;
    state_ = CommentsState::of(scope_.page, scope_);
    const bool ticket = card->extras().ticket.has_value();

    // Without a ticket there is no reporter to answer, so no switch is shown and a fresh state
    // sends the comment as internal.
    if (ticket) {
        visibility_ = new QWidget(this);
        visibility_->setObjectName(QStringLiteral("commentVisibility"));
        visibility_->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(visibility_);
        row->setContentsMargins(10, 6, 10, 6);
        row->addWidget(new ui::IconView(ui::Icon::mailOutline, 18, t().colors.onSurfaceVariant, visibility_));
        visibilityText_ = ui::plainText(QString(), t().font(theme::TextRole::bodyMedium), t().colors.onSurface, visibility_, true);
        row->addWidget(visibilityText_, 1);
        switch_ = new QCheckBox(visibility_);
        switch_->setAccessibleName(QStringLiteral("Responder al reportante"));
        row->addWidget(switch_);
        // The switch only reports the wish. The state stores it and emits flagsChanged, and
        // refresh() then updates the text, icon and placeholder.
        connect(switch_, &QCheckBox::toggled, this, [this](bool on) {
            if (state_)
                state_->setReplyToReporter(on);
        });
        layout->addWidget(visibility_);
    }

    restored_ = new QWidget(this);
    auto* restoredRow = new QHBoxLayout(restored_);
    restoredRow->setContentsMargins(0, 0, 0, 0);
    restoredRow->setSpacing(theme::spacing::xs);
    const QFont small = t().font(theme::TextRole::bodySmall);
    restoredRow->addWidget(new ui::IconView(ui::Icon::history, 16, t().colors.onSurfaceVariant, restored_));
    restoredRow->addWidget(ui::plainText(QStringLiteral("Borrador restaurado"), small, t().colors.onSurfaceVariant, restored_));
    restoredRow->addWidget(ui::plainText(QStringLiteral("·"), small, t().colors.onSurfaceVariant, restored_));
    discard_ = new ui::PushButton(QStringLiteral("Descartar"), theme::ButtonKind::text, restored_);
    connect(discard_, &QPushButton::clicked, this, [this] {
        // The state belongs to the page and not to this section, so each handler checks that it is
        // still there.
        if (state_)
            state_->discardDraft();
    });
    restoredRow->addWidget(discard_);
    restoredRow->addStretch(1);
    layout->addWidget(restored_);

    richtext::RichTextEditor::Options options;
    options.minHeight = 80;
    options.maxHeight = 160;
    options.placeholder = ticket && state_->replyToReporter(card) ? QStringLiteral("Escribe la respuesta al reportante...")
                                                                  : QStringLiteral("Write a comment...");
    // The editor is a view on the controller held by the state, so a section built again shows the
    // same text.
    editor_ = new richtext::RichTextEditor(state_->controller(), options, this);
    layout->addWidget(editor_);

    auto* buttons = new QHBoxLayout;
    gallery_ = editorIconButton(ui::Icon::photoLibrary, QStringLiteral("Pick from gallery"), this);
    camera_ = editorIconButton(ui::Icon::camera, QStringLiteral("Take photo"), this);
    camera_->setVisible(cameraPresent());  // offered only where there is a camera
    progress_ = new ui::ProgressCircle(16, 2, t().colors.primary, this);
    send_ = new ui::PushButton(QStringLiteral("Send"), theme::ButtonKind::filled, this);
    send_->setMinimumHeight(48);
    // A child of the button and in no layout, so refresh() has to place it by hand.
    sendProgress_ = new ui::ProgressCircle(18, 2, QColor(Qt::white), send_);
    buttons->addWidget(gallery_);
    buttons->addWidget(camera_);
    buttons->addWidget(progress_);
    buttons->addStretch(1);
    buttons->addWidget(send_);
    layout->addLayout(buttons);
    connect(gallery_, &QToolButton::clicked, this, [this] {
        if (state_)
            state_->pickImage(int(ImageSource::gallery));
    });
    connect(camera_, &QToolButton::clicked, this, [this] {
        if (state_)
            state_->pickImage(int(ImageSource::camera));
    });
    connect(send_, &QPushButton::clicked, this, [this] {
        // card_ is read at the click, so the send uses the value from the latest updateSection().
        if (state_)
            state_->send(card_);
    });
    connect(state_, &CommentsState::flagsChanged, this, &CommentsSection::refresh);
    // Enter makes a new line; Ctrl+Enter sends.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // The main Enter key and the one on the number pad have different key codes, so each gets
        // a shortcut.
        auto* shortcut = new QShortcut(keys, editor_);
        // The focus lies in the text widget inside the editor, so the shortcut has to cover its
        // children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Goes through the button, and a disabled button ignores click(), so the keys do nothing
        // while a comment is being sent.
        connect(shortcut, &QShortcut::activated, send_, &QPushButton::click);
    }
    refresh();
}

QString CommentsSection::headerText() const
{
    return header_->text();
}

QList<CommentBubble*> CommentsSection::bubbles() const
{
    // Builds the waiting rows first, so callers get a bubble for each comment and not only the
    // first few.
    staged_->finish();
    return bubbles_;
}

namespace {

// Decides whether a bubble may stay. A field newly shown in the bubble must be compared here too,
// or the old bubble would remain after that field changes.
bool sameComment(const Comment& a, const Comment& b)
{
    return a.id == b.id && a.body == b.body && a.authorName == b.authorName && a.visibility == b.visibility
        && a.reporterName == b.reporterName && a.createdAt == b.createdAt && a.updatedAt == b.updatedAt;
}

} // namespace

bool CommentsSection::updateSection(const CardSectionContext& context)
{
    const bool editor = context.facts && context.facts->editor;
    // Another role or a ticket that came or went changes the composer: built again.
    if (editor != canEdit_ || context.card->id != card_->id
        || context.card->extras().ticket.has_value() != card_->extras().ticket.has_value())
        return false;
    // The waiting rows belong to the old comment list. Left unfinished, they would be added later,
    // behind the new bubbles.
    staged_->finish();
    card_ = context.card;
    const auto& comments = card_->comments;
    header_->setText(QStringLiteral("Comments") + (comments.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(comments.size())));
    // The bubbles of unchanged comments stay; a new or edited one is built.
    QHash<QString, CommentBubble*> old;
    for (CommentBubble* bubble : std::as_const(bubbles_))
        old.insert(bubble->comment().id, bubble);
    QList<CommentBubble*> next;
    for (const Comment& comment : comments) {
        // Taking the bubble out means that whatever is left in the hash at the end is no longer
        // wanted. A repeated id finds nothing the second time and gets a new bubble.
        CommentBubble* bubble = old.take(comment.id);
        if (bubble && !sameComment(bubble->comment(), comment)) {
            // Puts the outdated bubble back under a changed key, so that it is removed with the
            // others but not found again by its id. For an edited comment "c7" the old bubble
            // waits under "c7" plus a line break while a new one takes its place.
            old.insert(comment.id + QStringLiteral("\n"), bubble);
            bubble = nullptr;
        }
        if (!bubble)
            bubble = new CommentBubble(scope_, comment, canEdit_, this);
        next << bubble;
    }
    for (CommentBubble* gone : std::as_const(old)) {
        // Hidden at once because deleteLater() waits for the event loop.
        gone->hide();
        gone->deleteLater();
    }
    // takeAt() hands over the layout item, which must be deleted; the bubble inside is not deleted
    // with it. Emptying the layout and adding the bubbles again puts kept and new ones in the
    // order of the comments.
    while (QLayoutItem* item = bubbleColumn_->takeAt(0))
        delete item;
    for (CommentBubble* bubble : std::as_const(next))
        bubbleColumn_->addWidget(bubble);
    bubbles_ = next;
    refresh();
    return true;
}

void CommentsSection::refresh()
{
    if (!state_)
        return;
    if (visibility_) {
        const bool on = state_->replyToReporter(card_);
        // Without the blocker, setChecked() would send the value back to the state, which would
        // emit flagsChanged and run refresh() again inside itself.
        const QSignalBlocker blocker(switch_);
        switch_->setChecked(on);
        visibilityText_->setText(on ? QStringLiteral("Responder al reportante (le llega por correo)")
                                    : QStringLiteral("Nota interna (solo el equipo la ve)"));
        if (auto* icon = visibility_->findChild<ui::IconView*>())
            icon->setIcon(on ? ui::Icon::mailOutline : ui::Icon::lock);
        visibility_->setStyleSheet(on ? QStringLiteral("#commentVisibility { background: %1; border-radius: 8px; }")
                                            .arg(t().colors.primaryContainer.name())
                                      : QString());
        editor_->textEdit()->setPlaceholderText(on ? QStringLiteral("Escribe la respuesta al reportante...")
                                                   : QStringLiteral("Write a comment..."));
    }
    restored_->setVisible(state_->draftRestored());
    gallery_->setEnabled(!state_->uploading());
    camera_->setEnabled(!state_->uploading());
    progress_->setVisible(state_->uploading());
    send_->setEnabled(!state_->sending());
    // While sending, icon and label give way to the progress circle, which is drawn over the
    // button.
    send_->setIcon(state_->sending() ? QIcon() : ui::makeIcon(ui::Icon::send, t().colors.onPrimary));
    send_->setText(state_->sending() ? QString() : QStringLiteral("Send"));
    sendProgress_->setVisible(state_->sending());
    // Worked out at each refresh, as the button's width may have changed. A circle 18 wide on a
    // button of 100 sits at x = (100 - 18) / 2 = 41.
    sendProgress_->move((send_->width() - sendProgress_->width()) / 2, (send_->height() - sendProgress_->height()) / 2);
}

} // namespace qm::cards
