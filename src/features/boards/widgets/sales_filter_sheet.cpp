/*
 * Builds a form of combo boxes and hands the chosen filters back through a callback that runs at
 * most once. Entry 0 of each box holds an invalid QVariant meaning "no filter"; the other entries
 * hold an id, so reading a choice depends on the data and not on the text shown. Both buttons end
 * in finish(), which needs the frame that open() sets after construction.
 */
#include "features/boards/widgets/sales_filter_sheet.h"

#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

QComboBox* choice(QWidget* parent, QVBoxLayout* layout, const QString& title, const QString& none)
{
    const auto& t = theme::currentTheme();
    layout->addWidget(ui::plainText(title, t.font(theme::TextRole::labelMedium), t.colors.onSurfaceVariant, parent));
    auto* box = new QComboBox(parent);
    box->setAccessibleName(title);
    box->addItem(none, QVariant());
    layout->addWidget(box);
    return box;
}

void select(QComboBox* box, const std::optional<QString>& id)
{
    const int at = id ? box->findData(*id) : 0;
    box->setCurrentIndex(at < 0 ? 0 : at);
}

std::optional<QString> selected(const QComboBox* box)
{
    const QVariant data = box ? box->currentData() : QVariant();
    if (!data.isValid())
        return std::nullopt;
    return data.toString();
}

} // namespace

SalesFilterSheet::SalesFilterSheet(const SalesFilterOptions& options, const SalesFilters& current, bool offersCreator,
                                   Done done, QWidget* parent)
    : QWidget(parent), done_(std::move(done))
{
    const auto& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(ui::plainText(QStringLiteral("Filtros"), t.font(theme::TextRole::titleMedium), t.colors.onSurface, this));

    // A user with an empty id is left out because selected() would return it as a set filter
    // holding an empty string.
    const auto addUsers = [&options](QComboBox* box) {
        for (const SalesUser& u : options.users)
            if (!u.id.isEmpty())
                box->addItem(u.name, u.id);
    };
    assignee_ = choice(this, layout, QStringLiteral("Comercial asignado"), QStringLiteral("Todos"));
    addUsers(assignee_);
    // Selecting comes after filling, as findData() matches only entries already in the box.
    select(assignee_, validUser(current.assignee, options));
    if (offersCreator) {
        creator_ = choice(this, layout, QStringLiteral("Creador"), QStringLiteral("Todos"));
        addUsers(creator_);
        select(creator_, validUser(current.creator, options));
    }
    label_ = choice(this, layout, QStringLiteral("Etiqueta"), QStringLiteral("Todas"));
    for (const SalesLabel& l : options.labels)
        if (!l.id.isEmpty())
            label_->addItem(l.name, l.id);
    select(label_, validLabel(current.label, options));

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    clear_ = new ui::PushButton(QStringLiteral("Limpiar"), theme::ButtonKind::text, this);
    apply_ = new ui::PushButton(QStringLiteral("Aplicar"), theme::ButtonKind::filled, this);
    row->addWidget(clear_);
    row->addWidget(apply_);
    layout->addSpacing(8);
    layout->addLayout(row);
    connect(clear_, &QPushButton::clicked, this, [this] { finish(SalesFilters{}); });
    connect(apply_, &QPushButton::clicked, this, [this] { finish(chosen()); });
}

SalesFilters SalesFilterSheet::chosen() const
{
    // Positional: assignee, label, creator. The values share one type, so a swapped order would
    // still compile.
    return SalesFilters{selected(assignee_), selected(label_), creator_ ? selected(creator_) : std::nullopt};
}

void SalesFilterSheet::finish(const SalesFilters& result)
{
    // The callback is moved out and the member cleared, so a second click passes on nullptr. The
    // lambda holds its own copies and reads nothing from the sheet.
    Done done = std::move(done_);
    done_ = nullptr;
    ui::BottomSheet::answerAndClose(frame_, done ? std::function<void()>([done, result] { done(result); }) : nullptr);
}

SalesFilterSheet* SalesFilterSheet::open(QWidget* anchor, const SalesFilterOptions& options,
                                         const SalesFilters& current, bool offersCreator, Done done)
{
    auto* sheet = new SalesFilterSheet(options, current, offersCreator, std::move(done));
    sheet->frame_ = new ui::BottomSheet(anchor, sheet, 0.9);
    sheet->assignee_->setFocus();
    return sheet;
}

} // namespace qm::boards
