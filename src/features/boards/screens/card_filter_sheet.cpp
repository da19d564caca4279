/*
 * Lets the user edit a private copy of the card filter and hands over the result only on request.
 * The constructor builds the form from the board's choices and gives text fields and drop-downs
 * their starting values before connecting them; from then on an edit writes straight into filter_.
 * Dates go through a dialog that calls setDate. Apply emits the copy and Clear All a default
 * filter, both through chosen. showCardFilterSheet reads the current filter, puts the form into a
 * bottom sheet, and on chosen finishes the sheet and stores the filter through the page's
 * container.
 */
#include "features/boards/screens/card_filter_sheet.h"

#include "features/boards/state/card_filter_provider.h"
#include "features/boards/state/board_page_rules.h"
#include "features/boards/state/card_filtering.h"
#include "features/boards/state/month_keys.h"
#include "framework/state/container.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

// What a text field stores: the text as typed, none when blank.
std::optional<QString> typed(const QString& text)
{
    // Trimming serves only the test: three spaces give none, while " ab " is stored with its
    // spaces.
    return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    return ui::plainText(text, t.font(theme::TextRole::labelLarge), t.colors.onSurfaceVariant, parent);
}

// A drop-down of "all" (none) and the choices; the current value is chosen,
// and kept as an entry of its own when no choice carries it any more.
QComboBox* choiceBox(const QString& all, const QList<FilterChoice>& choices, const std::optional<QString>& current,
                     QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // The width follows the minimum contents length below and not the longest entry, so a long
    // label or project name cannot widen the form, which has no horizontal scroll bar.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    // The invalid QVariant marks the entry for "all", and chosenId turns it back into none. As the
    // first entry of an empty box it also becomes the current one, so nothing more is needed when
    // there is no current value.
    box->addItem(all, QVariant());
    for (const FilterChoice& choice : choices)
        box->addItem(choice.name, choice.id);
    if (current) {
        // findData gives -1 for an id that is no longer offered. With three choices the box holds
        // four entries, so the added one gets index 4, which is count() - 1. Without it the box
        // would show "all" while the filter still held the id.
        int at = box->findData(*current);
        if (at < 0) {
            box->addItem(*current, *current);
            at = box->count() - 1;
        }
        box->setCurrentIndex(at);
    }
    return box;
}

std::optional<QString> chosenId(const QComboBox* box)
{
    // Tests the data and not the index, so the "all" entry and a box with no current entry both
    // give none.
    const QVariant data = box->currentData();
    return data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
}

QString dateText(const std::optional<QDateTime>& date)
{
    // The English locale is fixed, so the month name does not depend on the system's language: 5
    // March 2024 reads "Mar 5, 2024".
    return date ? QLocale(QLocale::English).toString(date->date(), QStringLiteral("MMM d, yyyy")) : QStringLiteral("Any");
}

} // namespace

CardFilterSheet::CardFilterSheet(Board board, CardFilter current, QWidget* parent)
    : QWidget(parent), board_(std::move(board)), filter_(std::move(current))
{
    setObjectName(QStringLiteral("cardFilterSheet"));
    const theme::AppTheme& t = theme::currentTheme();
    // Reads the member, because the parameter has been moved from by now.
    const FilterChoices choices = filterChoicesFor(board_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget(scroll);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(ui::plainText(QStringLiteral("Filters"), t.font(theme::TextRole::titleLarge), t.colors.onSurface, form));
    layout->addSpacing(4);

    // Texts.
    layout->addWidget(fieldLabel(QStringLiteral("Text"), form));
    // Setting the text in the constructor call, before textChanged is connected, keeps the initial
    // fill from being written back into filter_. The drop-downs below follow the same order.
    title_ = new QLineEdit(filter_.titleQuery.value_or(QString()), form);
    title_->setObjectName(QStringLiteral("filterTitle"));
    title_->setPlaceholderText(QStringLiteral("Buscar por título de la tarjeta…"));
    title_->addAction(ui::makeIcon(ui::Icon::search, t.colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    connect(title_, &QLineEdit::textChanged, this, [this](const QString& text) { filter_.titleQuery = typed(text); });
    layout->addWidget(title_);
    // Without this choice phone_ stays null, so later uses have to check it, as the returnPressed
    // connection at the end does.
    if (choices.hasWhatsapp) {
        layout->addWidget(fieldLabel(QStringLiteral("Phone"), form));
        phone_ = new QLineEdit(filter_.phoneQuery.value_or(QString()), form);
        phone_->setObjectName(QStringLiteral("filterPhone"));
        phone_->setPlaceholderText(QStringLiteral("e.g. 573001234567"));
        phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        connect(phone_, &QLineEdit::textChanged, this, [this](const QString& text) { filter_.phoneQuery = typed(text); });
        layout->addWidget(phone_);
    }

    // Month and its mode.
    layout->addWidget(fieldLabel(QStringLiteral("Mes"), form));
    auto* monthRow = new QHBoxLayout;
    month_ = new QComboBox(form);
    month_->addItem(QStringLiteral("Todos"), QVariant());
    // The months offered count from the board's own day; this machine's clock is used only when
    // the board carries none.
    for (const QString& key : recentMonths(board_->boardToday.value_or(QDateTime::currentDateTime())))
        month_->addItem(monthLabelEs(key), key);
    // As in choiceBox, a stored month outside the recent ones is appended, so that it stays
    // visible and selected.
    if (filter_.month) {
        int at = month_->findData(*filter_.month);
        if (at < 0) {
            month_->addItem(monthLabelEs(*filter_.month), *filter_.month);
            at = month_->count() - 1;
        }
        month_->setCurrentIndex(at);
    }
    connect(month_, &QComboBox::currentIndexChanged, this, [this] { filter_.month = chosenId(month_); });
    monthRow->addWidget(month_, 1);
    monthRow->addSpacing(8);
    // A button group is exclusive by default, so checking one mode unchecks the other.
    auto* modes = new QButtonGroup(this);
    created_ = new ui::PushButton(QStringLiteral("Creados"), theme::ButtonKind::outlined, form);
    managed_ = new ui::PushButton(QStringLiteral("Gestionados"), theme::ButtonKind::outlined, form);
    for (QPushButton* b : {created_, managed_}) {
        b->setCheckable(true);
        modes->addButton(b);
        monthRow->addWidget(b);
    }
    (filter_.monthIsManaged() ? managed_ : created_)->setChecked(true);
    // clicked is not emitted by setChecked, so marking the initial mode above leaves monthMode as
    // it came in; it changes only when a button is pressed.
    connect(created_, &QPushButton::clicked, this, [this] { filter_.monthMode = QStringLiteral("created"); });
    connect(managed_, &QPushButton::clicked, this, [this] { filter_.monthMode = QStringLiteral("managed"); });
    layout->addLayout(monthRow);

    // Column and pending, on sales boards.
    if (board_->enableSalesView) {
        // The filter stores a column by name, so the name serves as both the id and the text of
        // the entry.
        QList<FilterChoice> columns;
        for (const BoardColumn& column : sortedColumns(board_))
            columns.append({column->name, column->name});
        layout->addWidget(fieldLabel(QStringLiteral("Columna"), form));
        column_ = choiceBox(QStringLiteral("Todas"), columns, filter_.columnName, form);
        connect(column_, &QComboBox::currentIndexChanged, this, [this] { filter_.columnName = chosenId(column_); });
        layout->addWidget(column_);
        layout->addWidget(fieldLabel(QStringLiteral("Pendientes"), form));
        // The first string of each pair is what filter_.due stores, the second is only shown.
        // Changing a first string would keep stored filters from matching their entry.
        due_ = choiceBox(QStringLiteral("Todos"),
                         {{QStringLiteral("late"), QStringLiteral("Solo atrasados")},
                          {QStringLiteral("today"), QStringLiteral("Solo para hoy")}},
                         filter_.due, form);
        connect(due_, &QComboBox::currentIndexChanged, this, [this] { filter_.due = chosenId(due_); });
        layout->addWidget(due_);
    }

    // People, labels, projects.
    layout->addWidget(fieldLabel(QStringLiteral("Assignee"), form));
    assignee_ = choiceBox(QStringLiteral("All members"), choices.users, filter_.assigneeId, form);
    connect(assignee_, &QComboBox::currentIndexChanged, this, [this] { filter_.assigneeId = chosenId(assignee_); });
    layout->addWidget(assignee_);
    layout->addWidget(fieldLabel(QStringLiteral("Creator"), form));
    creator_ = choiceBox(QStringLiteral("All creators"), choices.creators, filter_.creatorId, form);
    connect(creator_, &QComboBox::currentIndexChanged, this, [this] { filter_.creatorId = chosenId(creator_); });
    layout->addWidget(creator_);
    layout->addWidget(fieldLabel(QStringLiteral("Label"), form));
    label_ = choiceBox(QStringLiteral("All labels"), choices.labels, filter_.labelId, form);
    connect(label_, &QComboBox::currentIndexChanged, this, [this] { filter_.labelId = chosenId(label_); });
    layout->addWidget(label_);
    if (board_->enableVexaProjects) {
        layout->addWidget(fieldLabel(QStringLiteral("Project"), form));
        project_ = choiceBox(QStringLiteral("All projects"), choices.projects, filter_.projectId, form);
        connect(project_, &QComboBox::currentIndexChanged, this, [this] { filter_.projectId = chosenId(project_); });
        layout->addWidget(project_);
    }

    // Hold state.
    layout->addWidget(fieldLabel(QStringLiteral("Hold Status"), form));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    auto* holds = new QButtonGroup(this);
    // The optional is the value written to holdStatus. Comparing optionals makes none equal to
    // none, so "All" starts checked when no hold status is set.
    const std::pair<QString, std::optional<QString>> holdChoices[] = {
        {QStringLiteral("All"), std::nullopt},
        {QStringLiteral("On Hold"), QStringLiteral("hold")},
        {QStringLiteral("Active"), QStringLiteral("active")},
    };
    for (const auto& [text, value] : holdChoices) {
        auto* chip = new ui::PushButton(text, theme::ButtonKind::outlined, form);
        chip->setCheckable(true);
        chip->setChecked(filter_.holdStatus == value);
        holds->addButton(chip);
        chips->addWidget(chip);
        holdChips_.append(chip);
        // The init capture copies the value into the lambda. The array lives only as long as the
        // constructor, and a structured binding cannot be captured by name before C++20.
        connect(chip, &QPushButton::clicked, this, [this, value = value] { filter_.holdStatus = value; });
    }
    chips->addStretch();
    layout->addLayout(chips);

    // Creation dates.
    layout->addWidget(fieldLabel(QStringLiteral("Date Range"), form));
    auto* dates = new QGridLayout;
    dates->setHorizontalSpacing(12);
    dates->addWidget(fieldLabel(QStringLiteral("From"), form), 0, 0);
    dates->addWidget(fieldLabel(QStringLiteral("To"), form), 0, 1);
    from_ = new ui::PushButton(QString(), theme::ButtonKind::outlined, form);
    to_ = new ui::PushButton(QString(), theme::ButtonKind::outlined, form);
    from_->setObjectName(QStringLiteral("filterFrom"));
    to_->setObjectName(QStringLiteral("filterTo"));
    dates->addWidget(from_, 1, 0);
    dates->addWidget(to_, 1, 1);
    connect(from_, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(to_, &QPushButton::clicked, this, [this] { pickDate(false); });
    layout->addLayout(dates);
    // Both date buttons were created without text and get it here from the initial filter.
    showDates();

    layout->addSpacing(4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    apply_ = new ui::PushButton(QStringLiteral("Apply"), theme::ButtonKind::filled, form);
    clear_ = new ui::PushButton(QStringLiteral("Clear All"), theme::ButtonKind::outlined, form);
    apply_->setObjectName(QStringLiteral("filterApply"));
    clear_->setObjectName(QStringLiteral("filterClear"));
    buttons->addWidget(apply_, 1);
    buttons->addWidget(clear_, 1);
    // filter_ is read at the moment of the click, so the signal carries all edits made up to then.
    connect(apply_, &QPushButton::clicked, this, [this] { emit chosen(filter_); });
    // Emits a fresh filter and leaves the working copy and the inputs as they are, since the
    // receiver closes the sheet.
    connect(clear_, &QPushButton::clicked, this, [this] { emit chosen(CardFilter{}); });
    // Return in a text field presses the Apply button, so both ways share one path.
    connect(title_, &QLineEdit::returnPressed, apply_, &QPushButton::click);
    if (phone_)
        connect(phone_, &QLineEdit::returnPressed, apply_, &QPushButton::click);
    layout->addLayout(buttons);

    scroll->setWidget(form);
    // Has to come after all rows are added, because the size hint is taken from the finished
    // layout. A form of 420 pixels is given its full height, while one of 800 gets a minimum of
    // 560 and can scroll.
    scroll->setMinimumHeight(std::min(form->sizeHint().height(), 560));
    outer->addWidget(scroll);
    // Giving the focus to the sheet as a whole puts the cursor into the title field.
    setFocusProxy(title_);
}

void CardFilterSheet::showDates()
{
    from_->setText(dateText(filter_.dateFrom));
    to_->setText(dateText(filter_.dateTo));
}

void CardFilterSheet::setDate(bool from, const QDate& date)
{
    // The chosen day from its local midnight.
    const QDateTime midnight(date, QTime(0, 0), Qt::LocalTime);
    (from ? filter_.dateFrom : filter_.dateTo) = midnight;
    showDates();
}

void CardFilterSheet::pickDate(bool from)
{
    auto* dialog = new ui::AppDialog(this, from ? QStringLiteral("From") : QStringLiteral("To"));
    // open() below returns at once, so no caller is left to delete the dialog; it deletes itself
    // when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("filterDatePicker"));
    auto* calendar = new QCalendarWidget(dialog);
    // The range is set before the selection, because the calendar only selects days within its
    // range. Both end days can be chosen.
    calendar->setDateRange(QDate(2020, 1, 1), QDate(2030, 1, 1));
    const std::optional<QDateTime>& current = from ? filter_.dateFrom : filter_.dateTo;
    calendar->setSelectedDate(current ? current->date() : QDate::currentDate());
    dialog->contentLayout()->addWidget(calendar);
    ui::PushButton* cancel = dialog->addAction(QStringLiteral("Cancel"), theme::ButtonKind::text);
    ui::PushButton* ok = dialog->addAction(QStringLiteral("OK"), theme::ButtonKind::filled);
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    const QPointer<CardFilterSheet> self(this);
    // The sheet is checked before the date is written, as it may be gone by then. The dialog and
    // calendar can be captured as plain pointers, because the dialog is the context of both
    // connections and they end with it.
    const auto choose = [self, dialog, calendar, from] {
        if (self)
            self->setDate(from, calendar->selectedDate());
        dialog->accept();
    };
    connect(ok, &QPushButton::clicked, dialog, choose);
    // Activating a day, by double click or Return, takes it at once without going through OK.
    connect(calendar, &QCalendarWidget::activated, dialog, choose);
    dialog->open();
    // Moves the focus to the calendar, so the arrow keys change the day right away.
    calendar->setFocus();
}

CardFilterSheet* showCardFilterSheet(QWidget* anchor, state::Container& container, const Board& board)
{
    // The form gets its own copy of the filter, so edits reach the provider only through chosen.
    auto* content = new CardFilterSheet(board, container.read(cardFilterProvider));
    auto* sheet = new ui::BottomSheet(anchor, content, 0.9);
    // The choice goes to the container of the page, while there is one.
    const QPointer<QWidget> page(anchor);
    // With the sheet as context the connection ends when the sheet is destroyed. The container
    // parameter is not captured: it serves only to read the current filter, and the choice is
    // dropped when the page is gone or no container is found.
    QObject::connect(content, &CardFilterSheet::chosen, sheet, [sheet, page](const CardFilter& filter) {
        sheet->finish(false);
        if (state::Container* c = page ? state::ProviderScope::containerOf(page) : nullptr)
            c->notifier(cardFilterProvider).set(filter);
    });
    return content;
}

} // namespace qm::boards
