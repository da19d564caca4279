#pragma once

// The members of one board and the operations that add, remove and change
// them. Each change fetches the list again.

#include "core/models/board_records.h"
#include "framework/state/providers.h"

#include <QList>
#include <QString>

namespace qm::boards {

class MembersNotifier : public state::AsyncNotifier<QList<BoardMembership>> {
public:
    explicit MembersNotifier(QString boardId) : boardId_(std::move(boardId)) {}

    QCoro::Task<QList<BoardMembership>> build() override;

    QCoro::Task<void> addMember(QString email, QString role, bool qaMember);
    QCoro::Task<void> removeMember(QString membershipId);
    // Sends the role and the QA flag together.
    QCoro::Task<void> updateMemberRole(QString membershipId, QString role, bool qaMember);

    const QString& boardId() const { return boardId_; }

private:
    QString boardId_;
};

extern const state::AsyncNotifierProviderFamily<MembersNotifier, QString> membersProvider;

} // namespace qm::boards
