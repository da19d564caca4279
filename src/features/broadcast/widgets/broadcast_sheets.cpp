/*
 * Builds the three bottom sheets of the broadcast feature and the coroutines that open them. Each
 * form checks its own input, emits its answer as a signal and then asks the enclosing sheet to
 * finish; `runSheet` stores that answer and hands it to the caller once the sheet has closed. The
 * add-chats and send forms talk to the API in coroutines, so after each `co_await` they test a
 * QPointer to themselves before touching a member. Failed requests leave those forms open, except
 * a send whose outcome is unknown, which closes the sheet and is reported separately.
 */
#include "features/broadcast/widgets/broadcast_sheets.h"

#include "core/api_error.h"

#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_icon_button.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/sheet_wait.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace qm::broadcast {

namespace {

constexpr int kSheetPad = 20;

QVBoxLayout* sheetLayout(QWidget* sheet)
{
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(kSheetPad, theme::spacing::m, kSheetPad, kSheetPad);
    layout->setSpacing(theme::spacing::m);
    return layout;
}

QLabel* sheetTitle(const QString& text, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    return ui::plainText(text, t.font(theme::TextRole::titleLarge), t.colors.onSurface, parent);
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    return ui::plainText(text, t.font(theme::TextRole::labelLarge), t.colors.onSurface, parent);
}

// The sheet around `content`, if it is shown in one.
ui::BottomSheet* sheetOf(QWidget* content)
{
    for (QWidget* w = content; w; w = w->parentWidget())
        if (auto* sheet = qobject_cast<ui::BottomSheet*>(w))
            return sheet;
    return nullptr;
}

// Does nothing when the form stands in no sheet, so a form also works when shown on its own. The
// `false` carries no answer: that has already gone out by signal, and `runSheet` ignores the
// value.
void closeSheet(QWidget* content)
{
    if (ui::BottomSheet* sheet = sheetOf(content))
        sheet->finish(false);
}

// Capitalises the first letter of a sentence as it is typed.
void capitaliseSentences(QLineEdit* field)
{
    // `textEdited` fires for the user's edits but not for `setText`, so the replacement does not
    // call this again. Just a text of one character is changed: typing "a" gives "A", while a
    // pasted "hola" stays as it is.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        if (text.size() == 1 && text.at(0).isLower()) {
            field->setText(text.toUpper());
        }
    });
}

void capitaliseSentences(QPlainTextEdit* field)
{
    // A plain text edit has no signal for user edits alone, so `textChanged` also reports text set
    // by code. The blocker keeps the replacement from re-entering this lambda; other slots still
    // get the signal of the edit that led here.
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field] {
        const QString text = field->toPlainText();
        if (text.size() == 1 && text.at(0).isLower()) {
            const QSignalBlocker block(field);
            field->setPlainText(text.toUpper());
            // `setPlainText` puts the cursor at the start, so without this the second letter would
            // land before the first.
            field->moveCursor(QTextCursor::End);
        }
    });
}

// One chat of the search: a check box, the name at 13 px and the phone under it at 11 px.
class ChatCheckRow : public QWidget {
public:
    ChatCheckRow(const BroadcastTarget& chat, bool ticked, std::function<void(bool)> onToggle, QWidget* parent)
        : QWidget(parent)
    {
        const theme::AppTheme& t = theme::currentTheme();
        // The object name and the `jid` property are what `setTicked` uses to find a row again.
        setObjectName(QStringLiteral("chatCheckRow"));
        setProperty("jid", chat.jid);
        const ContactTexts texts = contactTexts(chat.name, chat.phone, chat.jid);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(theme::spacing::s);
        box_ = new QCheckBox(this);
        box_->setChecked(ticked);
        box_->setAccessibleName(texts.title);
        row->addWidget(box_);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(ui::plainText(texts.title, theme::AppTheme::font(13, QFont::Normal), t.colors.onSurface, this));
        if (!texts.subtitle.isEmpty())
            column->addWidget(
                ui::plainText(texts.subtitle, theme::AppTheme::font(11, QFont::Normal), t.colors.onSurfaceVariant, this));
        row->addLayout(column, 1);
        // Connected after `setChecked` above, so giving the box its first state does not report a
        // toggle.
        connect(box_, &QCheckBox::toggled, this, [onToggle](bool on) { onToggle(on); });
        setCursor(Qt::PointingHandCursor);
    }
    QCheckBox* box() const { return box_; }

protected:
    // Lets a click on the name or phone toggle the box too. A press that is dragged out of the row
    // and released there changes nothing.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (rect().contains(event->position().toPoint()))
            box_->toggle();
    }

private:
    QCheckBox* box_;
};

} // namespace

// ---------------------------------------------------------------- list form

ListFormSheet::ListFormSheet(const QString& title, const QString& submitLabel, const QString& name,
                             const std::optional<QString>& description, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ListFormSheet"));
    QVBoxLayout* layout = sheetLayout(this);
    layout->addWidget(sheetTitle(title, this));
    layout->addWidget(fieldLabel(QStringLiteral("Nombre"), this));
    name_ = new QLineEdit(name, this);
    name_->setObjectName(QStringLiteral("list-name"));
    name_->setAccessibleName(QStringLiteral("Nombre"));
    capitaliseSentences(name_);
    layout->addWidget(name_);
    layout->addWidget(fieldLabel(QStringLiteral("Descripción (opcional)"), this));
    description_ = ui::linesField(1, 3, this);
    description_->setAccessibleName(QStringLiteral("Descripción (opcional)"));
    // Filled in before `capitaliseSentences` is connected, so a stored one-letter description is
    // not altered by opening the form.
    description_->setPlainText(description.value_or(QString()));
    capitaliseSentences(description_);
    layout->addWidget(description_);
    submit_ = new ui::PushButton(submitLabel, theme::ButtonKind::filled, this);
    submit_->setMinimumHeight(40);
    layout->addWidget(submit_);
    // A name of blanks counts as empty. The direct call below sets the first state, because the
    // name was given to the field's constructor before the connection existed.
    const auto update = [this] { submit_->setEnabled(!name_->text().trimmed().isEmpty()); };
    connect(name_, &QLineEdit::textChanged, this, update);
    update();
    connect(name_, &QLineEdit::returnPressed, this, &ListFormSheet::submit);
    connect(submit_, &QPushButton::clicked, this, &ListFormSheet::submit);
    setFocusProxy(name_);
}

// Return in the name field gets here even while the button is disabled, so the empty name is
// tested again.
void ListFormSheet::submit()
{
    const QString name = name_->text().trimmed();
    if (name.isEmpty())
        return;
    const QString description = description_->toPlainText().trimmed();
    // Emitted before the sheet closes, because `runSheet` reads the stored answer as soon as it
    // has closed. For example, the name " Clientes " with a description of two blanks gives
    // "Clientes" and no description.
    emit submitted(ListFormResult{name, description.isEmpty() ? std::nullopt : std::optional<QString>(description)});
    closeSheet(this);
}

// ---------------------------------------------------------------- add chats

AddChatsSheet::AddChatsSheet(state::Container* container, QString listId, QString sessionId, QWidget* parent)
    : QWidget(parent), container_(container), containerAlive_(container ? container->context() : nullptr),
      listId_(std::move(listId)), sessionId_(std::move(sessionId))
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("AddChatsSheet"));
    QVBoxLayout* layout = sheetLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(sheetTitle(QStringLiteral("Agregar chats"), this), 1);
    count_ = ui::plainText(QString(), t.font(theme::TextRole::labelLarge), t.colors.primary, this);
    head->addWidget(count_);
    layout->addLayout(head);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("add-chats-search"));
    search_->setPlaceholderText(QStringLiteral("Buscar chats..."));
    search_->setAccessibleName(QStringLiteral("Buscar chats"));
    search_->addAction(ui::makeIcon(ui::Icon::search, t.colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);

    // The order in which pages are added matters: loading is page 0, the empty text page 1 and the
    // scroll area page 2, which `showState` fetches by that index. Error views are added later,
    // behind these, so they never shift it.
    results_ = new QStackedWidget(this);
    results_->setMaximumHeight(resultsMaxHeight);
    results_->setMinimumHeight(160);
    loadingView_ = new LoadingIndicator(results_);
    results_->addWidget(loadingView_);
    empty_ = ui::centredText(QStringLiteral("No se encontraron chats."), t.font(theme::TextRole::bodyMedium),
                             t.colors.onSurfaceVariant, results_);
    results_->addWidget(empty_);
    auto* scroll = new QScrollArea(results_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_ = new QWidget(scroll);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    scroll->setWidget(rows_);
    results_->addWidget(scroll);
    layout->addWidget(results_, 1);

    add_ = new ui::PushButton(QStringLiteral("Añadir"), theme::ButtonKind::filled, this);
    add_->setMinimumHeight(40);
    // The spinner is a child of the button and in no layout; `submit` centres it by hand before
    // showing it.
    spinner_ = new ui::ProgressCircle(18, 2, t.colors.onPrimary, add_);
    spinner_->hide();
    layout->addWidget(add_);

    // Each edit restarts this single-shot timer, so a search starts 350 ms after the last one.
    // With edits at 0, 200 and 300 ms there is one search, at 650 ms.
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(searchPauseMs);
    connect(pause_, &QTimer::timeout, this, [this] { search(search_->text()); });
    connect(search_, &QLineEdit::textChanged, this, &AddChatsSheet::onQueryChanged);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        // Without the stop, the pending timer would run the same query a second time.
        pause_->stop();
        search(search_->text());
    });
    connect(add_, &QPushButton::clicked, this, [this] { submit(); });
    setFocusProxy(search_);
    updateSelection();
    showState();
    // The empty query fills the list before anything is typed. A QCoro task starts at once and
    // goes on after the returned object is dropped, so the calls that ignore it still run to the
    // end.
    search(QString());
}

QWidget* AddChatsSheet::shownResults() const
{
    return results_->currentWidget();
}

void AddChatsSheet::onQueryChanged()
{
    pause_->start();
}

// The query is taken by value because the coroutine can outlive the caller's string. Failures do
// not reach the caller; they end up in `errorText_` and the error view.
QCoro::Task<void> AddChatsSheet::search(QString query)
{
    QPointer<AddChatsSheet> self(this);
    // `containerAlive_` turns null when the container's context object is destroyed, so the raw
    // pointer is used just while that object exists.
    state::Container* c = containerAlive_ ? container_ : nullptr;
    if (!c)
        co_return;
    // Taken before the first suspension, so searches are numbered in the order they were asked. If
    // "an" is number 2 and "ana" number 3, a late answer to "an" finds 3 in `generation_` and is
    // dropped, even when it arrives last.
    const quint64 mine = ++generation_;
    ++searches_;
    loading_ = true;
    errorText_.reset();
    showState();
    QList<BroadcastTarget> found;
    std::exception_ptr failure;
    try {
        found = co_await fetchListChats(c, query, sessionId_);
    } catch (...) {
        // Kept rather than handled here, so that a failure passes the same staleness test as a
        // result and an old error cannot cover newer rows.
        failure = std::current_exception();
    }
    // A closed sheet, or a newer search asked meanwhile: this answer is stale.
    if (!self || mine != self->generation_)
        co_return;
    self->loading_ = false;
    // After a failure `found_` still holds the previous results; they stay hidden because
    // `showState` looks at the error first.
    if (failure)
        self->errorText_ = cleanError(failure);
    else
        self->found_ = std::move(found);
    self->showState();
}

// Picks one page from the state, in a fixed order: loading hides an error, an error hides old
// results, and the empty text shows only when a search has succeeded with no match. Call it after
// each change to `loading_`, `errorText_` or `found_`.
void AddChatsSheet::showState()
{
    if (loading_) {
        results_->setCurrentWidget(loadingView_);
        return;
    }
    if (errorText_) {
        // The old view goes by `deleteLater` because its own retry callback may still be on the
        // stack, when the new search fails without suspending.
        if (error_)
            error_->deleteLater();
        error_ = new ErrorRetry(*errorText_, [this] {
            pause_->stop();
            search(search_->text());
        }, results_);
        results_->addWidget(error_);
        results_->setCurrentWidget(error_);
        return;
    }
    if (found_.isEmpty()) {
        results_->setCurrentWidget(empty_);
        return;
    }
    showRows();
    results_->setCurrentWidget(results_->widget(2));
}

// Rebuilds all rows from `found_`. The ticks come from `selection_`, which a search does not
// touch: a chat ticked under one query stays selected while another is shown, and is ticked again
// when it reappears.
void AddChatsSheet::showRows()
{
    // `takeAt` hands over the layout item but leaves its widget alone, so both are disposed of
    // separately. The stretch at the end has no widget, hence the test.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const BroadcastTarget& chat : found_) {
        const QString jid = chat.jid;
        // The lambda holds its own copy of the chat, as the next search replaces `found_`.
        rowsLayout_->addWidget(new ChatCheckRow(chat, selection_.contains(jid), [this, chat](bool on) {
            selection_.set(chat, on);
            updateSelection();
        }, rows_));
    }
    rowsLayout_->addStretch(1);
}

// Goes through the check box, so its `toggled` signal updates `selection_` and the count as a
// click would. A jid that is not among the rows shown is ignored.
void AddChatsSheet::setTicked(const QString& jid, bool ticked)
{
    for (auto* row : rows_->findChildren<QWidget*>(QStringLiteral("chatCheckRow"), Qt::FindDirectChildrenOnly))
        if (row->property("jid").toString() == jid)
            if (auto* box = row->findChild<QCheckBox*>())
                box->setChecked(ticked);
}

// With three chats ticked the labels read "3 seleccionados" and "Añadir 3"; with none the count is
// blank and the button disabled. During a submit the button's text is left alone, since the
// spinner takes its place.
void AddChatsSheet::updateSelection()
{
    const qsizetype n = selection_.size();
    count_->setText(n > 0 ? QString::number(n) + QStringLiteral(" seleccionados") : QString());
    if (!submitting_)
        add_->setText(n > 0 ? QStringLiteral("Añadir ") + QString::number(n) : QStringLiteral("Añadir"));
    add_->setEnabled(n > 0 && !submitting_);
}

QCoro::Task<void> AddChatsSheet::submit()
{
    if (selection_.isEmpty() || submitting_)
        co_return;
    state::Container* c = containerAlive_ ? container_ : nullptr;
    if (!c)
        co_return;
    QPointer<AddChatsSheet> self(this);
    // Set before `updateSelection` is called, which would otherwise put the text back under the
    // spinner and leave the button enabled.
    submitting_ = true;
    add_->setText(QString());
    // An 18 px spinner in a button of 340 by 40 goes to (161, 11).
    spinner_->move((add_->width() - spinner_->width()) / 2, (add_->height() - spinner_->height()) / 2);
    spinner_->show();
    updateSelection();
    // A snapshot: ticks changed while the request runs alter the count but not what is sent. A
    // chat without a name is sent with an empty one.
    QList<AddChatsItem> items;
    for (const ChatSelection::Entry& e : selection_.entries())
        items.append(AddChatsItem{sessionId_, e.jid, e.name.value_or(QString())});
    try {
        const AddChatsResult result = co_await addChatsToList(c, listId_, items);
        if (!self)
            co_return;
        // `submitting_` stays true after a success, so a further click cannot add the same chats
        // again while the sheet goes away.
        emit self->added(result);
        closeSheet(self);
    } catch (...) {
        const QString text = cleanError(std::current_exception());
        if (!self)
            co_return;
        // Cleared before `updateSelection` so that the button gets its text back and is enabled.
        // The selection is untouched, and the user can try again at once.
        self->submitting_ = false;
        self->spinner_->hide();
        self->updateSelection();
        showErrorSnack(self, text);
    }
}

// ---------------------------------------------------------------- send

SendSheet::SendSheet(state::Container* container, QString listId, QWidget* parent)
    : QWidget(parent), container_(container), containerAlive_(container ? container->context() : nullptr),
      listId_(std::move(listId))
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("SendSheet"));
    QVBoxLayout* layout = sheetLayout(this);
    layout->addWidget(sheetTitle(QStringLiteral("Iniciar envío"), this));
    layout->addWidget(fieldLabel(QStringLiteral("Mensaje"), this));
    message_ = ui::linesField(3, 6, this);
    message_->setObjectName(QStringLiteral("send-message"));
    message_->setAccessibleName(QStringLiteral("Mensaje"));
    capitaliseSentences(message_);
    layout->addWidget(message_);
    layout->addWidget(ui::plainText(QStringLiteral("{{name}} se reemplaza por el nombre del contacto"),
                                    t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, this, true));
    layout->addWidget(fieldLabel(QStringLiteral("Intervalo entre envíos (segundos)"), this));
    interval_ = new QLineEdit(QStringLiteral("30"), this);
    interval_->setAccessibleName(QStringLiteral("Intervalo entre envíos (segundos)"));
    // A hint for on-screen keyboards only; other characters can still be typed, and
    // `parseSendInterval` turns whatever is there into a number on submit.
    interval_->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(interval_);
    send_ = new ui::BusyIconButton(QStringLiteral("Enviar"), theme::ButtonKind::filled, ui::Icon::send, t.colors.onPrimary,
                                   18, this);
    send_->setMinimumHeight(40);
    layout->addWidget(send_);
    connect(message_, &QPlainTextEdit::textChanged, this, &SendSheet::updateButton);
    connect(send_, &QPushButton::clicked, this, [this] { submit(); });
    connect(interval_, &QLineEdit::returnPressed, this, [this] { submit(); });
    setFocusProxy(message_);
    updateButton();
}

// Also runs on edits made during a send, where `sending_` keeps the button disabled.
void SendSheet::updateButton()
{
    send_->setEnabled(!sending_ && !message_->toPlainText().trimmed().isEmpty());
}

// The message goes out trimmed, with `{{name}}` left in it as typed. Return in the interval field
// leads here too, so the empty message is tested again.
QCoro::Task<void> SendSheet::submit()
{
    const QString message = message_->toPlainText().trimmed();
    if (message.isEmpty() || sending_)
        co_return;
    state::Container* c = containerAlive_ ? container_ : nullptr;
    if (!c)
        co_return;
    const qint64 interval = parseSendInterval(interval_->text());
    QPointer<SendSheet> self(this);
    sending_ = true;
    send_->setBusy(true);
    try {
        const BulkSendRun run = co_await startBulkSend(c, listId_, message, interval);
        if (!self)
            co_return;
        emit self->started(run);
        closeSheet(self);
    } catch (...) {
        // Held in a variable because it is needed twice: for the text of the snack bar and to tell
        // a lost answer from a plain failure.
        const std::exception_ptr failure = std::current_exception();
        const QString text = cleanError(failure);
        if (!self)
            co_return;
        if (isOutcomeUnknown(failure)) {
            emit self->outcomeUnknown();
            closeSheet(self);
            co_return;
        }
        // The send is known to have failed, so the form becomes usable again with its message and
        // interval intact.
        self->sending_ = false;
        self->send_->setBusy(false);
        self->updateButton();
        showErrorSnack(self, text);
    }
}

// ---------------------------------------------------------------- openers

namespace {

// Shows `content` in a sheet; the answer it reports through `signal`.
template <class Content, class Result, class Signal>
QCoro::Task<std::optional<Result>> runSheet(QWidget* context, Content* content, Signal signal)
{
    // Shared between this coroutine and the connection on `content`, so the answer can still be
    // read if the form is destroyed first. It stays empty when the sheet is dismissed.
    auto answer = std::make_shared<std::optional<Result>>();
    QObject::connect(content, signal, content, [answer](const Result& result) { *answer = result; });
    ui::BottomSheet* sheet = nullptr;
    // The task is stored and awaited later because the focus must be set while the sheet is open;
    // awaiting it here would delay that until after closing. `setFocus` reaches the input field
    // through the form's focus proxy.
    QCoro::Task<bool> closed = ui::runBottomSheet(context, content, 0.9, &sheet);
    content->setFocus();
    co_await std::move(closed);
    co_return *answer;
}

} // namespace

QCoro::Task<std::optional<ListFormResult>> openListFormSheet(QWidget* context, QString title, QString submitLabel,
                                                             QString name, std::optional<QString> description)
{
    auto* content = new ListFormSheet(title, submitLabel, name, description);
    co_return co_await runSheet<ListFormSheet, ListFormResult>(context, content, &ListFormSheet::submitted);
}

QCoro::Task<std::optional<AddChatsResult>> openAddChatsSheet(QWidget* context, state::Container* container,
                                                             QString listId, QString sessionId)
{
    auto* content = new AddChatsSheet(container, listId, sessionId);
    co_return co_await runSheet<AddChatsSheet, AddChatsResult>(context, content, &AddChatsSheet::added);
}

// Three endings can be told apart: a started run gives `run`, a lost answer gives no run with
// `outcomeUnknown` true, and a dismissed sheet gives no run with it false.
QCoro::Task<SendSheetResult> openSendSheet(QWidget* context, state::Container* container, QString listId)
{
    auto* content = new SendSheet(container, listId);
    auto unknown = std::make_shared<bool>(false);
    // Connected before the sheet is run, since the signal comes while `runSheet` is being awaited.
    QObject::connect(content, &SendSheet::outcomeUnknown, content, [unknown] { *unknown = true; });
    SendSheetResult result;
    result.run = co_await runSheet<SendSheet, BulkSendRun>(context, content, &SendSheet::started);
    result.outcomeUnknown = *unknown;
    co_return result;
}

QString sendOutcomeUnknownText()
{
    return QStringLiteral("La conexión se cortó antes de la respuesta: no se sabe si el envío se inició. "
                          "Revisa los envíos de la lista antes de enviarlo de nuevo.");
}

} // namespace qm::broadcast
