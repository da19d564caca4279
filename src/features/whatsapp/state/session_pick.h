#pragma once

// Which WhatsApp lines the chat list shows: every line, one line or a chosen
// set of lines; the lines a user may pick and the default one; the saved
// groups of lines.

#include "core/models/whatsapp_records.h"
#include "framework/state/providers.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <boost/json/object.hpp>

#include <functional>
#include <optional>

namespace qm {

struct SessionGroup;

// An immutable choice of lines. Equality, hash and text form follow the
// serialized text, so two picks of the same lines in another order differ
// and the every-line pick equals a pick with no ids.
class SessionPick {
public:
    // The every-line pick.
    SessionPick() = default;
    static SessionPick all() { return SessionPick(); }
    static SessionPick single(const QString& sessionId);
    // The distinct ids in first-seen order (callers give two or more).
    static SessionPick some(const QStringList& sessionIds);

    // None for no text, blank text or only blanks and commas; "__all__"
    // (exactly, before trimming) is the every-line pick.
    static std::optional<SessionPick> parse(const std::optional<QString>& text);
    // The pick of the stored text limited to the available ids.
    static std::optional<SessionPick> restore(const std::optional<QString>& stored, const QStringList& available);
    // Nothing ticked, or every offered id ticked: every line; one: that line.
    static SessionPick fromTicked(const QStringList& ticked, const QStringList& offered);

    bool isAll() const { return all_; }
    const QStringList& ids() const { return ids_; }
    std::optional<QString> singleId() const;
    bool isUnified() const { return !singleId().has_value(); }
    QStringList subset() const;
    // The request parameters that select the pick's chats.
    QUrlQuery query() const;

    QString serialize() const;
    // "SessionPick(" + serialize() + ")".
    QString toString() const;

    // The first group of exactly the pick's lines; none for fewer than 2 ids.
    std::optional<SessionGroup> groupFor(const QList<SessionGroup>& groups) const;
    QString summary(const std::function<QString(const QString&)>& labelFor, const QList<SessionGroup>& groups) const;

    friend bool operator==(const SessionPick& a, const SessionPick& b) { return a.serialize() == b.serialize(); }

private:
    bool all_ = true;
    QStringList ids_;
};

inline size_t qHash(const SessionPick& pick, size_t seed = 0)
{
    return qHash(pick.serialize(), seed);
}

struct SessionGroup {
    QString id;
    QString name;
    QStringList sessionIds;

    // "id" by its text form; "name" a text or absent; "session_ids" a list or
    // absent (items by their text form). Another type fails the parse.
    static SessionGroup fromJson(const boost::json::object& map);
    // The pick of the group's lines that are still offered.
    SessionPick toPick(const QStringList& offered) const;
    bool operator==(const SessionGroup&) const = default;
};

// The lines a user may pick: member lines, the first of each session id.
QList<WhatsappSession> pickerSessions(const QList<WhatsappSession>& sessions);
// The oldest connected line, else the oldest line (lines without a creation
// date compare as equal). `sessions` must not be empty.
QString defaultSessionId(const QList<WhatsappSession>& sessions);
// Lines of the "baileys" provider take part in merged inboxes.
bool sessionCanBeUnified(const WhatsappSession& session);
// The session ids a unified pick covers among the lines that can be merged.
QStringList spannedSessions(const SessionPick& pick, const QList<WhatsappSession>& sessions);

inline constexpr const char* kSessionPickKey = "wa_session_pick";

// The current pick; none until the chat list restores it or the user picks.
class SessionPickNotifier : public state::Notifier<std::optional<SessionPick>> {
public:
    std::optional<SessionPick> build() override { return std::nullopt; }
    // Sets the pick at once, then stores it (a failure to store is ignored).
    QCoro::Task<void> set(SessionPick pick);
    // The stored pick limited to the pickable lines, else the default line;
    // set without storing it. Nothing changes when no line can be picked.
    QCoro::Task<std::optional<SessionPick>> restoreFor(QList<WhatsappSession> sessions);
};

extern const state::NotifierProvider<SessionPickNotifier> sessionPickProvider;

// The user's saved groups of lines, sorted by name without regard to case
// after each save.
class SessionGroupsNotifier : public state::AsyncNotifier<QList<SessionGroup>> {
public:
    QCoro::Task<QList<SessionGroup>> build() override;
    // Stores the group; succeeds only on 200/201 with a group that has an id.
    QCoro::Task<SessionGroup> save(QString name, QStringList sessionIds);
    // A 404 (already gone) counts as done; a server error fails and keeps the list.
    QCoro::Task<void> remove(SessionGroup group);
};

extern const state::AsyncNotifierProvider<SessionGroupsNotifier> sessionGroupsProvider;

} // namespace qm

Q_DECLARE_METATYPE(qm::SessionPick)
