#pragma once

// The filter sheet of the sales views: the sales agent, optionally the card's
// creator, and the label, each chosen from the options of the last answer.

#include "features/boards/state/sales_filters.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;

namespace qm::ui {
class BottomSheet;
class PushButton;
}

namespace qm::boards {

class SalesFilterSheet : public QWidget {
    Q_OBJECT

public:
    using Done = std::function<void(const SalesFilters& chosen)>;

    // The choices start at the current filters where the options know them
    // ("Todos" / "Todas" otherwise).
    SalesFilterSheet(const SalesFilterOptions& options, const SalesFilters& current, bool offersCreator, Done done,
                     QWidget* parent = nullptr);

    // Opens the sheet over anchor's window; `done` runs with the chosen
    // filters on "Aplicar" or "Limpiar", and not at all when it is dismissed.
    static SalesFilterSheet* open(QWidget* anchor, const SalesFilterOptions& options, const SalesFilters& current,
                                  bool offersCreator, Done done);

    QComboBox* assigneeChoice() const { return assignee_; }
    QComboBox* creatorChoice() const { return creator_; }  // none when the creator is not offered
    QComboBox* labelChoice() const { return label_; }
    ui::PushButton* clearButton() const { return clear_; }
    ui::PushButton* applyButton() const { return apply_; }

    // What "Aplicar" closes with.
    SalesFilters chosen() const;

private:
    void finish(const SalesFilters& result);

    QComboBox* assignee_ = nullptr;
    QComboBox* creator_ = nullptr;
    QComboBox* label_ = nullptr;
    ui::PushButton* clear_ = nullptr;
    ui::PushButton* apply_ = nullptr;
    Done done_;
    QPointer<ui::BottomSheet> frame_;
};

} // namespace qm::boards
