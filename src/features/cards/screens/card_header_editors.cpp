/*
 * Lets the user change a card's title, estimation, due date, column and hold state, or delete it,
 * from the card page. The dialogs only collect and check input; a coroutine for each edit opens
 * its dialog, waits through `accepted`, then runs an operation of the card's notifier. Title,
 * estimation, due date and hold go through `runAnswered`, which does not wait for the server,
 * while column moves and the delete are awaited. Page, dialog or container can vanish during any
 * wait, so they are checked again after it. Estimations are held in hours throughout, and days
 * exist only in the estimation dialog.
 */
#include "features/cards/screens/card_header_editors.h"

#include "features/boards/api/failure_text.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/move_card_with_rules.h"
#include "features/cards/state/card_detail_notifier.h"
#include "shared/dialog_wait.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qm::cards {

const QString kNoCardMoveText = QStringLiteral("No se pudo mover la tarjeta.");

namespace {

// Both ends are inclusive and shared by `dueDatePickerStart` and the calendar's range, so the
// clamped start can always be selected.
const QDate kFirstDueDate(2020, 1, 1);
const QDate kLastDueDate(2030, 1, 1);
constexpr double kHoursPerDay = 7.0;

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// Starts hidden, so it takes no room in the layout until `showError` gives it a text.
QLabel* errorText(QWidget* parent)
{
    QLabel* label = ui::plainText(QString(), t().font(theme::TextRole::bodySmall), t().colors.error, parent, true);
    label->hide();
    return label;
}

// No text both empties and hides the label, so a message from an earlier attempt goes away.
void showError(QLabel* label, const std::optional<QString>& text)
{
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

// `container` is a raw pointer that stays non-null after its target is gone; only the guarded
// `containerAlive` tells. Check this before each use of the container that follows a wait.
bool containerAlive(const CardEditorScope& scope)
{
    return scope.container && scope.containerAlive;
}

CardDetailNotifier* notifierOf(const CardEditorScope& scope)
{
    return containerAlive(scope) ? &scope.container->notifier(cardDetailProvider(scope.cardId)) : nullptr;
}

// Waits for an operation that the page has already answered; a refusal is
// shown in red and the card fetched again.
QCoro::Task<void> reportRefusal(CardEditorScope scope, QCoro::Task<void> operation)
{
    // Holds the window rather than the page, so a late refusal can still be shown after the user
    // has left the card.
    const QPointer<QWidget> host = scope.page ? scope.page->window() : nullptr;
    std::exception_ptr failure;
    try {
        co_await std::move(operation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (containerAlive(scope))
        scope.container->invalidate(cardDetailProvider(scope.cardId));
    if (host)
        showErrorSnack(host, shownFailure(failure));
}

// Opens the dialog and waits for it; true when it was accepted while the page
// is still there (the dialog then stays readable until the next turn).
QCoro::Task<bool> accepted(CardEditorScope scope, QDialog* opened)
{
    // Guarded because the dialog is a child of the window and can be destroyed with it during the
    // wait.
    const QPointer<QDialog> dialog(opened);
    const auto result = co_await openAndWait(opened);
    if (dialog)
        dialog->deleteLater();
    // True promises that both the page and the dialog exist, so callers use them without another
    // check. They must read the dialog's values before their next co_await, since its deletion is
    // already queued.
    co_return result == QDialog::Accepted && scope.page && dialog;
}

// The returned task is not awaited: the caller goes on to its snack bar while `reportRefusal`,
// holding its own copy of the scope, waits for the result. Without a live container nothing is
// run.
void runAnswered(const CardEditorScope& scope, const std::function<QCoro::Task<void>(CardDetailNotifier&)>& operation)
{
    if (CardDetailNotifier* notifier = notifierOf(scope))
        reportRefusal(scope, operation(*notifier));
}

} // namespace

QString shownFailure(std::exception_ptr failure)
{
    QString text = boards::failureText(std::move(failure));
    // The 11 characters removed are exactly the length of the prefix.
    if (text.startsWith(QStringLiteral("Exception: ")))
        text.remove(0, 11);
    return text;
}

QString trimEstNumber(double x)
{
    // The bound keeps the cast within qint64; larger values and infinity take the fixed-point path
    // below.
    if (x == std::floor(x) && std::abs(x) < 1e15)
        return QString::number(qint64(x));
    QString text = QString::number(x, 'f', 2);
    // Zeros go first, then the bare point: 2.999 becomes "3.00", "3." and "3". The loop stops at
    // the point, so 9.999 gives "10" and keeps its zero.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

std::optional<double> hoursFor(const QString& text, const QString& unit)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)\z)"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    const double value = trimmed.toDouble();
    // Any unit other than "days" counts as hours: "1.5" gives 10.5 for days and 1.5 for hours.
    return unit == QLatin1String("days") ? value * kHoursPerDay : value;
}

// "2" in days gives "= 14 h"; "10" in hours is 10 / 7 and gives "= 1.43 d" followed by the rule.
// Zero and negative numbers are converted too, as validation happens only on Save.
QString estimationConversion(const QString& text, const QString& unit)
{
    const auto hours = hoursFor(text, unit);
    if (!hours)
        return QStringLiteral("1 day = 7 working hours");
    if (unit == QLatin1String("days"))
        return QStringLiteral("= ") + trimEstNumber(*hours) + QStringLiteral(" h");
    return QStringLiteral("= ") + trimEstNumber(*hours / kHoursPerDay) + QStringLiteral(" d  ·  1 day = 7 h");
}

std::optional<QString> estimationError(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Enter a value");
    // The unit does not matter here, because the factor for days is positive and cannot change the
    // sign.
    const auto value = hoursFor(text, QStringLiteral("hours"));
    if (!value)
        return QStringLiteral("Must be a number");
    if (*value <= 0)
        return QStringLiteral("Must be greater than 0");
    return std::nullopt;
}

QDate dueDatePickerStart(const std::optional<QDateTime>& due, const QDate& today)
{
    const QDate start = due ? due->date() : today;
    // A card due in 2031 opens the picker on 1 January 2030.
    return std::clamp(start, kFirstDueDate, kLastDueDate);
}

TitleDialog::TitleDialog(const QString& title, QWidget* parent) : ui::AppDialog(parent, QStringLiteral("Edit Title"))
{
    QVBoxLayout* layout = contentLayout();
    field_ = new QLineEdit(title, this);
    layout->addWidget(field_);
    error_ = errorText(this);
    layout->addWidget(error_);
    auto* cancel = addAction(QStringLiteral("Cancel"), theme::ButtonKind::text);
    save_ = addAction(QStringLiteral("Save"), theme::ButtonKind::text);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // `accept` is virtual, so this and the Return key both reach the check in
    // `TitleDialog::accept`.
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(field_, &QLineEdit::returnPressed, this, &QDialog::accept);
    field_->setFocus();
    field_->selectAll();
    resize(420, sizeHint().height());
}

// Trimmed here, so the check for a blank title and the saved value see the same text.
QString TitleDialog::title() const
{
    return field_->text().trimmed();
}

void TitleDialog::accept()
{
    if (title().isEmpty()) {
        showError(error_, QStringLiteral("Title is required"));
        // Returning without the base call keeps the dialog open and its caller waiting.
        return;
    }
    QDialog::accept();
}

EstimationDialog::EstimationDialog(std::optional<double> estimation, QWidget* parent)
    : ui::AppDialog(parent, QStringLiteral("Set Estimation"))
{
    // From one working day upwards the value is shown in days: 14 hours opens as "2" days, 3.5
    // hours stays "3.5" hours.
    const bool inDays = estimation && *estimation >= kHoursPerDay;
    QVBoxLayout* layout = contentLayout();
    auto* line = new QHBoxLayout;
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("e.g. 1.5"));
    field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (estimation)
        field_->setText(trimEstNumber(inDays ? *estimation / kHoursPerDay : *estimation));
    unit_ = new QComboBox(this);
    // These texts are also the values `hoursFor` compares with, and their order fixes the index
    // set below.
    unit_->addItems({QStringLiteral("days"), QStringLiteral("hours")});
    unit_->setCurrentIndex(inDays ? 0 : 1);
    line->addWidget(field_, 1);
    line->addWidget(unit_);
    layout->addLayout(line);
    error_ = errorText(this);
    layout->addWidget(error_);
    conversion_ = ui::plainText(QString(), t().font(theme::TextRole::bodySmall), t().colors.outline, this);
    layout->addWidget(conversion_);
    if (estimation) {
        clear_ = addAction(QStringLiteral("Clear"), theme::ButtonKind::destructive);
        // Calls the base `accept` directly to skip validation, so Clear works whatever the field
        // contains.
        connect(clear_, &QPushButton::clicked, this, [this] {
            outcome_ = Outcome::clear;
            QDialog::accept();
        });
    }
    auto* cancel = addAction(QStringLiteral("Cancel"), theme::ButtonKind::text);
    save_ = addAction(QStringLiteral("Save"), theme::ButtonKind::text);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &EstimationDialog::accept);
    connect(field_, &QLineEdit::returnPressed, this, &EstimationDialog::accept);
    connect(field_, &QLineEdit::textChanged, this, [this] { update(); });
    connect(unit_, &QComboBox::currentIndexChanged, this, [this] { update(); });
    // The text and unit were set before the signals were connected, so the first conversion line
    // needs this call.
    update();
    field_->setFocus();
    resize(420, sizeHint().height());
}

QString EstimationDialog::unit() const
{
    return unit_->currentText();
}

// Hides QWidget::update(): inside this class an unqualified `update()` rewrites the conversion
// line and does not ask for a repaint.
void EstimationDialog::update()
{
    conversion_->setText(estimationConversion(field_->text(), unit()));
}

void EstimationDialog::accept()
{
    const auto error = estimationError(field_->text());
    showError(error_, error);
    if (error)
        return;
    // Reads the text again in the chosen unit, since the check above took it as hours: "1.5" days
    // is stored as 10.5.
    const auto hours = hoursFor(field_->text(), unit());
    if (!hours || *hours <= 0)
        return;
    hours_ = *hours;
    // Set only once the input has passed, so a cancelled dialog keeps `Outcome::none`.
    outcome_ = Outcome::save;
    QDialog::accept();
}

DueDateDialog::DueDateDialog(const QDate& start, QWidget* parent) : ui::AppDialog(parent, QStringLiteral("Due Date"))
{
    QVBoxLayout* layout = contentLayout();
    calendar_ = new QCalendarWidget(this);
    calendar_->setDateRange(kFirstDueDate, kLastDueDate);
    calendar_->setSelectedDate(start);
    calendar_->setGridVisible(false);
    layout->addWidget(calendar_);
    auto* cancel = addAction(QStringLiteral("Cancel"), theme::ButtonKind::text);
    auto* ok = addAction(QStringLiteral("OK"), theme::ButtonKind::text);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Double-clicking a day or pressing Enter on it accepts without the OK button.
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
    calendar_->setFocus();
}

QDate DueDateDialog::date() const
{
    return calendar_->selectedDate();
}

QCoro::Task<void> editTitle(CardEditorScope scope, Card card)
{
    if (!scope.page)
        co_return;
    QPointer<TitleDialog> dialog = new TitleDialog(card->title, scope.page->window());
    if (!co_await accepted(scope, dialog.data()))
        co_return;
    CardUpdate update;
    update.title = dialog->title();
    runAnswered(scope, [update](CardDetailNotifier& n) { return n.updateCard(update); });
    SnackBar::show(scope.page->window(), QStringLiteral("Title updated"));
}

QCoro::Task<void> editEstimation(CardEditorScope scope, Card card)
{
    if (!scope.page)
        co_return;
    QPointer<EstimationDialog> dialog = new EstimationDialog(card->estimation, scope.page->window());
    if (!co_await accepted(scope, dialog.data()))
        co_return;
    // Clearing has its own notifier operation instead of an update with an empty value.
    if (dialog->outcome() == EstimationDialog::Outcome::clear) {
        runAnswered(scope, [](CardDetailNotifier& n) { return n.clearEstimation(); });
        SnackBar::show(scope.page->window(), QStringLiteral("Estimation cleared"));
    } else if (dialog->outcome() == EstimationDialog::Outcome::save) {
        CardUpdate update;
        update.estimation = dialog->hours();
        runAnswered(scope, [update](CardDetailNotifier& n) { return n.updateCard(update); });
    }
}

QCoro::Task<void> pickDueDate(CardEditorScope scope, Card card)
{
    if (!scope.page)
        co_return;
    QPointer<DueDateDialog> dialog = new DueDateDialog(dueDatePickerStart(card->dueDate), scope.page->window());
    if (!co_await accepted(scope, dialog.data()))
        co_return;
    CardUpdate update;
    // Sends the day alone, such as "2025-03-09", without a time.
    update.dueDate = dialog->date().toString(Qt::ISODate);
    runAnswered(scope, [update](CardDetailNotifier& n) { return n.updateCard(update); });
}

namespace {

// Called inside the attempt coroutines, so the exception ends up in their task and reaches whoever
// awaits the move, not the code that creates the attempt.
CardDetailNotifier& liveNotifier(const CardEditorScope& scope)
{
    CardDetailNotifier* notifier = notifierOf(scope);
    if (!notifier)
        throw ApiFailure(ApiFailure::Kind::Cancelled, QStringLiteral("the card page was closed"));
    return *notifier;
}

// A named coroutine with parameters by value keeps them in its own frame; a coroutine lambda would
// lose its captures once the closure is destroyed. The notifier is looked up afresh on each
// attempt, as the page may close between two of them.
QCoro::Task<void> attemptColumnMove(CardEditorScope scope, QString targetColumnId,
                                    std::optional<boost::json::object> requirement)
{
    co_await liveNotifier(scope).moveToColumn(targetColumnId, std::move(requirement));
}

QCoro::Task<void> attemptSubtaskMove(CardEditorScope scope, QString subtaskColumnId, QString subtaskId,
                                     QString targetColumnId, std::optional<boost::json::object> requirement)
{
    co_await liveNotifier(scope).changeSubtaskColumn(subtaskColumnId, subtaskId, targetColumnId, std::move(requirement));
}

// The card page's side of the refusal protocol: its texts, and a refetch of
// the card when the answer was lost (the server may have moved it).
QCoro::Task<void> settleDetailMove(CardEditorScope scope, MoveAttempt attempt)
{
    auto refetch = [scope] {
        if (containerAlive(scope))
            scope.container->invalidate(cardDetailProvider(scope.cardId));
    };
    co_await settleCardMove(scope.page, std::move(attempt), std::move(refetch), kNoCardMoveText);
}

} // namespace

QCoro::Task<void> moveCardFromDetail(CardEditorScope scope, QString targetColumnId, std::function<void()> done)
{
    MoveAttempt attempt = [scope, targetColumnId](std::optional<boost::json::object> requirement) {
        return attemptColumnMove(scope, targetColumnId, std::move(requirement));
    };
    co_await settleDetailMove(scope, std::move(attempt));
    // Runs without checking the page, so `done` must itself cope with a page that closed during
    // the move.
    if (done)
        done();
}

QCoro::Task<void> moveSubtaskFromDetail(CardEditorScope scope, QString subtaskColumnId, QString subtaskId,
                                        QString targetColumnId)
{
    MoveAttempt attempt = [scope, subtaskColumnId, subtaskId, targetColumnId](std::optional<boost::json::object> requirement) {
        return attemptSubtaskMove(scope, subtaskColumnId, subtaskId, targetColumnId, std::move(requirement));
    };
    co_await settleDetailMove(scope, std::move(attempt));
}

void toggleHoldFromDetail(const CardEditorScope& scope, const Card& card)
{
    if (!scope.page)
        return;
    runAnswered(scope, [](CardDetailNotifier& n) { return n.toggleHold(); });
    // `card` is the state from before the toggle, so a card that was on hold is reported as
    // resumed.
    SnackBar::show(scope.page->window(), card->isOnHold ? QStringLiteral("Card resumed") : QStringLiteral("Card put on hold"));
}

QCoro::Task<void> deleteCardFromDetail(CardEditorScope scope, Card card)
{
    if (!scope.page)
        co_return;
    ConfirmOptions options;
    options.content = QStringLiteral("This cannot be undone.");
    const auto answer = co_await showConfirmDialog(scope.page, QStringLiteral("Delete card?"), options);
    if (answer != true || !scope.page)
        co_return;
    CardDetailNotifier* notifier = notifierOf(scope);
    if (!notifier)
        co_return;
    // Taken before the wait, while the page is known to exist.
    const QPointer<QWidget> host = scope.page->window();
    try {
        co_await notifier->deleteCard();
    } catch (...) {
        if (scope.page)
            showErrorSnack(host, shownFailure(std::current_exception()));
        co_return;
    }
    // Comes before the page check on purpose of order: the board must be fetched again even when
    // the page was closed during the delete, or it could go on showing the card.
    if (containerAlive(scope) && card->boardId && !card->boardId->isEmpty())
        scope.container->invalidate(boardDetailProvider(*card->boardId));
    if (!scope.page)
        co_return;
    // Shown on the window, not the page, because the page is left right after.
    SnackBar::show(host, QStringLiteral("Card deleted"));
    if (scope.back)
        scope.back();
}

} // namespace qm::cards
