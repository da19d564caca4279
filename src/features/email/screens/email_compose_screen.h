#pragma once

// "/email/compose": writing a new message, a reply, a reply to all, a
// forward, or reopening a local or server draft. Sender line, To / Cc / Bcc
// rows with chips and suggestions, subject, plain-text body, attachments and
// the quoted part. A new message, a reply or a forward goes out after the
// undo window; a server draft at once. Leaving keeps a local draft (or saves
// the server draft when it was changed); "Descartar" drops both.

#include "features/email/api/email_actions.h"
#include "features/email/state/compose_rules.h"
#include "features/email/state/email_local_drafts.h"
#include "features/email/state/email_compose_args.h"
#include "framework/routing/route.h"
#include "framework/state/consumer_widget.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace qm {

class MailBodyView;

namespace routing {
class Router;
}

class EmailComposeScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    enum Row { toRow = 0, ccRow = 1, bccRow = 2 };

    explicit EmailComposeScreen(EmailComposeArgs args = {}, QWidget* parent = nullptr);
    ~EmailComposeScreen() override;

    // The files the user picks (photos or any files); may throw. The default
    // opens the desktop's file dialog. Tests put a fixed answer in its place.
    using FilePicker = std::function<QList<EmailOutgoingFile>(bool photos)>;
    static FilePicker& pickFiles();

    const EmailComposeArgs& args() const { return args_; }
    const RecipientRow& row(Row r) const { return rows_[r]; }
    QLineEdit* rowField(Row r) const { return rowUi_[r].field; }
    QLineEdit* subjectField() const { return subject_; }
    QPlainTextEdit* bodyField() const { return body_; }
    QPlainTextEdit* quoteField() const { return quoteEdit_; }
    bool ccShown() const { return showCc_; }
    bool quoteShown() const { return showQuote_; }
    const QList<EmailOutgoingFile>& files() const { return files_; }
    const QString& draftId() const { return draftId_; }
    const QHash<QString, QString>& names() const { return names_; }
    bool sending() const { return sending_; }
    bool done() const { return done_; }
    bool formShown() const { return formShown_; }
    // The senders offered and the one in force.
    QList<EmailAddress> senders() const;
    std::optional<EmailAddress> sender() const;
    QString senderNotice() const;
    // The suggestions shown under the focused row.
    const QList<RecipientEntry>& suggestions() const { return shownSuggestions_; }
    // The expanded chip's key ("Para:a@b.c"), if any.
    const std::optional<QString>& openChip() const { return openChip_; }

    // The actions of the form.
    void send();
    void discard();
    // Back: pops the screen (which keeps the draft); without a router the
    // draft is kept at once.
    void leave();
    void attach();
    void attachPicked(bool photos);
    void removeFile(int index);
    void showCcRows();
    void toggleQuote();
    void editQuote();
    void chooseSender();
    void setSender(const QString& addressId);
    void pickContact();
    void addRecipient(Row r, const QString& address, const QString& name = {});
    void tapChip(Row r, const QString& address);
    void removeChip(Row r, const QString& address);

    bool isReply() const;
    bool hasContent() const;
    QString serverState() const;
    std::optional<QString> quoteOut() const;
    QString htmlBody() const;

protected:
    void rebuild() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct RowUi {
        QWidget* line = nullptr;
        QWidget* chips = nullptr;
        QLineEdit* field = nullptr;
    };

    void buildForm();
    void buildRow(Row r, QVBoxLayout* col);
    void fillChips(Row r);
    void refreshSender();
    void refreshFiles();
    // Tab runs down the form: the recipient rows, subject, body, the quote
    // and files, then the send action and the rest of the bar.
    void orderTabs();
    void refreshQuote();
    void refreshEnabled();
    void refreshSuggestions();
    void placeSuggestions();
    void onTyped(Row r, const QString& text);
    void commitRow(Row r);
    std::optional<Row> focusedRow() const;
    QSet<QString> takenAddresses() const;
    QString scope();
    EmailDraft draftRecord(bool sendingNow, const QString& bcc, const std::optional<QString>& from) const;
    void keepDraft(bool quietly = false);
    void watchRouter();
    void routerChanged();
    bool popScreen();
    void sendServerDraft();
    void sendLater(const EmailAddress& from);
    void addFiles(const QList<EmailOutgoingFile>& picked);
    EmailDraftUpdate serverUpdate() const;
    void clearFlags(bool sending, bool done);

    static QCoro::Task<void> serverSendStep(QPointer<EmailComposeScreen> self, std::shared_ptr<const EmailActions> actions,
                                            QPointer<QWidget> messenger, EmailServerDraft draft, EmailDraftUpdate update,
                                            bool popWhenSent);
    static QCoro::Task<void> serverSaveStep(std::shared_ptr<const EmailActions> actions, QPointer<QWidget> messenger,
                                            EmailServerDraft draft, EmailDraftUpdate update);
    static QCoro::Task<void> serverDiscardStep(std::shared_ptr<const EmailActions> actions, QPointer<QWidget> messenger,
                                               EmailServerDraft draft);

    EmailComposeArgs args_;
    std::array<RecipientRow, 3> rows_;
    std::array<RowUi, 3> rowUi_;
    QHash<QString, QString> names_;
    QList<EmailOutgoingFile> files_;
    QString draftId_;
    std::optional<QString> fromId_;
    std::optional<QString> serverSnapshot_;
    std::optional<QString> openChip_;
    QString contactQuery_;
    QList<RecipientEntry> inboxContacts_;
    QList<RecipientEntry> serverMatches_;
    QList<RecipientEntry> shownSuggestions_;
    QString scope_;
    bool showCc_ = false;
    bool showQuote_ = false;
    bool sending_ = false;
    bool done_ = false;
    bool kept_ = false;
    bool formShown_ = false;
    quint64 draftsGeneration_ = 0;
    QPointer<routing::Router> router_;
    quint64 entryId_ = 0;
    QPointer<QWidget> messenger_;
    QTimer* debounce_ = nullptr;

    QToolButton* backButton_ = nullptr;
    QToolButton* attachButton_ = nullptr;
    QToolButton* sendButton_ = nullptr;
    QWidget* sendProgress_ = nullptr;
    QToolButton* moreButton_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* form_ = nullptr;
    QWidget* fromLine_ = nullptr;
    QLabel* fromText_ = nullptr;
    QWidget* fromExpand_ = nullptr;
    QLabel* fromNotice_ = nullptr;
    QToolButton* ccButton_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QPlainTextEdit* body_ = nullptr;
    QWidget* serverFiles_ = nullptr;
    QWidget* fileList_ = nullptr;
    QWidget* quoteArea_ = nullptr;
    QToolButton* quoteToggle_ = nullptr;
    QPlainTextEdit* quoteEdit_ = nullptr;
    MailBodyView* quoteView_ = nullptr;
    QPushButton* quoteEditButton_ = nullptr;
    QListWidget* suggestionList_ = nullptr;
    QWidget* emptyView_ = nullptr;
    QWidget* loading_ = nullptr;
};

// The compose page of the e-mail branch ("compose" under "/email").
routing::Route emailComposeRoute();

} // namespace qm
