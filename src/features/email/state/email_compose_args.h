#pragma once

// What the composer is opened with: a new message, a reply, a reply to all,
// a forward, or a draft kept on the device or by the server.

#include "core/models/email_drafts.h"
#include "core/models/email_values.h"

#include <QHash>
#include <QMetaType>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

struct EmailComposeArgs {
    ComposeMode mode = ComposeMode::compose;
    std::optional<QString> threadId = {};
    std::optional<QString> to = {};  // addresses joined with ", "
    std::optional<QString> cc = {};
    std::optional<QString> bcc = {};
    std::optional<QString> subject = {};
    std::optional<QString> quoteHtml = {};
    std::optional<QString> fromAddressId = {};
    std::optional<QString> draftId = {};
    std::optional<QString> body = {};
    QHash<QString, QString> names = {}; // lower-cased address → display name
    QList<EmailOutgoingFile> files = {};
    std::optional<EmailServerDraft> serverDraft = {};

    bool operator==(const EmailComposeArgs&) const = default;

    // A server draft reopened: reply for kind "reply" (with its thread),
    // forward for a forward, else a new message; its recipients, subject,
    // quote, mailbox and editable text; the draft itself.
    static EmailComposeArgs fromServerDraft(const EmailServerDraft& draft);
};

inline EmailComposeArgs EmailComposeArgs::fromServerDraft(const EmailServerDraft& d)
{
    EmailComposeArgs a;
    a.mode = d.isReply() ? ComposeMode::reply : d.isForward() ? ComposeMode::forward : ComposeMode::compose;
    if (d.isReply())
        a.threadId = d.threadId;
    a.to = d.to.join(QStringLiteral(", "));
    a.cc = d.cc.join(QStringLiteral(", "));
    a.bcc = d.bcc.join(QStringLiteral(", "));
    a.subject = d.subject;
    a.quoteHtml = d.quoteHtml();
    a.fromAddressId = d.addressId;
    a.body = d.editableText();
    a.serverDraft = d;
    return a;
}

} // namespace qm

Q_DECLARE_METATYPE(qm::EmailComposeArgs)
