#pragma once

// "/boards/<id>/rotation": who new leads of the board go to. The rotation is
// switched on or off, its strategy chosen among those the server offers, and
// its pool of members kept: added from the board's members, set active or
// paused, moved up or down, removed. Every change answers with the whole new
// settings, which the page shows as they come.

#include "core/models/rotation_records.h"
#include "framework/state/consumer_widget.h"

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qm::ui {
class PageFrame;
}

namespace qm::boards {

class LeadRotationScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit LeadRotationScreen(QString boardId, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    QCheckBox* enabledSwitch() const { return enabled_; }
    QComboBox* strategyBox() const { return strategy_; }
    QLabel* notice() const { return notice_; }
    QToolButton* addButton() const { return add_; }
    // The pool as shown: "name (active|paused, N asignados)".
    QStringList shownRows() const;

    void setRotationEnabled(bool enabled);
    void chooseStrategy(const QString& strategy);
    void addMember(const RotationCandidate& candidate);
    void setActive(const RotationMember& member, bool active);
    void moveMember(const RotationMember& member, bool up);
    void remove(const RotationMember& member);

protected:
    void rebuild() override;

private:
    void showConfig(const RotationConfig& config);
    // Runs one change; a refusal shows its text.
    void run(QCoro::Task<void> change);

    QString boardId_;
    std::function<void()> refetch_;
    ui::PageFrame* frame_ = nullptr;
    QCheckBox* enabled_ = nullptr;
    QComboBox* strategy_ = nullptr;
    QLabel* notice_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QToolButton* add_ = nullptr;
    QList<RotationMember> shown_;
};

} // namespace qm::boards
