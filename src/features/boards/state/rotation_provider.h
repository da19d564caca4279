#pragma once

// One board's lead-rotation settings. Every change answers with the whole new
// settings, which replace the state as they are: nothing is changed or
// reordered locally and no fetch follows.

#include "core/api_error.h"
#include "core/models/rotation_records.h"
#include "framework/state/providers.h"

#include <QString>

#include <optional>

namespace qm::boards {

class RotationNotifier : public state::AsyncNotifier<RotationConfig> {
public:
    explicit RotationNotifier(QString boardId) : boardId_(std::move(boardId)) {}

    QCoro::Task<RotationConfig> build() override;

    // Sends only the settings given; neither gives an empty object.
    QCoro::Task<void> updateConfig(std::optional<bool> enabled, std::optional<QString> strategy);
    // `userId` is a RotationCandidate's id; the member ids are RotationMember ids.
    QCoro::Task<void> addMember(QString userId);
    QCoro::Task<void> removeMember(QString memberId);
    QCoro::Task<void> setActive(QString memberId, bool active);
    QCoro::Task<void> reorder(QString memberId, bool up);

    const QString& boardId() const { return boardId_; }

private:
    QCoro::Task<void> change(QCoro::Task<ApiResponse> sent, bool createdCounts);
    QString memberPath(const QString& memberId) const;

    QString boardId_;
};

extern const state::AsyncNotifierProviderFamily<RotationNotifier, QString> rotationProvider;

} // namespace qm::boards
