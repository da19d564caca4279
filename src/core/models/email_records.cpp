/*
 * Builds the values of a thread list from the server's JSON and answers what a list shows: sender
 * and recipient lines, label colours, unread totals and which mailboxes hold mail. Parsing runs
 * from the inbox down through its mailboxes to their labels, and an error in a label gains the
 * names of the levels above it on its way out. The count maps are optional, so the inbox queries
 * first check whether the server sent them and otherwise use the loaded rows or a fixed answer.
 * Queries leave the values unchanged, and copyWith works on a copy.
 */
#include "core/models/email_records.h"

#include "framework/numbers/saturating.h"

#include "core/models/email_record_rules.h"
#include "core/models/email_text.h"
#include "core/models/json_reader.h"

#include <QRegularExpression>

namespace qm {

namespace {

// The comparison is case-sensitive against lower-case names, so the caller must pass the local
// part already lower-cased.
bool isSystemLocalPart(const QString& localPart)
{
    static const QStringList names{QStringLiteral("abuse"), QStringLiteral("postmaster"), QStringLiteral("hostmaster"),
                                   QStringLiteral("webmaster"), QStringLiteral("mailer-daemon")};
    return names.contains(localPart);
}

// Each entry's key and its value as an integer (null and below zero: 0);
// none when the value is not a map.
std::optional<QHash<QString, qint64>> counts(const JsonReader& r, std::string_view key)
{
    const boost::json::object* map = r.mapIfMap(key);
    // No map and an empty map differ for the callers: without one unreadFor counts the loaded
    // rows, while an empty one makes every count 0.
    if (!map)
        return std::nullopt;
    QHash<QString, qint64> out;
    out.reserve(qsizetype(map->size()));
    const JsonReader entries(*map, r.record());
    for (const auto& entry : *map) {
        const std::string_view k(entry.key().data(), entry.key().size());
        // A negative count is raised to 0, as it would otherwise cancel part of the other
        // mailboxes' counts in the unread sum.
        out.insert(toQString(k), std::max<qint64>(0, entries.wholeOrNone(k).value_or(0)));
    }
    return out;
}

} // namespace

EmailLabel EmailLabel::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailLabel");
    EmailLabel l;
    l.id = r.anyAsText("id");
    l.name = r.anyAsText("name");
    l.color = r.anyAsText("color", QStringLiteral("gray"));
    return l;
}

QList<EmailLabel> EmailLabel::listFrom(const boost::json::value* value)
{
    return email::recordsFrom<EmailLabel>(value, "labels");
}

QRgb EmailLabel::swatch() const
{
    // Names match exactly, so "Red" gets gray's colour. The leading FF of each value is full
    // opacity.
    static const QHash<QString, QRgb> swatches{
        {QStringLiteral("gray"), 0xFF5F6368},   {QStringLiteral("red"), 0xFFD93025},
        {QStringLiteral("orange"), 0xFFE37400}, {QStringLiteral("yellow"), 0xFFF9AB00},
        {QStringLiteral("green"), 0xFF188038},  {QStringLiteral("teal"), 0xFF00897B},
        {QStringLiteral("blue"), 0xFF1A73E8},   {QStringLiteral("purple"), 0xFF9334E6},
    };
    // The fallback repeats the "gray" entry above, so the two must change together.
    return swatches.value(color, 0xFF5F6368);
}

EmailAddress EmailAddress::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailAddress");
    EmailAddress a;
    a.id = r.anyAsText("id");
    a.address = r.anyAsText("address");
    a.displayName = r.anyAsTextOrNone("display_name");
    a.catchAll = r.trueOnly("catch_all");
    const boost::json::value* system = r.value("system");
    // Only a real JSON boolean decides here; a text such as "true" is passed over. The fallback
    // uses catchAll and address, so both must be read before this point. "Postmaster@" is
    // lower-cased first and so counts as a system mailbox.
    if (system && system->is_bool())
        a.system = system->as_bool();
    else
        a.system = a.catchAll || isSystemLocalPart(a.localPart().toLower());
    try {
        a.labels = EmailLabel::listFrom(r.value("labels"));
    } catch (const RecordParseError& e) {
        // The error from listFrom starts at "labels"; this puts the owning record in front of it.
        throw e.within("EmailAddress");
    }
    return a;
}

QString EmailAddress::name() const
{
    // Parsing keeps an empty display name as an empty text, so being present is not enough here.
    return displayName && !displayName->isEmpty() ? *displayName : address;
}

QString EmailAddress::localPart() const
{
    const qsizetype at = address.indexOf(u'@');
    return at < 0 ? address : address.left(at);
}

QString EmailAddress::mailboxLabel() const
{
    return catchAll ? QStringLiteral("catch-all") : localPart() + u'@';
}

QList<EmailAddress> emailAddressesOf(const boost::json::object& answer)
{
    const JsonReader r(answer, "EmailInbox");
    // Only the mailbox list is read, so the rest of the answer is not parsed into records.
    return r.recordList<EmailAddress>("addresses");
}

QString emailShortName(const QString& text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at >= 0)
        return text.left(at);
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Trimming comes first because a leading blank would make the first piece empty: " Ana Ruiz"
    // gives "Ana". A blank text gives an empty name.
    return text.trimmed().split(blanks).value(0);
}

EmailThreadSummary EmailThreadSummary::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailThreadSummary");
    EmailThreadSummary t;
    t.id = r.anyAsText("id");
    t.subject = email::subjectOf(r);
    t.snippet = r.anyAsText("snippet");
    t.messageCount = r.wholeOrNone("message_count").value_or(0);
    t.lastMessageAt = r.lenientDate("last_message_at");
    t.addressId = r.anyAsText("address_id");
    t.unread = r.trueOnly("unread");
    t.starred = r.trueOnly("starred");
    t.state = r.anyAsText("state", QStringLiteral("inbox"));
    t.hasAttachments = r.trueOnly("has_attachments");
    t.attachments = r.textList("attachments");
    // The fallback is the number of names in attachments, so that list must be read first.
    t.attachmentCount = r.wholeOrNone("attachment_count").value_or(t.attachments.size());
    // An empty name or address becomes none, which lets senderLine and onlyMe test for presence
    // alone.
    t.fromName = email::nonEmptyText(r, "from_name");
    t.fromEmail = email::nonEmptyText(r, "from_email");
    t.senders = r.textList("senders");
    t.participants = r.textList("participants");
    for (QString& p : t.participants)
        p = p.toLower();
    t.sentTo = r.textList("sent_to");
    t.undelivered = r.trueOnly("undelivered");
    t.labelIds = r.textList("label_ids");
    t.hasDraft = r.trueOnly("has_draft");
    return t;
}

QString EmailThreadSummary::senderLine() const
{
    // Several senders are shortened and a single one is not: "Ana Ruiz" and "Luis Gil" give "Ana,
    // Luis", while "Ana Ruiz" alone stays whole.
    if (senders.size() > 1) {
        QStringList names;
        names.reserve(senders.size());
        for (const QString& s : senders)
            names << emailShortName(s);
        return names.join(QStringLiteral(", "));
    }
    if (senders.size() == 1)
        return senders.front();
    if (fromName)
        return *fromName;
    if (fromEmail)
        return *fromEmail;
    return QStringLiteral("(desconocido)");
}

bool EmailThreadSummary::onlyMe() const
{
    // A from name or address rules it out even when senders holds just "yo". With no senders
    // either, the loop finds nothing against it and the answer is true.
    if (fromName || fromEmail)
        return false;
    for (const QString& s : senders)
        if (s != QLatin1String("yo"))
            return false;
    return true;
}

std::optional<QString> EmailThreadSummary::toLine() const
{
    if (sentTo.isEmpty())
        return std::nullopt;
    QStringList names;
    names.reserve(sentTo.size());
    // displayNameOf must run first: it reduces "Ana Ruiz <address>" to "Ana Ruiz", which is then
    // cut to "Ana". Shortening first would cut at the "@" and keep the "<".
    for (const QString& r : sentTo)
        names << emailShortName(displayNameOf(r));
    return QStringLiteral("Para: ") + names.join(QStringLiteral(", "));
}

// An argument of none leaves that field as it is, so one flag can change without knowing the
// other.
EmailThreadSummary EmailThreadSummary::copyWith(std::optional<bool> starredValue,
                                                std::optional<bool> unreadValue) const
{
    EmailThreadSummary copy = *this;
    if (starredValue)
        copy.starred = *starredValue;
    if (unreadValue)
        copy.unread = *unreadValue;
    return copy;
}

EmailInbox EmailInbox::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailInbox");
    EmailInbox in;
    in.addresses = r.recordList<EmailAddress>("addresses");
    in.selectedAddressId = r.anyAsTextOrNone("selected_address_id");
    in.threads = r.recordList<EmailThreadSummary>("threads");
    in.hasMore = r.trueOnly("has_more");
    in.unreadCounts = counts(r, "unread_counts");
    in.mailboxThreads = counts(r, "mailbox_threads");
    in.draftsCount = r.wholeOrNone("drafts_count");
    return in;
}

qint64 EmailInbox::unreadFor(const std::optional<QString>& addressId) const
{
    // This count covers only the threads loaded in this answer, so it can be lower than the
    // mailbox's real total when hasMore is set.
    if (!unreadCounts) {
        qint64 n = 0;
        for (const auto& t : threads)
            if (t.unread && !t.archived() && (!addressId || t.addressId == *addressId))
                ++n;
        return n;
    }
    if (!addressId) {
        // Held at the range's end: a server's counts near 2^63 must not
        // overflow the total.
        qint64 sum = 0;
        for (auto it = unreadCounts->cbegin(); it != unreadCounts->cend(); ++it)
            sum = saturatingAdd(sum, it.value());
        return sum;
    }
    // A mailbox that the server's map leaves out has 0 unread; its loaded rows are not counted
    // instead.
    return unreadCounts->value(*addressId, 0);
}

std::optional<EmailAddress> EmailInbox::addressById(const QString& id) const
{
    // The first mailbox with the id wins, and the caller gets a copy of it.
    for (const auto& a : addresses)
        if (a.id == id)
            return a;
    return std::nullopt;
}

QHash<QString, EmailLabel> EmailInbox::labelsById() const
{
    QHash<QString, EmailLabel> out;
    for (const auto& a : addresses)
        for (const auto& l : a.labels)
            out.insert(l.id, l);
    return out;
}

qint64 EmailInbox::threadsFor(const QString& id) const
{
    // 0 can mean no threads or no counts from the server, so hasMail checks mailboxThreads itself
    // before it calls this.
    return mailboxThreads ? mailboxThreads->value(id, 0) : 0;
}

bool EmailInbox::hasMail(const QString& id) const
{
    // Without counts nothing shows that a mailbox is empty, so it is taken to have mail.
    if (!mailboxThreads)
        return true;
    // The two maps are separate, so a mailbox missing from one can still show mail through the
    // other.
    return threadsFor(id) >= 1 || unreadFor(id) >= 1;
}

} // namespace qm
