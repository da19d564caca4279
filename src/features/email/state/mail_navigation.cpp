/*
 * Groups mailboxes by domain for ranking, picks search suggestions out of loaded threads, and
 * keeps recent searches in a process-wide cache backed by the preferences store. The grouping and
 * suggestion functions are pure: they read their arguments and return new lists. The recent
 * searches share the cache, keyed by scope, and the stored entries, whose keys all come from
 * keyOf. load fills the cache from the store, and add changes the cache first and then writes the
 * list out.
 */
#include "features/email/state/mail_navigation.h"

#include "core/forget_account.h"
#include "framework/log/log.h"
#include "framework/prefs/preferences.h"

#include <QHash>

#include <algorithm>

namespace qm {

namespace {

QString domainOf(const QString& address)
{
    // The last "@" counts, since a quoted local part may hold one itself. A text without "@" is
    // its own domain.
    const qsizetype at = address.lastIndexOf(u'@');
    return at < 0 ? address : address.mid(at + 1);
}

struct Ranked {
    EmailAddress address;
    qint64 unread = 0;
    qint64 threads = 0;
    bool hasMail = true;
};

QHash<QString, QStringList>& recentCache()
{
    // Allocated once and never freed, so no destructor at exit can take the cache away from code
    // that still runs then.
    static auto* cache = new QHash<QString, QStringList>;
    return *cache;
}

const LogoutForgetting forgetSearches{[] { RecentSearches::forgetAll(); }};

} // namespace

QList<EmailDomainGroup> emailDomainGroups(const QList<EmailAddress>& addresses, const std::optional<EmailInbox>& list,
                                          const std::optional<QString>& currentMailbox)
{
    QList<QPair<QString, QList<Ranked>>> byDomain;
    for (const EmailAddress& a : addresses) {
        Ranked r;
        r.address = a;
        if (list) {
            r.unread = list->unreadFor(a.id);
            r.threads = list->threadsFor(a.id);
        }
        // The order of the tests matters: list is only dereferenced once !list has ruled out a
        // missing one. The current mailbox counts as having mail even when the list has none for
        // it.
        r.hasMail = (currentMailbox && *currentMailbox == a.id) || !list || list->hasMail(a.id);
        const QString domain = domainOf(a.address);
        auto it = std::find_if(byDomain.begin(), byDomain.end(), [&](const auto& g) { return g.first == domain; });
        if (it == byDomain.end())
            byDomain.append({domain, {r}});
        else
            it->second << r;
    }
    QList<EmailDomainGroup> groups;
    for (auto& [domain, members] : byDomain) {
        // Unread decides before threads: a mailbox with 1 unread of 2 threads stands above one
        // with 0 unread of 9.
        std::stable_sort(members.begin(), members.end(), [](const Ranked& a, const Ranked& b) {
            if (a.unread != b.unread)
                return a.unread > b.unread;
            if (a.threads != b.threads)
                return a.threads > b.threads;
            return a.address.localPart() < b.address.localPart();
        });
        EmailDomainGroup g;
        g.domain = domain;
        // The split comes after the sort, so both halves keep the ranking. The sums take in the
        // mailboxes of both halves.
        for (const Ranked& r : members) {
            (r.hasMail ? g.withMail : g.withoutMail) << r.address;
            g.unread += r.unread;
            g.threads += r.threads;
        }
        groups << g;
    }
    std::stable_sort(groups.begin(), groups.end(), [](const EmailDomainGroup& a, const EmailDomainGroup& b) {
        if (a.unread != b.unread)
            return a.unread > b.unread;
        if (a.threads != b.threads)
            return a.threads > b.threads;
        return a.domain < b.domain;
    });
    return groups;
}

QList<QPair<QString, QString>> emailSearchPeople(const QList<EmailThreadSummary>& threads, const QString& query,
                                                 const QSet<QString>& ownAddresses)
{
    QList<QPair<QString, QString>> people;
    const auto listed = [&](const QString& address) {
        return std::any_of(people.begin(), people.end(), [&](const auto& p) { return p.first == address; });
    };
    // Senders go first because they can carry a name. Were participants listed first, a sender's
    // address would already be taken and would show without its name. The first matching thread
    // decides the name, and an empty query matches every text.
    for (const EmailThreadSummary& t : threads) {
        if (!t.fromEmail || t.fromEmail->isEmpty())
            continue;
        const QString address = *t.fromEmail;
        const QString name = t.fromName && !t.fromName->isEmpty() ? *t.fromName : address;
        if ((address.toLower().contains(query) || name.toLower().contains(query)) && !listed(address))
            people.append({address, name});
    }
    for (const EmailThreadSummary& t : threads)
        for (const QString& p : t.participants)
            if (p.contains(query) && !ownAddresses.contains(p) && !listed(p))
                people.append({p, p});
    return people;
}

QList<EmailThreadSummary> emailSearchThreads(const QList<EmailThreadSummary>& threads, const QString& query)
{
    QList<EmailThreadSummary> out;
    for (const EmailThreadSummary& t : threads) {
        // Tested before adding, so the scan stops at the sixth match, and the matches keep the
        // order of the threads given.
        if (out.size() >= 6)
            break;
        if (t.subject.toLower().contains(query) || t.snippet.toLower().contains(query))
            out << t;
    }
    return out;
}

QString RecentSearches::keyOf(const QString& scope)
{
    // forgetAll finds the entries by this same prefix, slash included, so the two must change
    // together.
    return QString::fromLatin1(storeKey) + u'/' + scope;
}

QStringList RecentSearches::load(const QString& scope)
{
    Preferences& store = Preferences::instance();
    const QString key = keyOf(scope);
    // A key that exists but yields no string list leaves the cached entry as it was; only a
    // missing key sets it to empty.
    if (const auto stored = store.getStringList(key))
        recentCache()[scope] = *stored;
    else if (!store.contains(key))
        recentCache()[scope] = {};
    return recentCache().value(scope);
}

void RecentSearches::add(const QString& scope, const QString& text)
{
    const QString q = text.trimmed();
    if (q.isEmpty())
        return;
    // Read first: a search made before the list was ever shown must not
    // overwrite the stored one.
    if (!recentCache().contains(scope))
        load(scope);
    // With "Factura" and "ana" kept, adding " factura " gives "factura", "ana": the newest
    // spelling wins. The cut to eight comes after the duplicate is gone, so repeating a search
    // pushes no other one out.
    QStringList next{q};
    for (const QString& old : recentCache().value(scope))
        if (old.toLower() != q.toLower())
            next << old;
    next = next.mid(0, 8);
    recentCache()[scope] = next;
    Preferences& store = Preferences::instance();
    if (!store.setValue(keyOf(scope), next))
        log::debug(QStringLiteral("email"), QStringLiteral("recent searches not written: ") + store.lastError());
}

void RecentSearches::forgetAll()
{
    // The cache has to go along with the stored entries, or the next add would write the old
    // searches back.
    recentCache().clear();
    Preferences& store = Preferences::instance();
    const QString prefix = QString::fromLatin1(storeKey) + u'/';
    for (const QString& key : store.keys())
        if (key.startsWith(prefix))
            store.remove(key);
}

void RecentSearches::dropMemory()
{
    recentCache().clear();
}

} // namespace qm
