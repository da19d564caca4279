#pragma once

// The rules of the inbox's ways around that need no screen: the mailboxes of
// the drawer grouped and ranked by domain, the people and threads suggested
// while a search is typed, and the store of the last searches.

#include "core/models/email_records.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// One domain of the drawer: its mailboxes with mail and without, each in
// ranking order, and the sums of their unread and thread counts.
struct EmailDomainGroup {
    QString domain;
    QList<EmailAddress> withMail;
    QList<EmailAddress> withoutMail;
    qint64 unread = 0;
    qint64 threads = 0;
};

// The addresses by domain (the text after the last "@", letter case kept).
// Within a domain: unread first, then threads, then local part; a mailbox
// has mail when it is the current one, when the list says so, and always
// without a list. Domains by unread sum, thread sum, then name.
QList<EmailDomainGroup> emailDomainGroups(const QList<EmailAddress>& addresses, const std::optional<EmailInbox>& list,
                                          const std::optional<QString>& currentMailbox);

// The people suggested for a typed search (lower-cased `query`): senders
// whose address or name holds it, then participants (not the user's own)
// that hold it; an address already listed is never replaced. Address → name,
// in order.
QList<QPair<QString, QString>> emailSearchPeople(const QList<EmailThreadSummary>& threads, const QString& query,
                                                 const QSet<QString>& ownAddresses);
// The threads whose subject or snippet holds the query, at most 6.
QList<EmailThreadSummary> emailSearchThreads(const QList<EmailThreadSummary>& threads, const QString& query);

// The last eight searches of each scope (workspace and user), newest first,
// kept in the preferences store. A search made before the list was read
// merges with the stored one; log-out forgets them all.
class RecentSearches {
public:
    static constexpr const char* storeKey = "email_recent_searches";

    static QStringList load(const QString& scope);
    // The text first, then the others that differ from it in more than
    // letter case; eight at most. Blank texts add nothing.
    static void add(const QString& scope, const QString& text);
    static void forgetAll();
    static void dropMemory();
    static QString keyOf(const QString& scope);
};

} // namespace qm
