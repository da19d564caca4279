/*
 * Works out what a thread list shows from one shared InboxListState: the first page, the further
 * pages loaded for one query, and the user's local changes laid over both. Rows flow from
 * inboxLoadedRows, which joins the pages, to inboxVisibleRows, which drops hidden rows and applies
 * overrides. Calls to inboxChangeStarted and inboxChangeEnded must be paired, because a pending
 * change protects its override when a new first page arrives. The remaining functions derive
 * titles, messages, filters and tags without touching the state.
 */
#include "features/email/state/inbox_list.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qm {

QList<EmailThreadSummary> inboxLoadedRows(const InboxListState& s, const EmailListQuery& query)
{
    QList<EmailThreadSummary> rows;
    if (s.firstPage)
        rows = s.firstPage->threads;
    // The extra rows belong to the query they were loaded for. After a switch to another query
    // they are ignored here until inboxAddPage replaces them.
    if (s.extraQuery && *s.extraQuery == query)
        rows += s.extraRows;
    return rows;
}

QList<EmailThreadSummary> inboxVisibleRows(const InboxListState& s, const EmailListQuery& query)
{
    QList<EmailThreadSummary> out;
    for (const auto& row : inboxLoadedRows(s, query)) {
        if (s.hidden.contains(row.id))
            continue;
        // An override stands in for the whole row, not for single fields; without one the loaded
        // row is used.
        out << s.overrides.value(row.id, row);
    }
    return out;
}

void inboxTakeFirstPage(InboxListState& s, EmailInbox page)
{
    // The same answer again (a rebuild, or the value kept while it is fetched
    // again) shares its rows with the one held.
    const bool fresh = !s.firstPage || !s.firstPage->threads.isSharedWith(page.threads);
    // A fresh answer is taken as the truth, so overrides for its rows go. Those with a change
    // still under way stay, as the answer may have been made before the server applied it.
    if (fresh)
        for (const EmailThreadSummary& row : page.threads)
            if (!s.pending.contains(row.id))
                s.overrides.remove(row.id);
    s.firstPage = std::move(page);
}

void inboxChangeStarted(InboxListState& s, const QString& id)
{
    // A count rather than a flag, since changes to one thread can overlap: after two starts and
    // one end it stands at 1 and the thread is still pending.
    ++s.pending[id];
}

void inboxChangeEnded(InboxListState& s, const QString& id)
{
    const auto it = s.pending.find(id);
    // The entry is erased at zero because inboxTakeFirstPage tests only whether the id is present.
    // An end without a start is ignored.
    if (it != s.pending.end() && --it.value() <= 0)
        s.pending.erase(it);
}

bool inboxHasMore(const InboxListState& s, const EmailListQuery& query)
{
    // Once further pages exist for this query, the last of them decides; the first page's flag
    // would keep promising rows already fetched.
    if (s.extraQuery && *s.extraQuery == query)
        return s.extraHasMore.value_or(false);
    return s.firstPage && s.firstPage->hasMore;
}

void inboxAddPage(InboxListState& s, const EmailListQuery& query, const EmailInbox& page)
{
    // Built from the loaded rows and not the visible ones, so a thread hidden by the user is not
    // added a second time.
    const QList<EmailThreadSummary> loaded = inboxLoadedRows(s, query);
    QSet<QString> seen;
    for (const auto& r : loaded)
        seen.insert(r.id);
    if (!s.extraQuery || *s.extraQuery != query) {
        s.extraRows.clear();
        s.extraQuery = query;
    }
    int added = 0;
    // Pages can overlap when mail arrives between two requests: with 1, 2, 3 loaded, a page of 3,
    // 4 adds just 4.
    for (const auto& t : page.threads)
        if (!seen.contains(t.id)) {
            seen.insert(t.id);
            s.extraRows << t;
            ++added;
        }
    // A page that brought nothing new ends the list even if the server says there is more;
    // otherwise the same request could repeat without end.
    s.extraHasMore = page.hasMore && added > 0;
}

QString inboxTitle(const EmailInbox& first, const EmailListQuery& q)
{
    // The cases go from the narrowest to the widest: a search outranks a label, and a label
    // outranks the mailbox and folder.
    if (!q.search.isEmpty())
        return QStringLiteral("Resultados");
    if (q.labelId) {
        const auto labels = first.labelsById();
        return labels.contains(*q.labelId) ? labels.value(*q.labelId).name : QStringLiteral("Etiqueta");
    }
    std::optional<QString> mailbox;
    if (q.addressId && *q.addressId == QLatin1String(kSystemMailboxes))
        mailbox = QStringLiteral("Sistema");
    else if (q.addressId)
        if (const auto a = first.addressById(*q.addressId))
            mailbox = a->name();
    if (mailbox)
        return q.folder == EmailFolder::inbox ? *mailbox : emailFolderLabel(q.folder) + QStringLiteral(" · ") + *mailbox;
    if (q.folder == EmailFolder::inbox && first.addresses.size() > 1)
        return QStringLiteral("Todas las bandejas de entrada");
    return emailFolderLabel(q.folder);
}

QString inboxBulkText(const QString& word, int n, bool allArchived)
{
    const QString count = QString::number(n);
    if (word == QLatin1String("archive")) {
        if (allArchived)
            return n == 1 ? QStringLiteral("Conversación movida a Recibidos")
                          : count + QStringLiteral(" conversaciones movidas a Recibidos");
        return n == 1 ? QStringLiteral("Conversación archivada") : count + QStringLiteral(" conversaciones archivadas");
    }
    if (word == QLatin1String("unread"))
        return n == 1 ? QStringLiteral("Conversación marcada como no leída")
                      : count + QStringLiteral(" conversaciones marcadas como no leídas");
    if (word == QLatin1String("read"))
        return n == 1 ? QStringLiteral("Conversación marcada como leída")
                      : count + QStringLiteral(" conversaciones marcadas como leídas");
    if (word == QLatin1String("star"))
        return n == 1 ? QStringLiteral("Conversación destacada") : count + QStringLiteral(" conversaciones destacadas");
    if (word == QLatin1String("unstar"))
        return n == 1 ? QStringLiteral("Se quitó la estrella") : QStringLiteral("Se quitaron ") + count + QStringLiteral(" estrellas");
    return {};
}

QString inboxBulkFailureText(const QString& reason, int done, int n)
{
    return reason + QStringLiteral(" Se completaron %1 de %2.").arg(done).arg(n);
}

QList<EmailThreadSummary> inboxFiltered(const QList<EmailThreadSummary>& rows, const InboxFilters& f, const QDateTime& now)
{
    QList<EmailThreadSummary> out;
    for (const EmailThreadSummary& r : rows) {
        if (f.unreadOnly && !r.unread)
            continue;
        if (f.attachmentOnly && !r.hasAttachments)
            continue;
        if (f.starredOnly && !r.starred)
            continue;
        if (f.sender && r.fromEmail != f.sender && !r.senders.contains(*f.sender))
            continue;
        if (f.recipient && !r.participants.contains(*f.recipient))
            continue;
        if (f.days && (!r.lastMessageAt || *r.lastMessageAt <= now.addSecs(-qint64(*f.days) * 24 * 3600)))
            continue;
        out << r;
    }
    return out;
}

QList<QPair<QString, QString>> inboxSenderOptions(const EmailInbox& page)
{
    QList<QPair<QString, QString>> out;
    for (const EmailThreadSummary& t : page.threads) {
        if (!t.fromEmail)
            continue;
        const QString name = t.fromName ? *t.fromName : *t.fromEmail;
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == *t.fromEmail; });
        if (it == out.end())
            out.append({*t.fromEmail, name});
        else
            it->second = name;
    }
    return out;
}

QList<QPair<QString, QString>> inboxRecipientOptions(const EmailInbox& page)
{
    QSet<QString> own;
    for (const EmailAddress& a : page.addresses)
        own.insert(a.address.toLower());
    QHash<QString, QString> names;
    for (const EmailThreadSummary& t : page.threads)
        if (t.fromEmail)
            names.insert(t.fromEmail->toLower(), t.fromName ? *t.fromName : *t.fromEmail);
    QList<QPair<QString, QString>> out;
    QSet<QString> seen;
    for (const EmailThreadSummary& t : page.threads)
        for (const QString& p : t.participants) {
            if (own.contains(p) || seen.contains(p))
                continue;
            seen.insert(p);
            out.append({p, names.value(p, p)});
        }
    return out;
}

std::optional<QString> inboxMailboxTag(const EmailInbox& firstPage, const EmailListQuery& query,
                                       const EmailThreadSummary& row)
{
    const auto mailbox = firstPage.addressById(row.addressId);
    if (!mailbox)
        return std::nullopt;
    if (query.addressId == QLatin1String("__system__"))
        return mailbox->address;
    if (!query.search.isEmpty() && firstPage.addresses.size() > 1)
        return mailbox->name();
    return std::nullopt;
}

} // namespace qm
