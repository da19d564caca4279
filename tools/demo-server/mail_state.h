#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm::demo {

// The demo workspace's mail: mailboxes assigned to users, their labels,
// threads with messages and attachments, server drafts, contacts and the
// recipients that bounced. Plain values, copied with the rest of the state.

struct MailLabelRec {
    QString id, addressId, name, color = QStringLiteral("gray");
};

struct MailAddressRec {
    QString id, workspaceId, address;
    std::optional<QString> displayName;
    bool catchAll = false;
    QStringList userIds; // who may read and send from it
};

struct MailAttachmentRec {
    QString id, filename, contentType;
    QByteArray data;
};

struct MailDeliveryRec {
    QString to, status = QStringLiteral("delivered");
    std::optional<QString> reason, detail;
    bool canUnblock = false;
};

struct MailMessageRec {
    QString id;
    bool outbound = false;
    QString fromName, fromEmail;
    QStringList to, cc;
    QString bodyHtml, bodyText;
    QDateTime sentAt;
    std::vector<MailAttachmentRec> attachments;
    std::vector<MailDeliveryRec> delivery;
    bool deliveryNotice = false;
};

struct MailThreadRec {
    QString id, addressId, subject;
    QString state = QStringLiteral("inbox"); // "inbox", "archived", "spam"
    bool starred = false, unread = false;
    QStringList labelIds;
    std::vector<MailMessageRec> messages; // oldest first

    QDateTime lastMessageAt() const { return messages.empty() ? QDateTime() : messages.back().sentAt; }
};

struct MailDraftRec {
    QString id, threadId, addressId, kind = QStringLiteral("new");
    QStringList to, cc, bcc;
    QString subject, bodyHtml, bodyText, draftedBy;
    QDateTime updatedAt;
    qint64 revision = 1;
    std::vector<MailAttachmentRec> attachments;
};

struct MailContactRec {
    QString email, name;
};

struct MailState {
    std::vector<MailAddressRec> addresses;
    std::vector<MailLabelRec> labels;
    std::vector<MailThreadRec> threads;
    std::vector<MailDraftRec> drafts;
    std::vector<MailContactRec> contacts;
    QStringList suppressed; // lower-cased recipients that bounce until unblocked
};

class State;

// The demo mail of the built-in workspace (its first workspace and users).
void addDemoMail(State& state);

} // namespace qm::demo
