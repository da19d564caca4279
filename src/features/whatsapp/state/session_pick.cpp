/*
 * Models a choice of lines as a value that can be stored, restored, sent as a query and described
 * in words, and keeps the current choice together with the saved groups. Stored text is parsed,
 * then narrowed to the lines now available, before it becomes state; a new choice is published
 * first and written to the preferences afterwards. Groups and picks convert both ways: a group
 * becomes a pick limited to the offered lines, and a pick finds the group that has its members.
 */
#include "features/whatsapp/state/session_pick.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "features/whatsapp/state/whatsapp_answers.h"
#include "framework/log/log.h"
#include "framework/prefs/preferences.h"

#include <boost/json/array.hpp>

#include <algorithm>

namespace qm {

const state::NotifierProvider<SessionPickNotifier> sessionPickProvider{QStringLiteral("sessionPickProvider")};
const state::AsyncNotifierProvider<SessionGroupsNotifier> sessionGroupsProvider{
    QStringLiteral("sessionGroupsProvider")};

namespace json = boost::json;

namespace {

// Serves both as the stored text and as the query's session_id value. If it changed, a choice
// stored earlier would be parsed as the id of a single line.
const QString kAll = QStringLiteral("__all__");

// Keeps the first occurrence of each id and the order of the rest: b, a, b becomes b, a.
QStringList distinct(const QStringList& ids)
{
    QStringList out;
    for (const QString& id : ids)
        if (!out.contains(id))
            out << id;
    return out;
}

QList<SessionGroup> sortedByName(QList<SessionGroup> groups)
{
    // Compares without regard to case; the stable sort leaves names that differ only by case in
    // their incoming order.
    std::stable_sort(groups.begin(), groups.end(), [](const SessionGroup& a, const SessionGroup& b) {
        return a.name.toLower() < b.name.toLower();
    });
    return groups;
}

} // namespace

SessionPick SessionPick::single(const QString& sessionId)
{
    SessionPick p;
    p.all_ = false;
    p.ids_ = {sessionId};
    return p;
}

// The list may end up with one id or none. The readers go by its size: one id behaves as a single
// pick, and an empty list is sent, stored and summarised as all.
SessionPick SessionPick::some(const QStringList& sessionIds)
{
    SessionPick p;
    p.all_ = false;
    p.ids_ = distinct(sessionIds);
    return p;
}

std::optional<SessionPick> SessionPick::parse(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    if (*text == kAll)
        return all();
    QStringList pieces;
    // Blank pieces and repeats disappear: "a, b,,a" gives a and b, "a,a" gives the single line a,
    // and "," gives none.
    for (const QString& piece : text->split(QLatin1Char(','))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces << trimmed;
    }
    pieces = distinct(pieces);
    if (pieces.isEmpty())
        return std::nullopt;
    if (pieces.size() == 1)
        return single(pieces.first());
    return some(pieces);
}

std::optional<SessionPick> SessionPick::restore(const std::optional<QString>& stored, const QStringList& available)
{
    const auto parsed = parse(stored);
    if (!parsed)
        return std::nullopt;
    if (parsed->isAll())
        return parsed;
    // Keeps the stored order and drops lines that are gone: "a,b,c" with a and c available gives a
    // and c, and with c alone the single line c. A subset that now covers every available line
    // stays a subset.
    QStringList kept;
    for (const QString& id : parsed->ids())
        if (available.contains(id))
            kept << id;
    if (kept.isEmpty())
        return std::nullopt;
    if (kept.size() == 1)
        return single(kept.first());
    return some(kept);
}

SessionPick SessionPick::fromTicked(const QStringList& ticked, const QStringList& offered)
{
    if (ticked.isEmpty())
        return all();
    // Ticking every offered line means all. The emptiness test is needed because all_of is true
    // for an empty range, which would turn any ticks into all when nothing is offered.
    if (!offered.isEmpty() && std::all_of(offered.begin(), offered.end(), [&](const QString& id) { return ticked.contains(id); }))
        return all();
    const QStringList ids = distinct(ticked);
    if (ids.size() == 1)
        return single(ids.first());
    return some(ids);
}

std::optional<QString> SessionPick::singleId() const
{
    if (!all_ && ids_.size() == 1)
        return ids_.first();
    return std::nullopt;
}

QStringList SessionPick::subset() const
{
    // Empty for a single pick as well as for all, so an empty subset does not by itself mean that
    // everything was chosen.
    return !all_ && ids_.size() > 1 ? ids_ : QStringList();
}

QUrlQuery SessionPick::query() const
{
    QUrlQuery q;
    if (const auto id = singleId()) {
        q.addQueryItem(QStringLiteral("session_id"), *id);
        return q;
    }
    // A subset accompanies the marker instead of replacing it: a and b give session_id=__all__
    // plus two session_ids[] items, while the pick of all sends the marker alone.
    q.addQueryItem(QStringLiteral("session_id"), kAll);
    for (const QString& id : subset())
        q.addQueryItem(QStringLiteral("session_ids[]"), id);
    return q;
}

QString SessionPick::serialize() const
{
    if (const auto id = singleId())
        return *id;
    // The joined form is the one parse splits again, so a pick of a and b is stored as "a,b" and
    // comes back in the same order.
    if (!all_ && !ids_.isEmpty())
        return ids_.join(QLatin1Char(','));
    return kAll;
}

QString SessionPick::toString() const
{
    return QStringLiteral("SessionPick(") + serialize() + QLatin1Char(')');
}

std::optional<SessionGroup> SessionPick::groupFor(const QList<SessionGroup>& groups) const
{
    if (all_ || ids_.size() < 2)
        return std::nullopt;
    // Order plays no part: a group of b, a matches a pick of a, b. The size test rules out a group
    // that covers just part of the pick, and the first match in the list wins.
    for (const SessionGroup& g : groups) {
        if (g.sessionIds.size() != ids_.size())
            continue;
        if (std::all_of(g.sessionIds.begin(), g.sessionIds.end(), [&](const QString& id) { return ids_.contains(id); }))
            return g;
    }
    return std::nullopt;
}

QString SessionPick::summary(const std::function<QString(const QString&)>& labelFor,
                             const QList<SessionGroup>& groups) const
{
    if (const auto id = singleId())
        return labelFor(*id);
    if (all_ || ids_.isEmpty())
        return QStringLiteral("Todas las sesiones");
    // A matching group's name takes precedence over the count; three lines without such a group
    // read "3 sesiones".
    if (const auto group = groupFor(groups))
        return group->name;
    return QString::number(ids_.size()) + QStringLiteral(" sesiones");
}

SessionGroup SessionGroup::fromJson(const json::object& map)
{
    const JsonReader r(map, "SessionGroup");
    SessionGroup g;
    const json::value* id = r.value("id");
    g.id = id ? jsonTextForm(*id) : QString();
    g.name = r.text("name");
    // An absent list leaves the group without lines, while a value of another type is reported as
    // a failure.
    if (const json::value* ids = r.value("session_ids")) {
        if (!ids->is_array())
            r.fail("session_ids", "expected a list");
        for (const json::value& item : ids->get_array())
            g.sessionIds << jsonTextForm(item);
    }
    return g;
}

SessionPick SessionGroup::toPick(const QStringList& offered) const
{
    QStringList ticked;
    // Lines that are not offered are left out before the pick is formed. A group of a, b, x gives
    // a and b when a, b, c are offered, but all when just a and b are.
    for (const QString& id : sessionIds)
        if (offered.contains(id) && !ticked.contains(id))
            ticked << id;
    return SessionPick::fromTicked(ticked, offered);
}

QList<WhatsappSession> pickerSessions(const QList<WhatsappSession>& sessions)
{
    QList<WhatsappSession> out;
    QSet<QString> seen;
    for (const WhatsappSession& s : sessions) {
        // Lines the user is not a member of are skipped, and of several records with the same
        // session id the first one stays.
        if (!s.member || seen.contains(s.sessionId))
            continue;
        seen.insert(s.sessionId);
        out << s;
    }
    return out;
}

QString defaultSessionId(const QList<WhatsappSession>& sessions)
{
    QList<WhatsappSession> sorted = sessions;
    std::stable_sort(sorted.begin(), sorted.end(), [](const WhatsappSession& a, const WhatsappSession& b) {
        if (!a.createdAt || !b.createdAt)
            return false;
        return *a.createdAt < *b.createdAt;
    });
    // With creation dates present this takes the oldest connected line, or the oldest of all when
    // none is connected. An empty input gives an empty id.
    for (const WhatsappSession& s : sorted)
        if (s.status == QLatin1String("connected"))
            return s.sessionId;
    return sorted.isEmpty() ? QString() : sorted.first().sessionId;
}

bool sessionCanBeUnified(const WhatsappSession& session)
{
    return session.provider == QLatin1String("baileys");
}

QStringList spannedSessions(const SessionPick& pick, const QList<WhatsappSession>& sessions)
{
    QStringList mergeable;
    for (const WhatsappSession& s : pickerSessions(sessions))
        if (sessionCanBeUnified(s))
            mergeable << s.sessionId;
    const QStringList subset = pick.subset();
    // A single pick has an empty subset too, so it gets the full mergeable list just as the pick
    // of all does.
    if (subset.isEmpty())
        return mergeable;
    QStringList out;
    for (const QString& id : subset)
        if (mergeable.contains(id))
            out << id;
    return out;
}

QCoro::Task<void> SessionPickNotifier::set(SessionPick pick)
{
    // Published before the write, so a preference that cannot be stored costs a log entry and the
    // choice still holds for this run.
    setState(pick);
    Preferences& prefs = Preferences::instance();
    if (!prefs.setValue(QString::fromLatin1(kSessionPickKey), pick.serialize()))
        log::debug(QStringLiteral("whatsapp"), QStringLiteral("the line choice was not stored: ") + prefs.lastError());
    co_return;
}

QCoro::Task<std::optional<SessionPick>> SessionPickNotifier::restoreFor(QList<WhatsappSession> sessions)
{
    const QList<WhatsappSession> candidates = pickerSessions(sessions);
    // With nothing to choose from, the current state is returned untouched, so an empty list
    // cannot replace an earlier choice.
    if (candidates.isEmpty())
        co_return state();
    QStringList ids;
    for (const WhatsappSession& s : candidates)
        ids << s.sessionId;
    std::optional<QString> stored;
    // A preference that cannot be read is treated like a missing one and leads to the default line
    // below.
    try {
        stored = Preferences::instance().getString(QString::fromLatin1(kSessionPickKey));
    } catch (...) {
        stored.reset();
    }
    std::optional<SessionPick> pick = SessionPick::restore(stored, ids);
    if (!pick)
        pick = SessionPick::single(defaultSessionId(candidates));
    // Published without being written back: a line that is absent for now stays in the stored text
    // and can be picked up again by a later restore.
    setState(pick);
    co_return pick;
}

QCoro::Task<QList<SessionGroup>> SessionGroupsNotifier::build()
{
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/chats/session-groups"));
    QList<SessionGroup> out;
    // The status is not consulted: an answer that is not an array gives an empty list, and items
    // that are not objects are passed over.
    if (const auto* list = response.json.if_array())
        for (const json::value& item : *list)
            if (const auto* map = item.if_object())
                out << SessionGroup::fromJson(*map);
    co_return out;
}

QCoro::Task<SessionGroup> SessionGroupsNotifier::save(QString name, QStringList sessionIds)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    json::array ids;
    for (const QString& id : sessionIds)
        ids.push_back(jsonText(id));
    json::object body;
    body["name"] = jsonText(name);
    body["session_ids"] = std::move(ids);
    const ApiResponse response = co_await api->post(QStringLiteral("/whatsapp/chats/session-groups"), body);
    const auto* map = response.json.if_object();
    if ((response.status != 200 && response.status != 201) || !map)
        throw AppException(whatsappErrorOr(response, QStringLiteral("No se pudo guardar el grupo")));
    const SessionGroup stored = SessionGroup::fromJson(*map);
    // The id is what later replacement and removal go by, so an answer without a usable one counts
    // as a failed save.
    if (stored.id.isEmpty() || stored.id == QLatin1String("null"))
        throw AppException(QStringLiteral("No se pudo guardar el grupo"));
    // The server has stored the group by now, so the caller still receives it even though the list
    // can no longer be updated.
    if (!guard)
        co_return stored;
    QList<SessionGroup> next;
    // Leaves out an entry with the same id before appending, so saving over a known group replaces
    // it instead of listing it twice. If no list has loaded yet, the new one holds this group
    // alone.
    if (const auto* current = state().valueOrNull())
        for (const SessionGroup& g : *current)
            if (g.id != stored.id)
                next << g;
    next << stored;
    setValue(sortedByName(next));
    co_return stored;
}

QCoro::Task<void> SessionGroupsNotifier::remove(SessionGroup group)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->del(apiPath("/whatsapp/chats/session-groups/", group.id));
    // A group the server no longer has is as good as deleted.
    if (!response.ok() && response.status != 404)
        throw AppException(whatsappErrorOr(response, QStringLiteral("No se pudo borrar el grupo")));
    if (!guard)
        co_return;
    QList<SessionGroup> next;
    if (const auto* current = state().valueOrNull())
        for (const SessionGroup& g : *current)
            if (g.id != group.id)
                next << g;
    // Taking an entry out does not disturb the order of the others, so no sorting is needed here.
    setValue(next);
}

} // namespace qm
