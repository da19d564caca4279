#pragma once

// The e-mail records of an opened thread: the thread, its messages, the
// delivery state of each recipient and the attachments. Plain immutable
// values; see email_records.h for the reading rules.

#include "core/models/email_drafts.h"
#include "core/models/email_records.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The delivery state of one recipient of an outgoing message.
struct EmailDelivery {
    QString to = {};
    QString status = QStringLiteral("sent"); // "delivered", "deferred", "bounced", "dropped" carry meaning
    std::optional<QString> reason = {};
    std::optional<QString> detail = {};
    bool canUnblock = false;

    static EmailDelivery fromJson(const boost::json::object& map);
    bool operator==(const EmailDelivery&) const = default;

    bool failed() const { return status == QLatin1String("bounced") || status == QLatin1String("dropped"); }
    bool deferred() const { return status == QLatin1String("deferred"); }
};

// One message of a thread.
struct EmailMessage {
    QString id = {};
    bool outbound = false;
    QString from = QStringLiteral("(desconocido)");
    std::optional<QString> fromName = {};
    std::optional<QString> fromEmail = {};
    QStringList to = {};
    QStringList cc = {}; // empty texts dropped
    std::optional<QString> bodyHtml = {};
    std::optional<QString> bodyText = {};
    std::optional<QDateTime> sentAt = {};
    QList<EmailAttachment> attachments = {};
    bool remoteImages = false;
    bool deliveryNotice = false;
    QList<EmailDelivery> delivery = {};

    static EmailMessage fromJson(const boost::json::object& map);
    bool operator==(const EmailMessage&) const = default;

    QString senderEmail() const;
    QString senderName() const;
    // "No entregado", "Reintentando", "Entregado", or none.
    std::optional<QString> deliveryStatus() const;
    // The plain text, else the HTML's text, with white space collapsed.
    QString preview() const;
};

// One opened thread.
struct EmailThread {
    QString id = {};
    QString subject = QStringLiteral("(sin asunto)");
    QString state = QStringLiteral("inbox");
    bool starred = false;
    EmailAddress address = {};          // the thread's mailbox (required)
    QList<EmailAddress> addresses = {};
    QList<EmailMessage> messages = {};  // in the server's order
    QStringList labelIds = {};          // applied
    QList<EmailLabel> labels = {};      // the labels the thread can carry
    QList<EmailServerDraft> drafts = {};

    static EmailThread fromJson(const boost::json::object& map);
    bool operator==(const EmailThread&) const = default;

    bool archived() const { return state == QLatin1String("archived"); }
    // The labels whose id is applied, in the order of `labels`.
    QList<EmailLabel> appliedLabels() const;
};

} // namespace qm
