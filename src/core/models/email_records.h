#pragma once

// The e-mail records of thread lists: mailboxes, their labels, the rows of a
// list and the answer that carries them. Plain immutable values read with
// `fromJson`; a value of the wrong JSON type fails the whole parse
// (RecordParseError), anything else falls back to its default.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>

namespace qm {

// A label of a mailbox.
struct EmailLabel {
    QString id = {};
    QString name = {};
    QString color = QStringLiteral("gray"); // a swatch name

    static EmailLabel fromJson(const boost::json::object& map);
    // The labels of a list value; elements that are not maps are skipped, a
    // missing value gives none, a value that is no list fails the parse.
    static QList<EmailLabel> listFrom(const boost::json::value* value);
    bool operator==(const EmailLabel&) const = default;

    // The colour of the swatch name; an unknown name gives gray's.
    QRgb swatch() const;
};

// A mailbox address that the user may read and send from.
struct EmailAddress {
    QString id = {};
    QString address = {};
    std::optional<QString> displayName = {};  // an empty text stays empty
    bool catchAll = false;
    // A boolean "system" of the answer wins; otherwise a catch-all or an
    // abuse@, postmaster@, hostmaster@, webmaster@ or mailer-daemon@ mailbox.
    bool system = false;
    QList<EmailLabel> labels = {};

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

// One row of a thread list.
struct EmailThreadSummary {
    QString id = {};
    QString subject = QStringLiteral("(sin asunto)"); // kept untrimmed; "(sin asunto)" when blank
    QString snippet = {};
    qint64 messageCount = 0;
    std::optional<QDateTime> lastMessageAt = {};
    QString addressId = {};
    bool unread = false;
    bool starred = false;
    QString state = QStringLiteral("inbox");
    bool hasAttachments = false;
    QStringList attachments = {};
    qint64 attachmentCount = 0;
    std::optional<QString> fromName = {};
    std::optional<QString> fromEmail = {};
    QStringList senders = {};
    QStringList participants = {}; // lower-cased
    QStringList sentTo = {};
    bool undelivered = false;
    QStringList labelIds = {};
    bool hasDraft = false;

    static EmailThreadSummary fromJson(const boost::json::object& map);
    bool operator==(const EmailThreadSummary&) const = default;

    bool archived() const { return state == QLatin1String("archived"); }
    // The senders' short names joined, the one sender whole, else the
    // sender's name or address, else "(desconocido)".
    QString senderLine() const;
    // No sender named but the user ("yo").
    bool onlyMe() const;
    // "Para: " and the recipients' short names; none without recipients.
    std::optional<QString> toLine() const;

    EmailThreadSummary copyWith(std::optional<bool> starred, std::optional<bool> unread) const;
};

// The short name of a sender or recipient: the part before "@", else the
// first word.
QString emailShortName(const QString& text);

// One answer of the thread-list request.
struct EmailInbox {
    QList<EmailAddress> addresses = {};
    std::optional<QString> selectedAddressId = {};
    QList<EmailThreadSummary> threads = {};
    bool hasMore = false;
    std::optional<QHash<QString, qint64>> unreadCounts = {};
    std::optional<QHash<QString, qint64>> mailboxThreads = {};
    std::optional<qint64> draftsCount = {};

    static EmailInbox fromJson(const boost::json::object& map);
    bool operator==(const EmailInbox&) const = default;

    // Unread threads: the server's counts when it sends them (all summed, or
    // the one mailbox's), else the unread, not archived rows of this page.
    qint64 unreadFor(const std::optional<QString>& addressId = std::nullopt) const;
    std::optional<EmailAddress> addressById(const QString& id) const;
    // The labels of every mailbox by id; a later one of the same id wins.
    QHash<QString, EmailLabel> labelsById() const;
    qint64 threadsFor(const QString& id) const;
    bool hasMail(const QString& id) const;
};

} // namespace qm
