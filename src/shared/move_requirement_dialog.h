#pragma once

// The dialog that asks for the value a column requires before a card may
// enter it, and the screen side of the move refusal protocol.

#include "shared/move_requirements.h"

#include "shared/widgets/app_dialog.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qm {

// Titled "Mover a <column>": the requirement's options in a drop-down (or a text
// field when it has none) and, when the requirement allows one, an optional
// detail. "Mover" is enabled only while a value is given. Enter accepts (in
// the detail field, which takes line breaks, Ctrl+Enter does), Escape cancels.
class MoveRequirementDialog : public ui::AppDialog {
    Q_OBJECT
public:
    explicit MoveRequirementDialog(MoveRequirement requirement, QWidget* parent = nullptr);

    // The answer the dialog would give now; none while no value is given.
    std::optional<MoveRequirementAnswer> currentAnswer() const;
    // The answer it closed with; none when cancelled or still open.
    const std::optional<MoveRequirementAnswer>& answer() const { return answer_; }

    QComboBox* optionsBox() const { return options_; }
    QLineEdit* valueField() const { return value_; }
    QPlainTextEdit* detailField() const { return detail_; }
    QPushButton* moveButton() const { return move_; }
    QPushButton* cancelButton() const { return cancel_; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString value() const;
    void updateMoveButton();
    void fitDetailHeight();

    MoveRequirement requirement_;
    QComboBox* options_ = nullptr;
    QLineEdit* value_ = nullptr;
    QPlainTextEdit* detail_ = nullptr;
    QPushButton* move_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::optional<MoveRequirementAnswer> answer_;
};

// Opens the dialog over the window of `context` and waits for it; the answer,
// or none when the user cancels (or the window goes away).
QCoro::Task<std::optional<MoveRequirementAnswer>> askMoveRequirement(QWidget* context, MoveRequirement requirement);

// The refusal protocol for a screen: questions in the dialog, later refusals
// in a snack bar, and "still shown" meaning `context` exists and is visible.
class WidgetMoveRequirementPrompt : public MoveRequirementPrompt {
public:
    explicit WidgetMoveRequirementPrompt(QWidget* context) : context_(context) {}
    bool stillShown() const override;
    QCoro::Task<std::optional<MoveRequirementAnswer>> ask(MoveRequirement requirement) override;
    void showRefusal(const QString& errorText) override;

private:
    QPointer<QWidget> context_;
};

// moveWithRequirement with the dialog and snack bars over `context`.
QCoro::Task<bool> moveWithRequirement(QWidget* context, MoveAttempt attempt);

} // namespace qm
