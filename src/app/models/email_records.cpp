/*
 * Builds email address records from JSON through JsonReader and derives their display texts from
 * the parsed fields.
 */
#include "app/models/email_records.h"

#include "app/models/json_reader.h"

namespace qm {

namespace {

// The match is case-sensitive, so callers pass the local part in lower case.
bool isSystemLocalPart(const QString& localPart)
{
    static const QStringList names{QStringLiteral("abuse"), QStringLiteral("postmaster"), QStringLiteral("hostmaster"),
                                   QStringLiteral("webmaster"), QStringLiteral("mailer-daemon")};
    return names.contains(localPart);
}

} // namespace

EmailAddress EmailAddress::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailAddress");
    EmailAddress a;
    a.id = r.anyAsText("id");
    a.address = r.anyAsText("address");
    a.displayName = r.anyAsTextOrNone("display_name");
    a.catchAll = r.trueOnly("catch_all");
    // A boolean "system" wins, even when false. Otherwise the flag is derived from catchAll and
    // address, which must be read first: a local part "Abuse" gives true.
    const boost::json::value* system = r.value("system");
    if (system && system->is_bool())
        a.system = system->as_bool();
    else
        a.system = a.catchAll || isSystemLocalPart(a.localPart().toLower());
    return a;
}

QString EmailAddress::name() const
{
    // An empty display name counts as none.
    return displayName && !displayName->isEmpty() ? *displayName : address;
}

QString EmailAddress::localPart() const
{
    const qsizetype at = address.indexOf(u'@');
    // Without an @ the whole text is the local part; a leading @ gives an empty one.
    return at < 0 ? address : address.left(at);
}

QString EmailAddress::mailboxLabel() const
{
    return catchAll ? QStringLiteral("catch-all") : localPart() + u'@';
}

QList<EmailAddress> emailAddressesOf(const boost::json::object& answer)
{
    const JsonReader r(answer, "EmailInbox");
    return r.recordList<EmailAddress>("addresses");
}

} // namespace qm
