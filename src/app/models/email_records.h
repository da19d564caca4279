#pragma once

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

// A mailbox address that the user may read and send from.
struct EmailAddress {
    QString id = {};
    QString address = {};
    std::optional<QString> displayName = {};  // an empty text stays empty
    bool catchAll = false;
    // A boolean "system" of the answer wins; otherwise a catch-all or an
    // abuse@, postmaster@, hostmaster@, webmaster@ or mailer-daemon@ mailbox.
    bool system = false;

    static EmailAddress fromJson(const boost::json::object& map);
    bool operator==(const EmailAddress&) const = default;

    // The display name when it is not empty, else the address.
    QString name() const;
    // The address up to its first "@" (all of it without one).
    QString localPart() const;
    // "catch-all" for a catch-all mailbox, else the local part and "@".
    QString mailboxLabel() const;
};

// The mailboxes of a thread-list answer ("addresses"): a list of maps, each
// an EmailAddress; anything else fails the parse.
QList<EmailAddress> emailAddressesOf(const boost::json::object& answer);

} // namespace qm
