#pragma once

// Messages started on this device and left unsent: EmailDraft is one of them,
// EmailDrafts keeps them in the preferences store so that they survive a
// restart. They belong to one workspace and one user (the scope): each scope
// has its own stored list, and log-out forgets them all, so the next account
// never sees or sends them.

#include "core/models/email_drafts.h"
#include "core/models/email_values.h"
#include "features/email/state/email_compose_args.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

namespace state {
class Container;
}

struct EmailDraft {
    QString id;
    ComposeMode mode = ComposeMode::compose;
    std::optional<QString> threadId = {};
    QString to = {};
    QString cc = {};
    QString bcc = {};
    QString subject = {};
    QString body = {};
    std::optional<QString> fromAddressId = {};
    std::optional<QString> quoteHtml = {};
    QList<EmailOutgoingFile> files = {};
    QDateTime updatedAt = {}; // local time

    // Every scalar by its text form; an unknown or missing mode reads as
    // compose; "files" must be a list (elements that are not maps skipped);
    // a missing or unreadable "updated_at" reads as `now`. Throws
    // RecordParseError for a value of the wrong type.
    static EmailDraft fromJson(const boost::json::object& map, const QDateTime& now = QDateTime::currentDateTime());
    // The twelve keys in order, absent values as null, the time as local
    // ISO-8601 text without a zone.
    boost::json::object toJson() const;
    // The composer's arguments that reopen it (no display names, no server draft).
    EmailComposeArgs args() const;

    bool operator==(const EmailDraft&) const = default;
};

// The stored local drafts of each scope, newest first. The store is read
// entry by entry: an entry that cannot be read is kept as it was stored
// (after the readable ones), so a later write never wipes drafts it could
// not read. A write that fails leaves the drafts in memory for this run.
class EmailDrafts {
public:
    static constexpr const char* storeKey = "email_drafts";

    // The drafts in memory for the scope (empty until loaded or changed).
    static QList<EmailDraft> cached(const QString& scope);
    // Reads the scope's stored list, sorted by updatedAt, newest first; a
    // store that cannot be read leaves the cache as it was.
    static QList<EmailDraft> load(const QString& scope);
    // Puts the draft first, replacing the one with its id, and writes. With
    // `ifGeneration`, only while no log-out has forgotten the drafts since
    // that generation was read: work that outlives a log-out (a send in its
    // undo window, a composer torn down with the session) never stores the
    // old account's mail again.
    static void put(const QString& scope, const EmailDraft& draft, std::optional<quint64> ifGeneration = std::nullopt);
    // Counts the log-outs of this run.
    static quint64 generation();
    // Removes the drafts with this id and writes; nothing for none.
    static void remove(const QString& scope, const std::optional<QString>& id);
    // Forgets every scope's drafts, in memory and in the store (at log-out).
    static void forgetAll();
    // Drops what is in memory (the store stays): what a new start sees.
    static void dropMemory();

    // The preferences key of a scope's list.
    static QString keyOf(const QString& scope);
};

// The scope of the signed-in user in the active workspace:
// "<workspace slug>/<user id>".
QString emailDeviceScope(state::Container& container);

} // namespace qm
