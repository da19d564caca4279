#pragma once

// The inbox's list rules that need no screen: the visible rows (first page,
// then the pages added for the same query, without hidden rows, with
// overrides), the heading, and what paging adds.

#include "core/models/email_records.h"
#include "core/models/email_values.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace qm {

struct InboxListState {
    std::optional<EmailInbox> firstPage;
    QList<EmailThreadSummary> extraRows;
    std::optional<EmailListQuery> extraQuery;
    std::optional<bool> extraHasMore;
    QSet<QString> hidden;
    QHash<QString, EmailThreadSummary> overrides;
    // Rows with a change of the list's own still on its way to the server
    // (a star, a bulk action): their overrides stay until it is answered.
    QHash<QString, int> pending;
};

// Takes the server's first page. A new answer is the truth for the rows it
// lists: their overrides go (a row opened, then marked unread or labelled in
// the reader, or answered, shows as the server has it now), except while a
// change of the list's own is pending for the row. Rows of later pages keep
// theirs, since their page is not fetched again.
void inboxTakeFirstPage(InboxListState& s, EmailInbox page);
void inboxChangeStarted(InboxListState& s, const QString& id);
void inboxChangeEnded(InboxListState& s, const QString& id);

// The rows shown for `query`.
QList<EmailThreadSummary> inboxVisibleRows(const InboxListState& s, const EmailListQuery& query);
// The rows paging counts from (hidden rows and overrides do not matter).
QList<EmailThreadSummary> inboxLoadedRows(const InboxListState& s, const EmailListQuery& query);
// Whether the server has rows beyond those loaded for `query`.
bool inboxHasMore(const InboxListState& s, const EmailListQuery& query);
// Adds a page's answer for `query`: rows already loaded are dropped; more
// pages exist only when the server says so and the page brought something new.
void inboxAddPage(InboxListState& s, const EmailListQuery& query, const EmailInbox& page);
// The heading: "Resultados", the label's name, the mailbox's name (with the
// folder's label outside the inbox), "Todas las bandejas de entrada", or the
// folder's label.
QString inboxTitle(const EmailInbox& firstPage, const EmailListQuery& query);

// The short mailbox name a row shows on its subject line: the mailbox's
// address while the system mailboxes are listed; its name while a search runs
// over more than one mailbox; otherwise none (also for an unknown mailbox).
std::optional<QString> inboxMailboxTag(const EmailInbox& firstPage, const EmailListQuery& query,
                                       const EmailThreadSummary& row);

// The filters a search applies on the device to the rows already loaded.
struct InboxFilters {
    bool unreadOnly = false;
    bool attachmentOnly = false;
    bool starredOnly = false;
    std::optional<QString> sender;    // an address
    std::optional<QString> recipient; // a lower-cased address
    std::optional<int> days;          // 7, 30 or 365
    bool operator==(const InboxFilters&) const = default;
};
// The rows that pass every active filter: unread, attachment, starred, the
// sender (From or among the senders), the recipient (among the
// participants), and a last message within the last n days.
QList<EmailThreadSummary> inboxFiltered(const QList<EmailThreadSummary>& rows, const InboxFilters& filters,
                                        const QDateTime& now);
// The sender choices of the first page: each From address (as given) with
// its name (the address without one), a later thread overwriting the name.
QList<QPair<QString, QString>> inboxSenderOptions(const EmailInbox& firstPage);
// The recipient choices: every participant that is not one of the user's
// mailboxes, named by the senders' names where known.
QList<QPair<QString, QString>> inboxRecipientOptions(const EmailInbox& firstPage);

// The confirmation of a bulk action ("archive", "unread", "read", "star",
// "unstar") over n rows; `allArchived` when every row was archived before.
QString inboxBulkText(const QString& word, int n, bool allArchived);
// A bulk action that stopped: why, and how many rows were done.
QString inboxBulkFailureText(const QString& reason, int done, int n);

} // namespace qm
