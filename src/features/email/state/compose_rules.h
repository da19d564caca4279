#pragma once

// The composer's rules that need no screen: the recipient rows and how typed
// text becomes addresses, the suggestions under a row, the senders offered
// and their grouping, the quoted part that goes out, the checks before
// sending, whether leaving keeps a draft, and the snapshot that tells an
// edited server draft from an untouched one.

#include "core/models/email_drafts.h"
#include "core/models/email_records.h"
#include "core/models/email_values.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// One address with the display name it came with (empty when none).
struct RecipientEntry {
    QString address;
    QString name;
    bool operator==(const RecipientEntry&) const = default;
};

// The addresses of a recipients text: pieces are split at commas and
// semicolons (outside angle brackets); a piece in the form "Name <a@b.c>"
// gives the address in the brackets and its name; any other piece gives each
// of its blank-separated words that holds an "@". Words without "@" give
// nothing.
QList<RecipientEntry> recipientEntries(const QString& text);

// What typing in a row leaves: the entries that became chips and the text
// that stays in the field.
struct TypedSplit {
    QList<RecipientEntry> committed;
    QString rest;
};
// The text of a row after a change. With no comma, semicolon or blank it all
// stays. Otherwise a comma or semicolon always ends a piece, and a blank ends
// one only after a word that holds an "@" (outside angle brackets), so that
// "Laura Pérez <laura@x.test>" can be typed whole; the pieces before the
// last end become chips by recipientEntries (words without "@" are dropped),
// the rest stays.
TypedSplit splitTyped(const QString& text);

// One recipient row ("Para", "Cc" or "Cco"): its chips and the typed text.
class RecipientRow {
public:
    RecipientRow() = default;
    // The chips are the addresses of the initial text; their names are added
    // to `names` (lower-cased address → name) when the text carries them.
    RecipientRow(QString label, const std::optional<QString>& initial, QHash<QString, QString>* names = nullptr);

    const QString& label() const { return label_; }
    const QStringList& addresses() const { return addresses_; }
    const QString& typed() const { return typed_; }

    // The chips, then the typed text's addresses that are not chips yet.
    QStringList all() const;
    // Appends an address unless this exact text is already a chip.
    bool add(const QString& address);
    void removeAddress(const QString& address);
    // A change of the field's text (see splitTyped): names learnt go to `names`.
    void setTyped(const QString& text, QHash<QString, QString>* names = nullptr);
    // Enter or leaving the field: the typed text becomes chips when it holds
    // an address, and the field is emptied; text without "@" stays.
    void commit(QHash<QString, QString>* names = nullptr);

private:
    void take(const QList<RecipientEntry>& entries, QHash<QString, QString>* names);

    QString label_;
    QStringList addresses_;
    QString typed_;
};

// The suggestions for a row: the typed text (trimmed, case ignored) found in
// the address or the name of the server's matches, then of the inbox
// contacts; addresses already in any row (`taken`, lower-cased) or already
// collected are left out; at most 8.
QList<RecipientEntry> composeSuggestions(const QString& typed, const QList<RecipientEntry>& serverMatches,
                                         const QList<RecipientEntry>& inboxContacts, const QSet<QString>& taken);
// The inbox's senders as contacts: lower-cased address → name (the address
// when it has no name), first entry of an address kept, in the list's order.
QList<RecipientEntry> inboxContactsOf(const QList<EmailThreadSummary>& threads);
// The server's contact search answer in a stable order (by address).
QList<RecipientEntry> contactEntries(const QHash<QString, QString>& contacts);

// The mailboxes offered as sender: every one that is not a system mailbox,
// and a system one only when it is the preselected one; all of them when
// that leaves none.
QList<EmailAddress> composeSenders(const QList<EmailAddress>& mailboxes, const std::optional<QString>& preselected);
// The senders by domain (the text after the last "@", or the whole address),
// domains in code-unit order, mailboxes by their local part within each.
QList<QPair<QString, QList<EmailAddress>>> senderGroups(const QList<EmailAddress>& senders);
// The sender in force: the chosen id when it is offered, else the first
// sender; none without senders.
std::optional<EmailAddress> composeSender(const QList<EmailAddress>& senders, const std::optional<QString>& chosen);

// The quoted part that goes out: the opener's HTML while the quote is not
// edited; once edited, the edited text as HTML in a "gmail_quote" division
// (inside a blockquote for a reply), or none when it was emptied.
std::optional<QString> composeQuoteOut(ComposeMode mode, const std::optional<QString>& quoteHtml,
                                       const std::optional<QString>& editedQuote);

// What the checks before sending look at.
struct ComposeCheckInput {
    bool hasSender = false;
    QStringList to;     // the To row's `all`
    QString body;       // the body as typed
    QList<EmailOutgoingFile> files;
    ComposeMode mode = ComposeMode::compose;
    bool serverDraftHasAttachments = false;
};
// The first failing check's text, or none when the message may go.
std::optional<QString> composeCheck(const ComposeCheckInput& in);

// Whether leaving keeps a local draft: a body or a file always; for a reply
// nothing else counts (its recipients and subject were filled in); else any
// recipient in To or a subject.
bool composeHasContent(const QString& body, int fileCount, bool isReply, const QStringList& to,
                       const QString& subject);

// The snapshot of a server draft's form: To, Cc and Bcc (joined with ","),
// the trimmed subject and body, the quote editor's text (empty when not
// edited) and the number of local files, joined with "|".
QString composeServerState(const QStringList& to, const QStringList& cc, const QStringList& bcc, const QString& subject,
                           const QString& body, const std::optional<QString>& editedQuote, int fileCount);

// The files after a pick: the current ones and each picked file whose path is
// not attached yet; the limit's text instead when the result breaks it.
struct FilePick {
    QList<EmailOutgoingFile> files;
    std::optional<QString> problem;
};
FilePick composeAddFiles(const QList<EmailOutgoingFile>& current, const QList<EmailOutgoingFile>& picked);

} // namespace qm
