#pragma once

// The stage times of a board: leads over or near each stage's time limit, the
// table of stages with their limits, and for admins the limit editor.

#include "features/boards/screens/sales_screen.h"

#include "shared/widgets/app_dialog.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace qm::ui {
class PushButton;
}

namespace qm::boards {

class TiemposScreen : public SalesScreen {
    Q_OBJECT

public:
    TiemposScreen(QString boardId, SalesNavigation navigation, QWidget* parent = nullptr);

    SalesQuery query() const;
    // Opens the limit editor of a stage and saves its result.
    void editStage(const TiemposStage& stage);

protected:
    void rebuild() override;
    void invalidateWatched(state::Container& container) override;

private:
    QList<QWidget*> items(const TiemposData& data);
};

// "Por vencer (≥<N>%)" with N the ratio as a whole percentage.
QString dueSoonLabel(double soonRatio);
// The explanation above the stages table, with the admin sentence for admins.
QString stagesExplanation(bool canAdmin);

// The limit editor of one stage: days (empty for no limit) and the clock.
class SlaEditDialog : public ui::AppDialog {
    Q_OBJECT

public:
    explicit SlaEditDialog(const TiemposStage& stage, QWidget* parent = nullptr);

    QLineEdit* daysField() const { return days_; }
    QComboBox* clockChoice() const { return clock_; }
    ui::PushButton* saveButton() const { return save_; }
    ui::PushButton* cancelButton() const { return cancel_; }
    // The text as typed and the clock ("stay" or "gestion").
    QString daysText() const;
    QString clock() const;

private:
    QLineEdit* days_;
    QComboBox* clock_;
    ui::PushButton* save_;
    ui::PushButton* cancel_;
};

} // namespace qm::boards
