/*
 * Shows a working copy of a label choice as toggleable chips and hands it to a callback on
 * "Aplicar". A tap, or "Limpiar", changes selected_ and then rebuilds the whole chip row from it,
 * so the chips hold no choice of their own. The callback runs one event-loop turn after the frame
 * is asked to finish, at most once per sheet.
 */
#include "features/reports/widgets/label_filter_sheet.h"

#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/label_chip.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace qm::reports {

LabelFilterSheet::LabelFilterSheet(QList<Label> labels, QStringList chosen, Apply apply, QWidget* parent)
    : QWidget(parent), labels_(std::move(labels)), onApply_(std::move(apply))
{
    // An insertion-ordered set: each id once, in the order it was first picked.
    for (const QString& id : chosen)
        if (!selected_.contains(id))
            selected_.append(id);

    const auto& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(ui::plainText(QStringLiteral("Filtrar por etiqueta"), t.font(theme::TextRole::titleMedium),
                                    t.colors.onSurface, this));
    chipArea_ = new QWidget(this);
    wrap_ = new ui::WrapLayout(chipArea_, 8);
    wrap_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chipArea_);
    buildChips();

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    clear_ = new ui::PushButton(QStringLiteral("Limpiar"), theme::ButtonKind::text, this);
    apply_ = new ui::PushButton(QStringLiteral("Aplicar"), theme::ButtonKind::filled, this);
    row->addWidget(clear_);
    row->addWidget(apply_);
    layout->addLayout(row);
    connect(clear_, &QPushButton::clicked, this, [this] {
        selected_.clear();
        buildChips();
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        // The choice goes out after the sheet has closed, outside the button's signal.
        Apply apply = std::move(onApply_);
        // A moved-from std::function has an unspecified state, so it is emptied by hand; a second
        // click then finds nothing to call.
        onApply_ = nullptr;
        const QStringList ids = selected_;
        if (frame_)
            frame_->finish(false);
        // The lambda holds its own copies of the callback and the ids, so it still works when the
        // sheet is gone by then.
        if (apply)
            QTimer::singleShot(0, [apply, ids] { apply(ids); });
    });
}

void LabelFilterSheet::toggle(const QString& id)
{
    if (selected_.contains(id))
        selected_.removeAll(id);
    else
        selected_.append(id);
    buildChips();
}

void LabelFilterSheet::buildChips()
{
    // The chip that had the keyboard focus hands it to its new self.
    const qsizetype focused = chips_.indexOf(qobject_cast<LabelChip*>(QApplication::focusWidget()));
    // Deletion is deferred because a chip may still be handling an event; the layout items below
    // are plain objects and go at once.
    for (LabelChip* chip : chips_)
        chip->deleteLater();
    chips_.clear();
    while (QLayoutItem* item = wrap_->takeAt(0))
        delete item;
    const QPointer<LabelFilterSheet> self(this);
    for (const Label& label : labels_) {
        const QString id = label.id;
        auto* chip = new LabelChip(label, [self, id] {
            // Rebuilt after the tap's own event, which belongs to the old chip.
            QTimer::singleShot(0, [self, id] {
                if (self)
                    self->toggle(id);
            });
        }, selected_.contains(id), LabelChipSize::medium, chipArea_);
        chips_.append(chip);
        wrap_->addWidget(chip);
    }
    // The labels never change after construction, so the same index is the same label. Without
    // this a keyboard user would lose their place after each toggle.
    if (focused >= 0 && focused < chips_.size())
        chips_.at(focused)->setFocus();
}

LabelFilterSheet* LabelFilterSheet::open(QWidget* anchor, QList<Label> labels, QStringList chosen, Apply apply)
{
    auto* sheet = new LabelFilterSheet(std::move(labels), std::move(chosen), std::move(apply));
    // The frame exists only after the form is built, which is why the "Aplicar" handler tests
    // frame_ first.
    sheet->frame_ = new ui::BottomSheet(anchor, sheet, 0.9);
    if (!sheet->chips_.isEmpty())
        sheet->chips_.first()->setFocus();
    else
        sheet->apply_->setFocus();
    return sheet;
}

} // namespace qm::reports
