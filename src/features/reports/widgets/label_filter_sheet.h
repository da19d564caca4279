#pragma once

// The report's label filter: "Filtrar por etiqueta", one chip per label of
// the report, "Limpiar" (empties the choice, the sheet stays) and "Aplicar"
// (hands the choice over in the order the labels were picked, and closes).
// Closing it any other way changes nothing.

#include "core/models/basic_records.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace qm {
class LabelChip;
}
namespace qm::ui {
class BottomSheet;
class PushButton;
class WrapLayout;
} // namespace qm::ui

namespace qm::reports {

class LabelFilterSheet : public QWidget {
    Q_OBJECT

public:
    using Apply = std::function<void(const QStringList& ids)>;

    LabelFilterSheet(QList<Label> labels, QStringList chosen, Apply apply, QWidget* parent = nullptr);

    // Opens the sheet over the window of `anchor`.
    static LabelFilterSheet* open(QWidget* anchor, QList<Label> labels, QStringList chosen, Apply apply);

    // The working choice, in the order of picking; ids without a label in
    // the report stay in it.
    const QStringList& selected() const { return selected_; }
    // Picks a label when it is not picked, else drops it.
    void toggle(const QString& id);
    QList<LabelChip*> chips() const { return chips_; }
    ui::PushButton* clearButton() const { return clear_; }
    ui::PushButton* applyButton() const { return apply_; }

private:
    void buildChips();

    QList<Label> labels_;
    QStringList selected_;
    Apply onApply_;
    QWidget* chipArea_;
    ui::WrapLayout* wrap_;
    QList<LabelChip*> chips_;
    ui::PushButton* clear_;
    ui::PushButton* apply_;
    QPointer<ui::BottomSheet> frame_;
};

} // namespace qm::reports
