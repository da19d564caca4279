#include "features/cards/widgets/card_pickers.h"

#include "core/api_providers.h"
#include "features/boards/state/members_provider.h"
#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/settings/state/board_labels_notifier.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/label_chip.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

QWidget* rowBox(QHBoxLayout*& line)
{
    auto* row = new QWidget;
    line = new QHBoxLayout(row);
    line->setContentsMargins(8, 4, 8, 4);
    line->setSpacing(theme::spacing::s);
    return row;
}

QCheckBox* tick(bool chosen, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setChecked(chosen);
    // The row toggles; the box only shows the choice.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QWidget* twoLines(const QString& first, const std::optional<QString>& second, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ui::plainText(first, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, box));
    if (second && !second->isEmpty())
        layout->addWidget(ui::plainText(*second, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, box));
    return box;
}

// Writes the whole choice; a refusal is shown over the page and the card is
// fetched again, so the page shows the server's choice.
QCoro::Task<void> saveChoice(CardSectionContext context, QPointer<QObject> alive, CardUpdate update)
{
    const QPointer<QWidget> page = context.page;
    if (!alive || !context.container)
        co_return;
    std::exception_ptr failure;
    try {
        co_await context.container->notifier(cardDetailProvider(context.card->id)).updateCard(update);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (page)
        SnackBar::show(page, shownFailure(failure), SnackKind::error);
    if (alive)
        context.container->invalidate(cardDetailProvider(context.card->id));
}

void openSheet(const CardSectionContext& context, QPointer<QObject> alive, CardPickerSheet::Options options,
               QList<PickerCandidate> candidates, QStringList initial, qreal share,
               std::function<void(CardUpdate&, const QStringList&)> fill)
{
    auto* content = new CardPickerSheet(std::move(options), std::move(candidates), std::move(initial));
    auto* sheet = new ui::BottomSheet(context.page, content, share);
    QObject::connect(content, &CardPickerSheet::done, sheet, [sheet, context, alive, fill](const QStringList& ids) {
        CardUpdate update;
        fill(update, ids);
        // Closes at once; the save reports on its own.
        sheet->finish(false);
        saveChoice(context, alive, update);
    });
    content->searchField()->setFocus();
}

} // namespace

// ---- CardPickerSheet ----

CardPickerSheet::CardPickerSheet(Options options, QList<PickerCandidate> candidates, QStringList initial, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), candidates_(std::move(candidates)), selected_(std::move(initial))
{
    setObjectName(QStringLiteral("cardPickerSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(theme::spacing::s);
    QFont title = t().font(theme::TextRole::titleMedium);
    title.setBold(true);
    layout->addWidget(ui::plainText(options_.title, title, t().colors.onSurface, this));
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(options_.hint);
    search_->addAction(ui::makeIcon(ui::Icon::search, t().colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);
    list_ = new QListWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_, 1);
    limit_ = ui::plainText(QString(), t().font(theme::TextRole::bodySmall), t().colors.outline, this);
    limit_->setAlignment(Qt::AlignCenter);
    limit_->hide();
    layout->addWidget(limit_);
    done_ = new ui::PushButton(QStringLiteral("Done"), theme::ButtonKind::filled, this);
    layout->addWidget(done_);

    connect(search_, &QLineEdit::textChanged, this, [this] { fill(); });
    // Down from the search moves into the rows.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (list_->count() > 0) {
            list_->setFocus();
            list_->setCurrentRow(0);
        }
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { toggleRow(list_->row(item)); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { toggleRow(list_->row(item)); });
    connect(done_, &QPushButton::clicked, this, [this] { emit done(selected_); });
    fill();
}

QStringList CardPickerSheet::shownIds() const
{
    QStringList out;
    for (int i : shown_)
        out << candidates_[i].id;
    return out;
}

void CardPickerSheet::fill()
{
    QList<QStringList> texts;
    for (const auto& c : candidates_)
        texts << c.searchTexts;
    const PickerMatches matches = pickerMatches(texts, search_->text(), options_.limit);
    const int current = list_->currentRow();
    shown_ = matches.shown;
    list_->clear();
    for (int i : shown_) {
        auto* item = new QListWidgetItem(list_);
        QWidget* row = candidates_[i].row(selected_.contains(candidates_[i].id));
        item->setSizeHint(row->sizeHint());
        item->setData(Qt::UserRole, candidates_[i].id);
        list_->setItemWidget(item, row);
    }
    if (current >= 0 && current < list_->count())
        list_->setCurrentRow(current);
    const auto line = pickerLimitText(matches);
    limit_->setText(line.value_or(QString()));
    limit_->setVisible(line.has_value());
}

void CardPickerSheet::toggleRow(int row)
{
    if (row < 0 || row >= shown_.size())
        return;
    toggleChoice(selected_, candidates_[shown_[row]].id);
    fill();
    list_->setCurrentRow(row);
}

// ---- flows ----

QCoro::Task<void> showLabelPicker(CardSectionContext context)
{
    const QString boardId = context.card->boardId.value_or(QString());
    if (boardId.isEmpty() || !context.container)
        co_return;
    const QPointer<QObject> alive = context.container->context();
    const QPointer<QWidget> page = context.page;
    QList<Label> labels;
    try {
        context.container->invalidate(boardLabelsProvider(boardId));
        labels = co_await context.container->future(boardLabelsProvider(boardId));
    } catch (...) {
        co_return; // no sheet, as a failed load of the candidates
    }
    if (!page || !alive)
        co_return;
    QList<PickerCandidate> candidates;
    for (const Label& label : labels)
        candidates << PickerCandidate{label.id, {label.name}, [label](bool chosen) -> QWidget* {
                                          QHBoxLayout* line = nullptr;
                                          QWidget* row = rowBox(line);
                                          line->addWidget(new LabelChip(label, nullptr, chosen, LabelChipSize::medium, row));
                                          line->addStretch(1);
                                          if (chosen)
                                              line->addWidget(new ui::IconView(ui::Icon::check, 18, t().colors.primary, row));
                                          return row;
                                      }};
    QStringList initial;
    for (const auto& l : context.card->labels)
        initial << l.id;
    openSheet(context, alive, {QStringLiteral("Labels"), QStringLiteral("Search labels..."), std::nullopt},
              std::move(candidates), std::move(initial), 0.6,
              [](CardUpdate& update, const QStringList& ids) { update.labelIds = ids; });
}

QCoro::Task<void> showUserPicker(CardSectionContext context)
{
    const QString boardId = context.card->boardId.value_or(QString());
    if (boardId.isEmpty() || !context.container)
        co_return;
    const QPointer<QObject> alive = context.container->context();
    const QPointer<QWidget> page = context.page;
    QList<BoardMembership> members;
    try {
        members = co_await context.container->future(boards::membersProvider(boardId));
    } catch (...) {
        co_return;
    }
    if (!page || !alive)
        co_return;
    QList<PickerCandidate> candidates;
    for (const BoardMembership& m : members) {
        const User user = m.user;
        candidates << PickerCandidate{user.id, {user.name, user.email}, [user](bool chosen) -> QWidget* {
                                          QHBoxLayout* line = nullptr;
                                          QWidget* row = rowBox(line);
                                          line->addWidget(tick(chosen, row));
                                          line->addWidget(new UserAvatar(user.name, user.email, std::nullopt, 32, row));
                                          line->addWidget(twoLines(user.name, user.email, row), 1);
                                          return row;
                                      }};
    }
    QStringList initial;
    for (const auto& u : context.card->assignedUsers)
        initial << u.id;
    openSheet(context, alive, {QStringLiteral("Assign Users"), QStringLiteral("Search members..."), std::nullopt},
              std::move(candidates), std::move(initial), 0.6,
              [](CardUpdate& update, const QStringList& ids) { update.assignedUserIds = ids; });
}

QCoro::Task<void> showProjectPicker(CardSectionContext context)
{
    if (!context.container)
        co_return;
    const QPointer<QObject> alive = context.container->context();
    const QPointer<QWidget> page = context.page;
    QList<VexaProject> projects;
    try {
        projects = co_await fetchVexaProjects(context.container->read(apiClientProvider));
    } catch (...) {
        co_return;
    }
    if (!page || !alive)
        co_return;
    QList<PickerCandidate> candidates;
    for (const VexaProject& p : projects) {
        const QString name = p.name;
        const std::optional<QString> city = p.city;
        candidates << PickerCandidate{p.id, {p.name}, [name, city](bool chosen) -> QWidget* {
                                          QHBoxLayout* line = nullptr;
                                          QWidget* row = rowBox(line);
                                          line->addWidget(tick(chosen, row));
                                          line->addWidget(twoLines(name, city, row), 1);
                                          return row;
                                      }};
    }
    QStringList initial;
    for (const auto& p : context.card->extras().projects)
        initial << p.id;
    openSheet(context, alive, {QStringLiteral("Assign Projects"), QStringLiteral("Search projects..."), kProjectRowLimit},
              std::move(candidates), std::move(initial), 1.0,
              [](CardUpdate& update, const QStringList& ids) { update.projectIds = ids; });
}

namespace {

const CardSectionActionRegistration labelsAction{CardBlock::labels,
                                                 [](const CardSectionContext& c) { showLabelPicker(c); }};
const CardSectionActionRegistration usersAction{CardBlock::assignees,
                                                [](const CardSectionContext& c) { showUserPicker(c); }};
const CardSectionActionRegistration projectsAction{CardBlock::projects,
                                                   [](const CardSectionContext& c) { showProjectPicker(c); }};

} // namespace

} // namespace qm::cards
