#pragma once

// "/boards/<id>/rotation": who new leads of the board go to. A status line
// says whether the rotation really hands leads out; the rotation is switched
// on or off and its strategy chosen among those the server offers; its pool
// is kept in turn order: members moved up or down, paused or resumed,
// removed after a question, and added from the board's members. Every change
// answers with the whole new settings, which the page shows as they come; a
// refusal changes nothing and says why.

#include "core/models/rotation_records.h"
#include "framework/state/consumer_widget.h"

#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qm::ui {
class PageFrame;
}

namespace qm::boards {

class RotationNotifier;

// "Round robin (por turnos)" for "round_robin"; any other key as it is.
QString rotationStrategyLabel(const QString& strategy);

class LeadRotationScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit LeadRotationScreen(QString boardId, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    QLabel* banner() const { return bannerText_; }
    QCheckBox* enabledSwitch() const { return enabled_; }
    // The strategy's drop-down (two or more offered), else none.
    QComboBox* strategyBox() const { return strategy_; }
    // The strategy as plain text (fewer than two offered), else none.
    QLabel* strategyText() const { return strategyText_; }
    QComboBox* candidateBox() const { return candidates_; }
    QPushButton* addButton() const { return add_; }
    // The small text in place of the picker when nobody can be added.
    QLabel* addNote() const { return addNote_; }
    // The pool as shown: "N. name (active|paused) · subtitle".
    QStringList shownRows() const;
    // The buttons of a member's row, by tooltip ("Subir turno", "Bajar turno",
    // "Pausar"/"Reactivar", "Quitar del pool"); none while the row is busy.
    QList<QWidget*> memberButtons(const QString& memberId) const;

    void setRotationEnabled(bool enabled);
    void chooseStrategy(const QString& strategy);
    void chooseCandidate(const QString& userId);
    void addChosen();
    void setActive(const RotationMember& member, bool active);
    void moveMember(const RotationMember& member, bool up);
    // Asks first ("Quitar de la rotación").
    QCoro::Task<void> remove(RotationMember member);

protected:
    void rebuild() override;

private:
    enum class Part { card, add };
    void showConfig(const RotationConfig& config);
    void buildMembers(const RotationConfig& config);
    void buildPicker(const RotationConfig& config);
    // Runs one change with the busy flag of the card or the picker, or of one
    // member's row (`memberId`); a refusal shows its text and the settings stay.
    void run(std::optional<Part> part, std::optional<QString> memberId,
             std::function<QCoro::Task<void>(RotationNotifier&)> change);
    static QCoro::Task<void> runChange(QPointer<LeadRotationScreen> self, std::optional<Part> part,
                                       std::optional<QString> memberId, QCoro::Task<void> change);
    void showAgain();

    QString boardId_;
    std::function<void()> refetch_;
    ui::PageFrame* frame_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* bannerIcon_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QCheckBox* enabled_ = nullptr;
    QComboBox* strategy_ = nullptr;
    QLabel* strategyText_ = nullptr;
    QWidget* strategyRow_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QWidget* picker_ = nullptr;
    QComboBox* candidates_ = nullptr;
    QPushButton* add_ = nullptr;
    QLabel* addNote_ = nullptr;
    std::optional<RotationConfig> config_;
    bool cardBusy_ = false;
    bool addBusy_ = false;
    QSet<QString> busyMembers_;
    std::optional<QString> chosen_;  // the candidate picked to add
};

} // namespace qm::boards
