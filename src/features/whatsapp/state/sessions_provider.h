#pragma once

// The workspace's WhatsApp lines: the list, creating and deleting a line, a
// line's members, and logging a line out or restarting it.

#include "core/models/board_records.h"
#include "core/models/whatsapp_records.h"
#include "framework/state/providers.h"

#include <boost/json/object.hpp>

#include <QList>
#include <QString>

namespace qm {

// The lines in the server's order. Create and delete fetch the list again
// once the server has done them.
class SessionsNotifier : public state::AsyncNotifier<QList<WhatsappSession>> {
public:
    QCoro::Task<QList<WhatsappSession>> build() override;
    // Status 201 only; otherwise fails with the body's "error" or
    // "Failed to create session".
    QCoro::Task<void> createSession(QString sessionId);
    // `id` is the line's record id. A 2xx answer only; a refusal fails with
    // the body's "error" or "Failed to delete session" and leaves the list.
    QCoro::Task<void> deleteSession(QString id);
};

extern const state::AsyncNotifierProvider<SessionsNotifier> sessionsProvider;

// The members of one line, keyed by the line's record id.
class SessionMembersNotifier : public state::AsyncNotifier<QList<BoardMembership>> {
public:
    explicit SessionMembersNotifier(QString id) : id_(std::move(id)) {}
    QCoro::Task<QList<BoardMembership>> build() override;
    const QString& id() const { return id_; }
    // Status 201 only; otherwise fails with the body's "error" or "Failed to add member".
    QCoro::Task<void> addMember(QString email, QString role);
    // 2xx only; the members are fetched again after any answer. A refusal
    // fails with the body's "error" or "Failed to remove member" / "Failed
    // to update member".
    QCoro::Task<void> removeMember(QString membershipId);
    QCoro::Task<void> updateMemberRole(QString membershipId, QString role);

private:
    QCoro::Task<void> changeMember(QByteArray method, QString path, boost::json::object body, QString failure);

    QString id_;
};

extern const state::AsyncNotifierProviderFamily<SessionMembersNotifier, QString> sessionMembersProvider;

// Actions on one line that change nothing held here; callers refresh what
// they show afterwards. Log-out and restart succeed on a 2xx answer only; a
// refusal fails with the body's "error" or "Failed to log out session" /
// "Failed to restart session".
class SessionActions {
public:
    explicit SessionActions(state::Ref ref) : ref_(std::move(ref)) {}
    QCoro::Task<void> logout(QString id);
    QCoro::Task<void> restart(QString id);
    // Status 200 with a text "share_url": the new public pairing address;
    // otherwise fails with "Failed to generate share link".
    QCoro::Task<QString> generateShareLink(QString id);

private:
    state::Ref ref_;
};

extern const state::Provider<std::shared_ptr<SessionActions>> sessionActionsProvider;

} // namespace qm
