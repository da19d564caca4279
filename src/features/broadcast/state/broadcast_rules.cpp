/*
 * Turns the broadcast records into the texts, tones and numbers that the screens show, and holds
 * the ticked chats of the add-chats sheet. Apart from that selection the functions keep no
 * changing state. Recipients pass through readRecipients() first; the Recipient methods then
 * derive the status, name and number from the stored strings on each call.
 */
#include "features/broadcast/state/broadcast_rules.h"
#include "framework/numbers/saturating.h"

#include "core/models/json_reader.h"
#include "core/models/spanish_dates.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace qm::broadcast {

namespace {

const QLatin1String kPersonSuffix("@s.whatsapp.net");
const QLatin1String kGroupSuffix("@g.us");

// A missing key and a JSON null both give an empty string, so callers need a single test for "no
// value".
QString fieldText(const boost::json::object& o, const char* key)
{
    const boost::json::value* v = o.if_contains(key);
    if (!v || v->is_null())
        return {};
    return jsonTextForm(*v);
}

} // namespace

QString kindLabel(const QString& kind)
{
    if (kind == QLatin1String("dynamic"))
        return QStringLiteral("Dinámica");
    if (kind == QLatin1String("static"))
        return QStringLiteral("Estática");
    return kind;
}

bool isStaticList(const ChatListDetail& detail)
{
    return detail.isStatic && detail.kind != QLatin1String("dynamic");
}

QString formatRunDate(const std::optional<QDateTime>& date)
{
    if (!date)
        return QStringLiteral("—");
    // Converted to local time first, so the text follows the viewer's clock whatever zone the date
    // carries.
    return spanishDate(date->toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
}

QString listSubtitle(const ChatList& list)
{
    QString text = QString::number(list.membersCount) + QStringLiteral(" miembros");
    if (list.runsCount > 0)
        text += QStringLiteral("  ·  ") + QString::number(list.runsCount) + QStringLiteral(" envíos");
    return text;
}

qint64 progressPercent(double progress)
{
    // Counts from outside below zero give no negative share; above the
    // total the share goes past 100 as the run reports it.
    return roundToInt64(clampedReal(progress, 0.0, HUGE_VAL) * 100.0);
}

qint64 parseSendInterval(const QString& text)
{
    // Built once and reused. The pattern must span the whole text: " 45 " is trimmed and gives 45,
    // while "1.5" and an empty text give 30.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+\\z"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return 30;
    // The pattern has already matched, so the conversion can fail only on a number out of range.
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)  // digits beyond 64 bits: the sign tells which end it is
        return trimmed.startsWith(QLatin1Char('-')) ? 1 : std::numeric_limits<qint64>::max();
    return value < 1 ? 1 : value;
}

// A state not listed here shows its raw text in the neutral tone instead of being hidden.
RunStateLook runStateLook(const QString& state)
{
    if (state == QLatin1String("finished"))
        return {QStringLiteral("Finalizado"), StateTone::done};
    if (state == QLatin1String("running"))
        return {QStringLiteral("En curso"), StateTone::active};
    if (state == QLatin1String("queued"))
        return {QStringLiteral("En cola"), StateTone::neutral};
    if (state == QLatin1String("cancelled"))
        return {QStringLiteral("Cancelado"), StateTone::neutral};
    if (state == QLatin1String("failed"))
        return {QStringLiteral("Fallido"), StateTone::failed};
    return {state, StateTone::neutral};
}

// An empty name counts as missing. Name "Ana" with phone "555" gives "Ana" over "555"; without the
// name, "555" is the title and the subtitle stays empty, so the phone is not shown twice.
ContactTexts contactTexts(const std::optional<QString>& name, const std::optional<QString>& phone,
                          const QString& unknown)
{
    ContactTexts out;
    if (name && !name->isEmpty())
        out.title = *name;
    else if (phone)
        out.title = *phone;
    else
        out.title = unknown;
    if (phone && !phone->isEmpty() && *phone != out.title)
        out.subtitle = *phone;
    return out;
}

QString memberLabel(const ChatListMember& member)
{
    if (member.name && !member.name->isEmpty())
        return *member.name;
    if (member.phone)
        return *member.phone;
    return QStringLiteral("este miembro");
}

// An empty or unfamiliar status counts as pending.
RecipientStatus Recipient::kind() const
{
    if (status == QLatin1String("sent"))
        return RecipientStatus::sent;
    if (status == QLatin1String("failed"))
        return RecipientStatus::failed;
    if (status == QLatin1String("skipped"))
        return RecipientStatus::skipped;
    return RecipientStatus::pending;
}

QString Recipient::number() const
{
    QString out = jid;
    out.remove(kPersonSuffix);
    out.remove(kGroupSuffix);
    return out;
}

QString Recipient::shownName() const
{
    if (!name.isEmpty())
        return name;
    // An address made of a suffix alone leaves no number, so the full address is shown instead of
    // a blank.
    const QString n = number();
    return n.isEmpty() ? jid : n;
}

QString Recipient::numberLine() const
{
    const QString n = number();
    // Without a name, shownName() already shows the number, and a second line would repeat it.
    return !name.isEmpty() && !n.isEmpty() ? n : QString();
}

QString recipientStatusLabel(RecipientStatus status)
{
    switch (status) {
    case RecipientStatus::sent:
        return QStringLiteral("Enviado");
    case RecipientStatus::failed:
        return QStringLiteral("Fallido");
    case RecipientStatus::skipped:
        return QStringLiteral("Omitido");
    // Leaves the switch for the shared return below, which also gives a value outside the enum a
    // label.
    case RecipientStatus::pending:
        break;
    }
    return QStringLiteral("Pendiente");
}

// Elements that are not objects are skipped, so a position in the result need not match the
// position in `targets`.
QList<Recipient> readRecipients(const boost::json::array& targets)
{
    QList<Recipient> out;
    for (const boost::json::value& item : targets) {
        const boost::json::object* o = item.if_object();
        if (!o)
            continue;
        // The values follow Recipient's field order, which must not change on one side alone. Name
        // and error are trimmed, so one made of spaces counts as empty.
        out.append(Recipient{fieldText(*o, "jid"), fieldText(*o, "name").trimmed(), fieldText(*o, "status"),
                             fieldText(*o, "error").trimmed(), fieldText(*o, "sent_at")});
    }
    return out;
}

QString recipientSentText(const QString& sentAt)
{
    // Needs a name of its own: the string_view below points into these bytes while the date is
    // parsed.
    const QByteArray utf8 = sentAt.toUtf8();
    return formatRunDate(parseIsoDate(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}

bool ChatSelection::contains(const QString& jid) const
{
    for (const Entry& e : entries_)
        if (e.jid == jid)
            return true;
    return false;
}

// Ticking a held chat again changes nothing, so its place and first name stay. Unticking and then
// ticking it puts it last, with the name given then.
void ChatSelection::set(const BroadcastTarget& chat, bool ticked)
{
    const bool held = contains(chat.jid);
    if (ticked && !held)
        entries_.append(Entry{chat.jid, chat.name});
    else if (!ticked && held)
        entries_.removeIf([&](const Entry& e) { return e.jid == chat.jid; });
}

} // namespace qm::broadcast
