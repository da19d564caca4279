/*
 * Shows the filter form and reports its outcome through a single callback. The constructor fills
 * the controls from the current filters, chosen() reads them back, and both footer buttons end in
 * finish(). finish() hands the bottom sheet an answer that carries either the filters read or
 * default ones. Callers go through open(), because it also creates the frame that finish() closes.
 */
#include "features/calendar/widgets/calendar_filters_sheet.h"

#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace qm::calendar {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// A dropdown under its label: "Todos" (no choice) first, then the items.
QComboBox* choice(QWidget* parent, QVBoxLayout* layout, const QString& title)
{
    layout->addWidget(ui::plainText(title, t().font(theme::TextRole::labelMedium), t().colors.onSurfaceVariant, parent));
    auto* box = new QComboBox(parent);
    box->setAccessibleName(title);
    // The width follows the twelve-character minimum set next and not the longest item, so a long
    // name cannot widen the sheet.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    // The invalid QVariant is the mark for "no choice" that selected() tests for. The item has to
    // stay first, since select() picks index 0 when there is no id.
    box->addItem(QStringLiteral("Todos"), QVariant());
    layout->addWidget(box);
    return box;
}

// Selects the item of `id`. An id the list does not offer (the sheet was
// opened before the calendar loaded) stays as an item of its own, so
// "Aplicar" keeps it unless another item is chosen.
void select(QComboBox* box, const std::optional<QString>& id)
{
    if (!id) {
        box->setCurrentIndex(0);
        return;
    }
    // Matches the item's data, not its label. With ids at indexes 1 and 2 and an unknown id,
    // findData gives -1, the id is added at index 3, and count() - 1 = 3 selects it.
    int at = box->findData(*id);
    if (at < 0) {
        box->addItem(*id, *id);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

std::optional<QString> selected(const QComboBox* box)
{
    const QVariant data = box ? box->currentData() : QVariant();
    if (!data.isValid())
        return std::nullopt;
    return data.toString();
}

} // namespace

CalendarFiltersSheet::CalendarFiltersSheet(const CalendarFilters& current, const QList<User>& hosts,
                                           const QList<BoardRef>& boards, bool showBoards, Apply onApply,
                                           QWidget* parent)
    : QWidget(parent), onApply_(std::move(onApply))
{
    setObjectName(QStringLiteral("calendarFiltersSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(ui::plainText(QStringLiteral("Filtros"), t().font(theme::TextRole::titleMedium), t().colors.onSurface, this));

    auto* chipRow = new QWidget(this);
    auto* wrap = new ui::WrapLayout(chipRow, 8);
    whoGroup_ = new QButtonGroup(this);
    // Checking one chip unchecks the others. If current.who equals none of the three values, no
    // chip starts checked and chosen() keeps the default who.
    whoGroup_->setExclusive(true);
    const std::pair<QString, const char*> whos[] = {
        {whoAll, "Todas"}, {whoMine, "Las que dirijo"}, {whoBookedByMe, "Las que agendé"}};
    for (const auto& [value, label] : whos) {
        auto* chip = new ui::PushButton(QString::fromUtf8(label), theme::ButtonKind::outlined, chipRow);
        chip->setCheckable(true);
        chip->setChecked(value == current.who);
        // The filter value travels on the chip itself, so chosen() does not depend on the label's
        // wording.
        chip->setProperty("who", value);
        whoGroup_->addButton(chip);
        wrap->addWidget(chip);
        chips_ << chip;
    }
    layout->addWidget(chipRow);

    host_ = choice(this, layout, QStringLiteral("Anfitrión"));
    for (const User& h : hosts)
        host_->addItem(h.name.isEmpty() ? h.email : h.name, h.id);
    select(host_, current.hostId);
    if (showBoards) {
        board_ = choice(this, layout, QStringLiteral("Tablero"));
        for (const BoardRef& b : boards)
            board_->addItem(b.name, b.id);
        select(board_, current.boardId);
    }
    cancelled_ = new QCheckBox(QStringLiteral("Incluir canceladas"), this);
    cancelled_->setChecked(current.cancelled);
    layout->addWidget(cancelled_);

    auto* row = new QHBoxLayout;
    clear_ = new ui::PushButton(QStringLiteral("Limpiar"), theme::ButtonKind::text, this);
    apply_ = new ui::PushButton(QStringLiteral("Aplicar"), theme::ButtonKind::filled, this);
    apply_->setMinimumSize(64, 40);
    row->addWidget(clear_);
    row->addStretch(1);
    row->addWidget(apply_);
    layout->addSpacing(8);
    layout->addLayout(row);
    // Clearing leaves the controls as they are: it answers with default filters directly and
    // closes.
    connect(clear_, &QPushButton::clicked, this, [this] { finish(CalendarFilters{}); });
    connect(apply_, &QPushButton::clicked, this, [this] { finish(chosen()); });
}

CalendarFilters CalendarFiltersSheet::chosen() const
{
    CalendarFilters f;
    if (QAbstractButton* chip = whoGroup_->checkedButton())
        f.who = chip->property("who").toString();
    f.hostId = selected(host_);
    f.boardId = selected(board_);
    f.cancelled = cancelled_->isChecked();
    return f;
}

// Ends the sheet with `result` as its answer. The lambda holds its own copies of the callback and
// the filters, so it does not need this sheet to exist when it runs.
void CalendarFiltersSheet::finish(const CalendarFilters& result)
{
    Apply apply = std::move(onApply_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. A second
    // click during closing then passes no answer instead of applying twice.
    onApply_ = nullptr;
    ui::BottomSheet::answerAndClose(frame_, apply ? std::function<void()>([apply, result] { apply(result); }) : nullptr);
}

CalendarFiltersSheet* CalendarFiltersSheet::open(QWidget* anchor, const CalendarFilters& current,
                                                 const QList<User>& hosts, const QList<BoardRef>& boards,
                                                 bool showBoards, Apply onApply)
{
    auto* sheet = new CalendarFiltersSheet(current, hosts, boards, showBoards, std::move(onApply));
    sheet->frame_ = new ui::BottomSheet(anchor, sheet, 0.9);
    // The focus goes into the sheet once it shows, so Escape and Tab start there.
    if (QAbstractButton* chip = sheet->whoGroup_->checkedButton()) {
        chip->setFocus();
        // Focus asked for before the sheet is visible may not hold, so it is checked again on the
        // next pass of the event loop. With the chip as context, the call is dropped if the chip
        // is destroyed first.
        QTimer::singleShot(0, chip, [chip] {
            if (!chip->hasFocus())
                chip->setFocus(Qt::PopupFocusReason);
        });
    }
    return sheet;
}

} // namespace qm::calendar
