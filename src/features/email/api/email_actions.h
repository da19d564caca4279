#pragma once

// The write side of the e-mail API: every change to threads, labels and
// drafts goes through the one EmailActions. Each operation sends one
// request and then invalidates what it changed, so watching screens fetch
// again. A refusal (a status outside 200-299, or other than 200 where only
// 200 counts) fails with EmailError carrying the server's "error" or the
// operation's own text and the status; a 500 and above or a transport
// failure arrives as the HTTP client's ApiFailure.

#include "core/models/email_drafts.h"
#include "core/models/email_records.h"
#include "core/models/email_values.h"
#include "framework/state/providers.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qm {

// What compose() sends. Recipients are single texts, the addresses of a
// field joined with ", ".
struct EmailComposeRequest {
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QString bodyHtml;
    QString fromAddressId;
    QList<EmailOutgoingFile> files;
};

struct EmailReplyRequest {
    QString bodyHtml;
    QString cc;
    QList<EmailOutgoingFile> files;
    std::optional<QString> fromAddressId;
    QString to;
};

struct EmailDraftUpdate {
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QString bodyHtml;
    QList<EmailOutgoingFile> files;
};

// The "before" cursor of a further page: UTC, milliseconds, "Z" (three more
// digits when the microseconds are not zero).
QString emailPageCursor(const QDateTime& before);

class EmailActions {
public:
    explicit EmailActions(state::Ref ref) : ref_(std::move(ref)) {}

    QCoro::Task<EmailInbox> page(EmailListQuery query, QDateTime before) const;
    QCoro::Task<void> markRead(QString threadId) const;
    QCoro::Task<void> markUnread(QString threadId) const;
    QCoro::Task<void> setStarred(QString threadId, bool starred) const;
    QCoro::Task<void> setArchived(QString threadId, bool archived, bool refreshThread = true) const;
    QCoro::Task<void> setLabels(QString threadId, QStringList labelIds) const;
    QCoro::Task<EmailLabel> createLabel(QString addressId, QString name) const;
    // The server's message, else "Listo: <email> ya no está bloqueada.".
    QCoro::Task<QString> unsuppress(QString threadId, QString email) const;
    // The new thread's id, when the server names it.
    QCoro::Task<std::optional<QString>> compose(EmailComposeRequest request) const;
    QCoro::Task<void> reply(QString threadId, EmailReplyRequest request) const;
    // `send` turns the save into the send of the server draft.
    QCoro::Task<void> saveServerDraft(EmailServerDraft draft, EmailDraftUpdate update, bool send = false) const;
    QCoro::Task<void> deliverServerDraft(EmailServerDraft draft) const;
    QCoro::Task<void> discardServerDraft(EmailServerDraft draft) const;

private:
    state::Ref ref_;
};

extern const state::Provider<std::shared_ptr<const EmailActions>> emailActionsProvider;

} // namespace qm
