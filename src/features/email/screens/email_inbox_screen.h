#pragma once

// "/email": the threads of the user's mailboxes for one folder, mailbox and
// label, paged by scrolling (the page before the last row's time), with
// refresh (F5), star, archive with undo (Delete, or the row's menu), and
// opening a thread (Enter or a click), which leaves the visible order for
// the thread pager.

#include "features/email/screens/mail_drawer.h"
#include "features/email/screens/mail_search.h"
#include "features/email/state/inbox_list.h"
#include "framework/state/consumer_widget.h"

#include <QPointer>
#include <QSet>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;
class QPushButton;
class QVBoxLayout;

namespace qm {

class EmailDraftsList;
class MailSearchChips;
class ThreadListModel;

class EmailInboxScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit EmailInboxScreen(QWidget* parent = nullptr);

    EmailListQuery query() const { return query_; }
    const InboxListState& listState() const { return list_; }
    QList<EmailThreadSummary> visibleRows() const;
    QListView* listView() const { return view_; }
    EmailDraftsList* draftsList() const { return drafts_; }
    ThreadListModel* model() const { return model_; }
    QString heading() const;

    // Switches folder, mailbox and label: the label is always replaced
    // (none clears it); the mailbox only when given or cleared.
    void go(std::optional<EmailFolder> folder, std::optional<QString> addressId = std::nullopt,
            bool clearAddress = false, std::optional<QString> labelId = std::nullopt);
    void refresh();
    // Search: the pill opens into the field; running a search asks the
    // server (the query's "q") and keeps it among the recent searches.
    void openSearch();
    void closeSearch();
    void runSearch(const QString& text);
    bool searchMode() const { return searchMode_; }
    QLineEdit* searchField() const { return searchField_; }
    QWidget* searchPage() const { return searchPage_; }
    MailSearchChips* searchChips() const { return chips_; }
    const InboxFilters& filters() const { return filters_; }
    void setFilters(const InboxFilters& filters);
    // The drawer (folders, mailboxes, labels) and the accounts sheet.
    void showFolders();
    void showAccounts();
    MailDrawer* drawer() const { return drawer_; }
    void loadMore();
    void open(const EmailThreadSummary& row);
    void toggleStar(const EmailThreadSummary& row);
    void archive(const EmailThreadSummary& row);

    // Selection for bulk actions: Ctrl+click or a click on the avatar toggles
    // a row (any click while a selection exists), Shift+click selects a range.
    const QSet<QString>& selection() const { return selection_; }
    void toggleSelected(const QString& id);
    void selectRange(const QString& toId);
    void selectAll();
    void clearSelection();
    // Runs "archive", "unread", "read", "star" or "unstar" on the selected
    // visible rows, one call after the other.
    void bulk(const QString& word);
    QWidget* selectionBar() const { return selectionBar_; }

protected:
    void rebuild() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    void goToSettings();
    void showSearchView();
    void refreshChips();
    void refreshComposeButton();
    // Forgets the loaded pages (and, with clearChanges, the hidden rows and overrides).
    void resetList(bool clearChanges);
    QString deviceScope() const;
    void snack(const QString& text, std::function<void()> undo = {});
    void showSelection();
    static QCoro::Task<void> bulkStep(QPointer<EmailInboxScreen> self, QList<EmailThreadSummary> rows, QString word);
    static QCoro::Task<void> bulkUndoStep(QPointer<EmailInboxScreen> self, QList<EmailThreadSummary> rows);
    static QCoro::Task<void> pageStep(QPointer<EmailInboxScreen> self, EmailListQuery query, QDateTime before);
    static QCoro::Task<void> starStep(QPointer<EmailInboxScreen> self, EmailThreadSummary row, bool value);
    static QCoro::Task<void> archiveStep(QPointer<EmailInboxScreen> self, EmailThreadSummary row, bool archive, bool undo);

    EmailListQuery query_;
    InboxListState list_;
    QSet<QString> selection_;
    QString anchor_;
    QWidget* header_ = nullptr;
    QWidget* selectionBar_ = nullptr;
    QLabel* selectionCount_ = nullptr;
    QToolButton* bulkArchive_ = nullptr;
    QToolButton* bulkRead_ = nullptr;
    QToolButton* bulkMore_ = nullptr;
    bool loadingMore_ = false;

    QLabel* title_ = nullptr;
    QToolButton* folders_ = nullptr;
    QPushButton* compose_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QListView* view_ = nullptr;
    ThreadListModel* model_ = nullptr;
    QWidget* message_ = nullptr; // a failure, loading or "no mailbox"
    QWidget* empty_ = nullptr;   // the empty folder
    EmailDraftsList* drafts_ = nullptr; // the drafts folder's list
    QPointer<MailDrawer> drawer_;
    QWidget* accountsHolder_ = nullptr;
    QWidget* pill_ = nullptr;
    QWidget* searchBar_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QToolButton* clearSearch_ = nullptr;
    QWidget* searchPage_ = nullptr; // the suggestions or the recent searches
    bool searchMode_ = false;
    bool noMailbox_ = false;
    InboxFilters filters_;
    QVBoxLayout* chipsSlot_ = nullptr;
    MailSearchChips* chips_ = nullptr;
    std::optional<MailSearchChipsInput> chipsInput_;
};

} // namespace qm
