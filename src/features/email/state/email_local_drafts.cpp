/*
 * Keeps unsent drafts in a process-wide hash, one entry per scope, mirrored in the preferences as
 * a list of JSON texts. A change first makes sure the scope has been loaded, edits the list in
 * memory and then writes the whole list back. Log-out clears both copies and raises a counter,
 * which lets put refuse work begun before it. The hash and the counter are plain statics without a
 * lock.
 */
#include "features/email/state/email_local_drafts.h"

#include "core/forget_account.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "core/tenant_slug.h"
#include "features/auth/auth_notifier.h"
#include "framework/log/log.h"
#include "framework/prefs/preferences.h"
#include "framework/state/container.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QHash>

#include <algorithm>

namespace qm {

namespace json = boost::json;

namespace {

const QString kTag = QStringLiteral("email");

// What one scope holds in memory: the readable drafts, and the stored texts
// that could not be read (written back as they were).
struct ScopeDrafts {
    // Set once the store has been consulted, even if it held nothing usable; an empty draft list
    // alone does not tell the two states apart.
    bool loaded = false;
    QList<EmailDraft> drafts;
    QStringList unreadable;
};

// Goes up by one at each forgetAll and is not stored, so a generation has meaning only within the
// running process.
quint64& forgetCount()
{
    static quint64 count = 0;
    return count;
}

QHash<QString, ScopeDrafts>& scopes()
{
    // Kept for the process and never destroyed by a static destructor.
    static auto* all = new QHash<QString, ScopeDrafts>;
    return *all;
}

// The next account on this device never sees or sends these drafts.
const LogoutForgetting forgetDrafts{[] { EmailDrafts::forgetAll(); }};

void save(const QString& scope)
{
    // Writes the list as a whole, so the scope must already be loaded when this runs; put and
    // remove ensure it through loadedScope.
    const ScopeDrafts& s = scopes()[scope];
    QStringList texts;
    for (const EmailDraft& d : s.drafts)
        texts << QString::fromStdString(json::serialize(d.toJson()));
    texts += s.unreadable;
    Preferences& store = Preferences::instance();
    // With nothing left the key itself is removed. A single unreadable text is enough to keep it.
    const bool written = texts.isEmpty() ? store.remove(EmailDrafts::keyOf(scope))
                                         : store.setValue(EmailDrafts::keyOf(scope), texts);
    if (!written)
        log::debug(kTag, QStringLiteral("local drafts not written: ") + store.lastError());
}

// Before a change: the stored drafts must be in memory, or the write would
// drop them.
ScopeDrafts& loadedScope(const QString& scope)
{
    if (!scopes()[scope].loaded)
        EmailDrafts::load(scope);
    // The reference points into the hash: adding another scope or clearing the hash can invalidate
    // it, so use it at once and do not hold on to it.
    return scopes()[scope];
}

} // namespace

EmailDraft EmailDraft::fromJson(const json::object& map, const QDateTime& now)
{
    const JsonReader r(map, "EmailDraft");
    EmailDraft d;
    d.id = r.anyAsText("id");
    // A mode name that is not recognised does not reject the draft, so its text can still be
    // opened as a new message.
    d.mode = composeModeFromName(r.anyAsText("mode")).value_or(ComposeMode::compose);
    d.threadId = r.anyAsTextOrNone("thread_id");
    d.to = r.anyAsText("to");
    d.cc = r.anyAsText("cc");
    d.bcc = r.anyAsText("bcc");
    d.subject = r.anyAsText("subject");
    d.body = r.anyAsText("body");
    d.fromAddressId = r.anyAsTextOrNone("from_address_id");
    d.quoteHtml = r.anyAsTextOrNone("quote_html");
    if (const json::value* files = r.value("files"); files && !files->is_null()) {
        // Failing here makes load keep the whole stored text as unreadable, rather than accept the
        // draft and lose its files at the next write.
        if (!files->is_array())
            r.fail("files", "expected a list");
        for (const json::value& f : files->get_array())
            if (const auto* o = f.if_object())
                d.files << EmailOutgoingFile::fromJson(*o);
    }
    d.updatedAt = r.lenientLocalDate("updated_at").value_or(now);
    return d;
}

json::object EmailDraft::toJson() const
{
    json::array list;
    for (const EmailOutgoingFile& f : files)
        list.push_back(f.toJson());
    json::object o;
    o["id"] = jsonText(id);
    o["mode"] = jsonText(composeModeName(mode));
    o["thread_id"] = jsonText(threadId);
    o["to"] = jsonText(to);
    o["cc"] = jsonText(cc);
    o["bcc"] = jsonText(bcc);
    o["subject"] = jsonText(subject);
    o["body"] = jsonText(body);
    o["from_address_id"] = jsonText(fromAddressId);
    o["quote_html"] = jsonText(quoteHtml);
    o["files"] = std::move(list);
    // Milliseconds are kept because load sorts by this time: drafts saved at 10:00:00.120 and
    // 10:00:00.480 still come back in the right order.
    o["updated_at"] = jsonText(updatedAt.toLocalTime().toString(Qt::ISODateWithMs));
    return o;
}

EmailComposeArgs EmailDraft::args() const
{
    EmailComposeArgs a;
    a.mode = mode;
    a.threadId = threadId;
    a.to = to;
    a.cc = cc;
    a.bcc = bcc;
    a.subject = subject;
    a.quoteHtml = quoteHtml;
    a.fromAddressId = fromAddressId;
    // Passing the id along lets a later put with the same id replace this draft instead of adding
    // a second one.
    a.draftId = id;
    a.body = body;
    a.files = files;
    return a;
}

QString EmailDrafts::keyOf(const QString& scope)
{
    return QString::fromLatin1(storeKey) + u'/' + scope;
}

QList<EmailDraft> EmailDrafts::cached(const QString& scope)
{
    // Uses value() rather than operator[], so asking about an unknown scope does not create an
    // entry for it.
    return scopes().value(scope).drafts;
}

QList<EmailDraft> EmailDrafts::load(const QString& scope)
{
    ScopeDrafts& s = scopes()[scope];
    Preferences& store = Preferences::instance();
    const QString key = keyOf(scope);
    if (store.contains(key) && !store.getStringList(key)) {
        // Not a list of texts: nothing here can be read. What is in memory
        // stays, and the next write replaces the value.
        log::debug(kTag, QStringLiteral("local drafts: the stored value is not a list"));
        // Marked as loaded so that loadedScope does not try the same value again before each
        // change.
        s.loaded = true;
        return s.drafts;
    }
    const QStringList texts = store.getStringList(key).value_or(QStringList{});
    // Taken once for the whole list: drafts without a readable time all get the same one, and the
    // stable sort then leaves them in their stored order.
    const QDateTime now = QDateTime::currentDateTime();
    QList<EmailDraft> drafts;
    QStringList unreadable;
    // Each text is parsed on its own, so one broken entry does not take the others with it. With
    // three texts of which the second is broken, two become drafts and one goes to the unreadable
    // list.
    for (const QString& text : texts) {
        try {
            const json::value v = json::parse(text.toStdString());
            if (!v.is_object())
                throw RecordParseError("EmailDraft: expected a map");
            drafts << EmailDraft::fromJson(v.as_object(), now);
        } catch (const std::exception& e) {
            log::debug(kTag, QStringLiteral("local draft kept unread: ") + QString::fromUtf8(e.what()));
            unreadable << text;
        }
    }
    std::stable_sort(drafts.begin(), drafts.end(),
                     [](const EmailDraft& a, const EmailDraft& b) { return a.updatedAt > b.updatedAt; });
    // Drafts put in this run and not yet stored (a write that failed) stay.
    for (const EmailDraft& mine : s.drafts)
        if (std::none_of(drafts.begin(), drafts.end(), [&](const EmailDraft& d) { return d.id == mine.id; }))
            drafts.prepend(mine);
    s.drafts = drafts;
    s.unreadable = unreadable;
    s.loaded = true;
    return s.drafts;
}

quint64 EmailDrafts::generation()
{
    return forgetCount();
}

void EmailDrafts::put(const QString& scope, const EmailDraft& draft, std::optional<quint64> ifGeneration)
{
    // For example, a send that read generation 2 finds 3 after a log-out and stores nothing.
    // Callers that pass no generation skip this check.
    if (ifGeneration && *ifGeneration != forgetCount()) {
        log::debug(kTag, QStringLiteral("draft not kept: the account was signed out"));
        return;
    }
    ScopeDrafts& s = loadedScope(scope);
    // Removing before prepending keeps one entry per id and moves an edited draft to the front.
    s.drafts.removeIf([&](const EmailDraft& d) { return d.id == draft.id; });
    s.drafts.prepend(draft);
    save(scope);
}

void EmailDrafts::remove(const QString& scope, const std::optional<QString>& id)
{
    if (!id)
        return;
    ScopeDrafts& s = loadedScope(scope);
    // When no draft has this id the list is unchanged, and the write is spared.
    if (s.drafts.removeIf([&](const EmailDraft& d) { return d.id == *id; }) == 0)
        return;
    save(scope);
}

void EmailDrafts::forgetAll()
{
    // Clearing alone would not stop a send still under way from storing its draft again; the
    // raised count makes its put return early.
    ++forgetCount();
    scopes().clear();
    Preferences& store = Preferences::instance();
    // Going by the stored keys also reaches scopes that were not loaded in this run. The slash
    // keeps other keys that merely begin with the same word out of the match.
    const QString prefix = QString::fromLatin1(storeKey) + u'/';
    for (const QString& key : store.keys())
        if (key.startsWith(prefix) && !store.remove(key))
            log::debug(kTag, QStringLiteral("local drafts not forgotten: ") + store.lastError());
}

void EmailDrafts::dropMemory()
{
    // The generation stays as it is, so puts holding it are still accepted, and the next change
    // loads the scope from the store again.
    scopes().clear();
}

QString emailDeviceScope(state::Container& container)
{
    const auto auth = container.read(authProvider);
    // Without a signed-in user the id part is empty: slug "acme" with user "7" gives "acme/7", and
    // signed out it gives "acme/".
    const QString user = auth.hasValue() && auth.value() ? auth.value()->id : QString();
    return activeTenantSlug().value_or(QString()) + u'/' + user;
}

} // namespace qm
