#pragma once

// The card's comments: chat-like bubbles with HTML bodies, and for editors
// a rich-text editor that writes a new comment (with pictures), a switch
// between a reply the ticket's reporter receives by e-mail and an internal
// note, the per-card draft kept on this device, and edit and delete on
// every comment (the server decides who may).
//
// A new card value updates the section in place (new, edited and deleted
// comments; the composer stays). What must outlive a section built again
// (the editor's text, the flags, the draft timer, the switch) lives in
// CommentsState, owned by the card page.

#include "core/models/card.h"
#include "features/cards/screens/card_header_editors.h"
#include "features/cards/widgets/card_sections.h"
#include "shared/widgets/app_dialog.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qm::richtext {
class RichTextEditor;
class RichTextEditorController;
}
namespace qm::ui {
class ProgressCircle;
class PushButton;
}

namespace qm::cards {

class CardHtmlView;

// How long after the last edit the draft is stored.
inline constexpr int kCommentDraftDelayMs = 600;

// The name shown for a comment: its author, else its reporter, else "Reportante".
QString commentAuthor(const Comment& comment);
// Whether a comment shows "(edited)": updated more than a second after it was made.
bool commentEdited(const Comment& comment);

class CommentsState : public QObject {
    Q_OBJECT
public:
    // The state of the card's section on `page`, made on first use.
    static CommentsState* of(QWidget* page, const CardEditorScope& scope);
    ~CommentsState() override;

    richtext::RichTextEditorController* controller() const { return controller_; }
    bool uploading() const { return uploading_; }
    bool sending() const { return sending_; }
    bool draftRestored() const { return draftRestored_; }
    bool draftPending() const { return draftTimer_.isActive(); }
    // The switch; its first value is whether the card has a ticket.
    bool replyToReporter(const Card& card);
    void setReplyToReporter(bool on);

    QCoro::Task<void> send(Card card);
    QCoro::Task<void> pickImage(int source);
    QCoro::Task<void> discardDraft();

signals:
    // A flag changed (the section redraws its rows and buttons).
    void flagsChanged();

private:
    CommentsState(QWidget* page, CardEditorScope scope);
    void restoreDraft();
    void onEditorChanged();
    void storeDraft();
    // Removes what was sent from the editor, keeping what was typed meanwhile.
    void clearSent(const QString& sentText);

    CardEditorScope scope_;
    richtext::RichTextEditorController* controller_;
    QTimer draftTimer_;
    bool uploading_ = false;
    bool sending_ = false;
    bool draftRestored_ = false;
    bool restoring_ = false;
    std::optional<bool> replyToReporter_;
};

// "Edit Comment": the comment's body in an editor, "Cancel" and "Save".
class CommentEditDialog : public ui::AppDialog {
    Q_OBJECT
public:
    CommentEditDialog(CardEditorScope scope, QString commentId, const QString& body, QWidget* parent);
    richtext::RichTextEditorController* controller() const { return controller_; }
    richtext::RichTextEditor* editor() const { return editor_; }
    ui::PushButton* saveButton() const { return save_; }
    ui::PushButton* cancelButton() const { return cancel_; }
    QToolButton* galleryButton() const { return gallery_; }
    bool saving() const { return saving_; }
    QCoro::Task<void> save();

private:
    void refresh();

    CardEditorScope scope_;
    QString commentId_;
    richtext::RichTextEditorController* controller_;
    richtext::RichTextEditor* editor_;
    QToolButton* gallery_;
    QToolButton* camera_;
    ui::ProgressCircle* progress_;
    ui::PushButton* cancel_;
    ui::PushButton* save_;
    bool uploading_ = false;
    bool saving_ = false;
};

class CommentBubble : public QWidget {
    Q_OBJECT
public:
    CommentBubble(CardEditorScope scope, const Comment& comment, bool editor, QWidget* parent = nullptr);
    const Comment& comment() const { return comment_; }
    QString headerText() const;       // the header line's texts, joined by " · "
    CardHtmlView* body() const { return body_; }
    QToolButton* menuButton() const { return menu_; }

    QCoro::Task<void> editComment();
    QCoro::Task<void> deleteComment();

private:
    CardEditorScope scope_;
    Comment comment_;
    QStringList headerTexts_;
    CardHtmlView* body_;
    QToolButton* menu_ = nullptr;
};

class CommentsSection : public QWidget, public CardSectionView {
    Q_OBJECT
public:
    CommentsSection(CardEditorScope scope, const Card& card, bool editor, QWidget* parent = nullptr);

    bool updateSection(const CardSectionContext& context) override;
    QString headerText() const;
    // Every bubble (those still waiting are built now).
    QList<CommentBubble*> bubbles() const;
    CommentsState* state() const { return state_; }
    richtext::RichTextEditor* editor() const { return editor_; }
    QWidget* visibilityRow() const { return visibility_; }
    QLabel* visibilityLabel() const { return visibilityText_; }
    QCheckBox* visibilitySwitch() const { return switch_; }
    QWidget* restoredRow() const { return restored_; }
    ui::PushButton* discardButton() const { return discard_; }
    ui::PushButton* sendButton() const { return send_; }
    QToolButton* galleryButton() const { return gallery_; }
    QToolButton* cameraButton() const { return camera_; }

private:
    void refresh();

    CardEditorScope scope_;
    Card card_;
    QPointer<CommentsState> state_;
    QLabel* header_;
    QList<CommentBubble*> bubbles_;
    QVBoxLayout* bubbleColumn_ = nullptr;
    StagedRows* staged_ = nullptr;
    bool canEdit_ = false;
    QWidget* visibility_ = nullptr;
    QLabel* visibilityText_ = nullptr;
    QCheckBox* switch_ = nullptr;
    QWidget* restored_ = nullptr;
    ui::PushButton* discard_ = nullptr;
    richtext::RichTextEditor* editor_ = nullptr;
    QToolButton* gallery_ = nullptr;
    QToolButton* camera_ = nullptr;
    ui::ProgressCircle* progress_ = nullptr;
    ui::PushButton* send_ = nullptr;
    ui::ProgressCircle* sendProgress_ = nullptr;
};

} // namespace qm::cards
