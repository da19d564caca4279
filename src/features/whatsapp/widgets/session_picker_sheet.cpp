/*
 * Builds two searchable session lists, one with tick boxes and saved groups and one for a single
 * choice, and awaits each as a bottom sheet. The multi-pick sheet keeps its state in the ticked
 * ids, the search text and the groups; user actions change one of these and then call refresh,
 * which redraws the widgets from them. Both sheets report through a chosen signal, which runSheet
 * turns into the coroutine's result, or into none when the sheet closes without a choice. Saving
 * and deleting groups are coroutines that check after each await that the sheet still exists.
 */
#include "features/whatsapp/widgets/session_picker_sheet.h"

#include "shared/dialog_wait.h"
#include "shared/theme/theme.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <coroutine>
#include <memory>

namespace qm {

namespace {

constexpr int kListMaxHeight = 360;
// Counted in UTF-16 units both by the field's limit and by the counter next to it, so an emoji
// stored as a surrogate pair uses two of the 60.
constexpr int kGroupNameLimit = 60;
constexpr int kSnackMs = 4000;
constexpr QRgb kConnected = 0xFF4CAF50;
constexpr QRgb kNotConnected = 0xFFFF9800;

const theme::AppTheme& look()
{
    return theme::currentTheme();
}

// A small round status mark; its tooltip is the status.
class StatusDot : public QWidget {
public:
    // The comparison is exact and case-sensitive: a status other than "connected" gets the second
    // colour. The state is fixed at construction, so a status change needs a new dot.
    StatusDot(const QString& status, QWidget* parent) : QWidget(parent), connected_(status == QLatin1String("connected"))
    {
        setFixedSize(10, 10);
        setToolTip(ui::plainToolTip(status));
    }
    QColor color() const { return QColor::fromRgba(connected_ ? kConnected : kNotConnected); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color());
        // One pixel is left free on each side, giving an 8 by 8 circle in the 10 by 10 widget, so
        // the smoothed edge is not clipped.
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }

private:
    bool connected_;
};

// One line: an optional tick box, the name with the official badge, the phone
// number below, and the status dot (at the end, or at the start without a box).
QWidget* lineRow(const WhatsappSession& s, const QString& name, QCheckBox** box, QWidget* parent)
{
    // `box` is an output parameter that also selects the layout: a non-null pointer receives the
    // new tick box, which the caller must connect itself, while null gives the row without one.
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(theme::spacing::s, theme::spacing::xs, theme::spacing::m, theme::spacing::xs);
    h->setSpacing(theme::spacing::s);
    if (box) {
        *box = new QCheckBox(row);
        h->addWidget(*box);
    } else {
        h->addWidget(new StatusDot(s.status, row));
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(theme::spacing::xs);
    auto* title = ui::plainText(name, theme::AppTheme::font(13, 400), look().colors.onSurface, row);
    // Names come from session data, so the format is pinned to plain text; otherwise a name that
    // looks like markup could be rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("session-line-name"));
    top->addWidget(title, 1);
    if (s.provider == QLatin1String("kapso"))
        top->addWidget(new OfficialBadge(row));
    texts->addLayout(top);
    if (s.phoneNumber && !s.phoneNumber->isEmpty())
        texts->addWidget(ui::plainText(*s.phoneNumber, theme::AppTheme::font(11, 400), look().colors.onSurfaceVariant, row));
    h->addLayout(texts, 1);
    if (box)
        h->addWidget(new StatusDot(s.status, row));
    return row;
}


QLineEdit* makeSearchField(const QString& hint, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setClearButtonEnabled(true);
    field->addAction(ui::makeIcon(ui::Icon::search, look().colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    return field;
}

QListWidget* linesList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setMaximumHeight(kListMaxHeight);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The rows are widgets whose texts keep the page's colours: the chosen
    // row is marked by a light tint of the primary colour they read on, not
    // by the full selection colour.
    list->setStyleSheet(QStringLiteral("QListWidget::item:selected { background: %1; }")
                            .arg(theme::withAlpha(look().colors.primary, 0.16).name(QColor::HexArgb)));
    return list;
}

// The name dialog of "Guardar como grupo": the name, or none when cancelled.
QCoro::Task<std::optional<QString>> askGroupName(QWidget* parent, QString initial, int count)
{
    QPointer<QDialog> dialog = new QDialog(parent);
    // The dialog must outlive its closing, because the name is read from its field after the wait.
    // It is deleted explicitly at the end instead.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowTitle(QStringLiteral("Guardar como grupo"));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(ui::plainText(QStringLiteral("Guardar como grupo"), look().font(theme::TextRole::titleLarge),
                               look().colors.onSurface, dialog));
    auto* field = new QLineEdit(initial, dialog);
    field->setObjectName(QStringLiteral("session-group-name"));
    field->setPlaceholderText(QStringLiteral("Nombre del grupo"));
    // An initial name longer than the limit is cut here, before the counter is first computed.
    field->setMaxLength(kGroupNameLimit);
    v->addWidget(field);
    auto* below = new QHBoxLayout;
    auto* caption = ui::plainText(QString::number(count) + QStringLiteral(" sesiones"), look().font(theme::TextRole::bodySmall),
                                  look().colors.onSurfaceVariant, dialog);
    auto* counter = ui::plainText({}, look().font(theme::TextRole::bodySmall), look().colors.onSurfaceVariant, dialog);
    counter->setObjectName(QStringLiteral("session-group-name-counter"));
    const auto count_ = [field, counter] {
        counter->setText(QStringLiteral("%1/%2").arg(field->text().size()).arg(kGroupNameLimit));
    };
    // The initial text was set before the connection existed, so the counter is filled once by
    // hand.
    count_();
    QObject::connect(field, &QLineEdit::textChanged, counter, count_);
    below->addWidget(caption, 1);
    below->addWidget(counter);
    v->addLayout(below);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new ui::PushButton(QStringLiteral("Cancelar"), theme::ButtonKind::text, dialog);
    auto* ok = new ui::PushButton(QStringLiteral("Guardar"), theme::ButtonKind::filled, dialog);
    ok->setObjectName(QStringLiteral("session-group-name-ok"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    v->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    field->setFocus();
    const std::optional<int> result = co_await openAndWait(dialog);
    std::optional<QString> name;
    // The guarded pointer is empty if the parent was destroyed during the wait, and the field has
    // then gone with the dialog. The text is returned untrimmed; saveGroup trims it and rejects a
    // blank one.
    if (dialog && result == QDialog::Accepted)
        name = field->text();
    if (dialog)
        dialog->deleteLater();
    co_return name;
}

// Resumes a coroutine waiting for a sheet's result from the event loop,
// never from inside the sheet's own signal.
template <typename T>
struct SheetOutcome {
    std::optional<T> result;
    bool done = false;
    std::coroutine_handle<> waiter;

    // The first call wins and later ones are ignored, so a choice is not overwritten by the
    // sheet's closing. `self` is the shared pointer to this same object; the timer's lambda holds
    // it so that the outcome still exists when the event loop gets there. Exchanging the waiter
    // for an empty handle lets it be resumed once at most.
    void finish(std::optional<T> value, const std::shared_ptr<SheetOutcome>& self)
    {
        if (done)
            return;
        done = true;
        result = std::move(value);
        QTimer::singleShot(0, qApp, [self] {
            if (auto w = std::exchange(self->waiter, {}))
                w.resume();
        });
    }
};

// Covers both orders. If the outcome was recorded before the await, await_ready is true and the
// coroutine goes straight on, and the pending timer finds no waiter. Otherwise the handle is
// stored and the timer resumes it. The raw pointer is valid because runSheet's frame holds a
// shared pointer across the await.
template <typename T>
struct SheetAwaiter {
    SheetOutcome<T>* outcome;
    bool await_ready() const noexcept { return outcome->done && !outcome->waiter; }
    void await_suspend(std::coroutine_handle<> h) noexcept { outcome->waiter = h; }
    std::optional<T> await_resume() const { return outcome->result; }
};

// `signal` must be a signal of `content` that carries a T. The result is that value, or none if
// the sheet finishes first. The connections hold the outcome by shared pointer, so a late signal
// does not touch freed memory.
template <typename T, typename Content, typename Signal>
QCoro::Task<std::optional<T>> runSheet(QWidget* context, Content* content, Signal signal)
{
    auto outcome = std::make_shared<SheetOutcome<T>>();
    auto* sheet = new ui::BottomSheet(context, content, 0.9);
    QPointer<ui::BottomSheet> guard(sheet);
    QObject::connect(content, signal, qApp, [outcome, guard](const T& value) {
        // The value is recorded before the sheet is told to close. In the reverse order, a
        // finished signal sent while closing would store none first and the choice would be lost.
        outcome->finish(value, outcome);
        if (guard)
            guard->finish(false);
    });
    QObject::connect(sheet, &ui::BottomSheet::finished, qApp, [outcome](bool) { outcome->finish(std::nullopt, outcome); });
    co_return co_await SheetAwaiter<T>{outcome.get()};
}

} // namespace

QString whatsappSessionLabel(const WhatsappSession& session)
{
    // A project name that is missing or empty falls back to the session id, so the label has a
    // name part either way: "Ventas (connected)" or "abc1 (connected)".
    const QString name = session.projectName && !session.projectName->isEmpty() ? *session.projectName : session.sessionId;
    return name + QStringLiteral(" (") + session.status + QLatin1Char(')');
}

bool sessionMatches(const WhatsappSession& session, const QString& search)
{
    const QString q = search.toLower();
    if (q.isEmpty())
        return true;
    // The label includes the status, so typing "connected" finds sessions by state. The id is
    // searched separately because a project name hides it in the label. A missing phone number
    // counts as empty text and cannot match a non-empty search.
    return whatsappSessionLabel(session).toLower().contains(q) || session.phoneNumber.value_or(QString()).toLower().contains(q)
        || session.sessionId.toLower().contains(q);
}

// ---------------------------------------------------------------- several lines

SessionMultiPickerSheet::SessionMultiPickerSheet(const SessionPick& current, QList<SessionGroup> groups,
                                                 DeleteSessionGroup deleteAction, SaveSessionGroup saveAction,
                                                 const QList<WhatsappSession>& sessions, QWidget* parent)
    : QWidget(parent), offered_(pickerSessions(sessions)), groups_(std::move(groups)), delete_(std::move(deleteAction)),
      saveAction_(std::move(saveAction))
{
    for (const WhatsappSession& s : offered_)
        offeredIds_ << s.sessionId;
    // Ticks start from the current pick, limited to what is offered and without duplicates, in the
    // pick's order. With A and B offered, a pick of B, X, B, A starts as B, A. Ids that are no
    // longer offered are dropped here, so they cannot reappear in the result.
    if (current.isAll()) {
        ticked_ = offeredIds_;
    } else {
        for (const QString& id : current.ids())
            if (offeredIds_.contains(id) && !ticked_.contains(id))
                ticked_ << id;
    }

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(theme::spacing::l, theme::spacing::s, theme::spacing::l, theme::spacing::l);
    v->setSpacing(theme::spacing::s);

    auto* summaryRow = new QHBoxLayout;
    auto* icon = new ui::IconView(ui::Icon::chatBubble, 20, look().colors.primary, this);
    summaryRow->addWidget(icon);
    summary_ = ui::plainText({}, look().font(theme::TextRole::titleMedium), look().colors.onSurface, this);
    summary_->setObjectName(QStringLiteral("session-pick-summary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setMinimumWidth(0);
    // The label's own width hint is ignored, so a long summary takes the space that is left
    // instead of widening the sheet.
    summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summaryRow->addWidget(summary_, 1);
    v->addLayout(summaryRow);

    groupsBox_ = new QWidget(this);
    auto* gv = new QVBoxLayout(groupsBox_);
    gv->setContentsMargins(0, 0, 0, 0);
    gv->addWidget(ui::plainText(QStringLiteral("GRUPOS"), look().font(theme::TextRole::labelSmall),
                                look().colors.onSurfaceVariant, groupsBox_));
    chips_ = new QWidget(groupsBox_);
    // The layout installs itself on chips_, and buildChips fetches it from there, so it has to
    // exist before the first call.
    new ui::WrapLayout(chips_, theme::spacing::s);
    gv->addWidget(chips_);
    v->addWidget(groupsBox_);

    search_ = makeSearchField(QStringLiteral("Buscar sesión…"), this);
    connect(search_, &QLineEdit::textChanged, this, &SessionMultiPickerSheet::setSearch);
    connect(search_, &QLineEdit::returnPressed, this, &SessionMultiPickerSheet::apply);
    v->addWidget(search_);

    auto* bulk = new QHBoxLayout;
    auto* all = new ui::PushButton(QStringLiteral("Todas"), theme::ButtonKind::text, this);
    auto* none = new ui::PushButton(QStringLiteral("Ninguna"), theme::ButtonKind::text, this);
    connect(all, &QPushButton::clicked, this, [this] { tickVisible(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickVisible(false); });
    bulk->addWidget(all);
    bulk->addWidget(none);
    bulk->addStretch(1);
    v->addLayout(bulk);

    list_ = linesList(this);
    // Rows are added in the order of offered_, and refresh reads offered_[row] for the row of the
    // same number. Sorting the list or inserting rows elsewhere would show or hide the wrong
    // sessions.
    for (const WhatsappSession& s : offered_) {
        auto* item = new QListWidgetItem(list_);
        item->setData(Qt::UserRole, s.sessionId);
        QCheckBox* box = nullptr;
        QWidget* row = lineRow(s, labelFor(s.sessionId), &box, list_);
        const QString id = s.sessionId;
        // refresh sets the boxes from the ticked ids, which also fires this signal. Without the
        // flag, each box it changes would call toggle and start another refresh inside the running
        // one.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            if (!refreshing_)
                toggle(id, on);
        });
        // A list item does not take its size from the widget placed on it, so the row's height has
        // to be handed over.
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
    }
    // A click anywhere on a row ticks it, whatever the style says about
    // activating items on a single click; the keys are the filter's.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString id = item->data(Qt::UserRole).toString();
        toggle(id, !ticked_.contains(id));
    });
    list_->installEventFilter(this);
    v->addWidget(list_);
    empty_ = ui::centredText(QStringLiteral("Ninguna sesión coincide"), look().font(theme::TextRole::bodyMedium),
                             look().colors.onSurfaceVariant, this);
    v->addWidget(empty_);

    auto* bottom = new QHBoxLayout;
    save_ = new ui::PushButton(QStringLiteral("Guardar como grupo"), theme::ButtonKind::outlined, this);
    save_->setObjectName(QStringLiteral("session-group-save"));
    connect(save_, &QPushButton::clicked, this, [this] { saveGroup(); });
    apply_ = new ui::PushButton({}, theme::ButtonKind::filled, this);
    apply_->setObjectName(QStringLiteral("session-pick-apply"));
    connect(apply_, &QPushButton::clicked, this, &SessionMultiPickerSheet::apply);
    bottom->addWidget(save_);
    bottom->addWidget(apply_, 1);
    v->addLayout(bottom);

    // The chips come first because refresh looks them up by object name to check the matching one.
    // refresh also touches the list, the empty text and both bottom buttons, so it runs after all
    // of them are built.
    buildChips();
    refresh();
    search_->setFocus();
}

QString SessionMultiPickerSheet::labelFor(const QString& sessionId) const
{
    for (const WhatsappSession& s : offered_)
        if (s.sessionId == sessionId)
            return s.projectName && !s.projectName->isEmpty() ? *s.projectName : s.sessionId;
    return sessionId;
}

SessionPick SessionMultiPickerSheet::pick() const
{
    return SessionPick::fromTicked(ticked_, offeredIds_);
}

QStringList SessionMultiPickerSheet::visibleIds() const
{
    // Uses the same test as refresh, so the result equals the rows on show, in offered order.
    QStringList out;
    for (const WhatsappSession& s : offered_)
        if (sessionMatches(s, searchText_))
            out << s.sessionId;
    return out;
}

// Reached from the tick box, a row click and the keyboard. Ids are appended in the order they are
// ticked and never twice; repeating a state changes nothing but still refreshes.
void SessionMultiPickerSheet::toggle(const QString& sessionId, bool ticked)
{
    if (ticked && !ticked_.contains(sessionId))
        ticked_ << sessionId;
    else if (!ticked)
        ticked_.removeAll(sessionId);
    refresh();
}

void SessionMultiPickerSheet::setSearch(const QString& text)
{
    // The search only hides rows. A ticked session that no longer matches stays ticked and is
    // still part of the pick.
    searchText_ = text;
    refresh();
}

bool SessionMultiPickerSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QListWidgetItem* item = list_->currentItem();
        // The current item stays current when a search hides its row, so hidden items are skipped;
        // otherwise a key would flip a session the user cannot see. The handled key is consumed,
        // so the list does not act on it too.
        if (item && !item->isHidden() && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            const QString id = item->data(Qt::UserRole).toString();
            toggle(id, !ticked_.contains(id));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Works on the rows that match the search and leaves the others alone. With five sessions ticked
// and a search matching two, "Ninguna" leaves three ticked. The refresh waits until the loop is
// done, so the widgets are updated once.
void SessionMultiPickerSheet::tickVisible(bool ticked)
{
    for (const QString& id : visibleIds()) {
        if (ticked && !ticked_.contains(id))
            ticked_ << id;
        else if (!ticked)
            ticked_.removeAll(id);
    }
    refresh();
}

void SessionMultiPickerSheet::apply()
{
    emit chosen(pick());
}

// Rebuilds the chips from groups_. The old ones are deleted at once, so this must not run inside a
// chip button's own signal; saveGroup and deleteGroup call it after an await. The new chips start
// unchecked, so a refresh has to follow.
void SessionMultiPickerSheet::buildChips()
{
    QLayout* wrap = chips_->layout();
    // takeAt hands over the layout item but not its widget, so both are deleted.
    while (QLayoutItem* item = wrap->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const SessionGroup& g : std::as_const(groups_)) {
        // The number shows members that are offered now, not the size of the saved group: a group
        // of A, B and X with only A and B offered reads "(2)".
        int count = 0;
        for (const QString& id : g.sessionIds)
            count += offeredIds_.contains(id) ? 1 : 0;
        auto* chip = new QWidget(chips_);
        auto* h = new QHBoxLayout(chip);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        auto* button = new ui::PushButton(g.name + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'),
                                          theme::ButtonKind::outlined, chip);
        // refresh finds the chip by this name, so the prefix must be the same in both places.
        button->setObjectName(QStringLiteral("session-group-") + g.id);
        button->setCheckable(true);
        // Copied into the lambdas because groups_ is replaced or shortened later, which would
        // leave a reference dangling.
        const SessionGroup group = g;
        // A chip answers at once with the group's own pick; the present ticks are neither used nor
        // changed.
        connect(button, &QPushButton::clicked, this, [this, group] {
            emit chosen(group.toPick(offeredIds_));
        });
        auto* remove = new QToolButton(chip);
        remove->setObjectName(QStringLiteral("session-group-delete-") + g.id);
        remove->setToolTip(QStringLiteral("Borrar grupo"));
        remove->setText(QStringLiteral("×"));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, group] { deleteGroup(group); });
        h->addWidget(button);
        h->addWidget(remove);
        wrap->addWidget(chip);
    }
    groupsBox_->setVisible(!groups_.isEmpty());
}

void SessionMultiPickerSheet::refresh()
{
    // Stays set while the boxes are written below, so that their toggled signals are not taken for
    // user input.
    refreshing_ = true;
    const SessionPick now = pick();
    // With nothing ticked the sheet speaks of all sessions, here and in the apply button's text,
    // rather than of an empty choice.
    summary_->setText(ticked_.isEmpty() ? QStringLiteral("Todas las sesiones")
                                        : now.summary([this](const QString& id) { return labelFor(id); }, groups_));
    // A chip is checked when the present pick corresponds to its group, whichever way the ticks
    // were made. This also corrects the state that a click flipped on the checkable button.
    const std::optional<SessionGroup> match = now.groupFor(groups_);
    for (const SessionGroup& g : std::as_const(groups_))
        if (auto* chip = chips_->findChild<QPushButton*>(QStringLiteral("session-group-") + g.id))
            chip->setChecked(match && match->id == g.id);
    int shown = 0;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        const QString id = item->data(Qt::UserRole).toString();
        const bool visible = sessionMatches(offered_[row], searchText_);
        list_->setRowHidden(row, !visible);
        shown += visible ? 1 : 0;
        if (auto* box = list_->itemWidget(item)->findChild<QCheckBox*>())
            box->setChecked(ticked_.contains(id));
    }
    list_->setVisible(shown > 0);
    empty_->setVisible(shown == 0);
    // The same minimum of two that saveGroup checks for itself.
    save_->setEnabled(ticked_.size() >= 2);
    apply_->setText(ticked_.isEmpty() ? QStringLiteral("Ver todas") : QStringLiteral("Ver chats"));
    refreshing_ = false;
}

QCoro::Task<void> SessionMultiPickerSheet::saveGroup()
{
    if (ticked_.size() < 2 || !saveAction_)
        co_return;
    QPointer<SessionMultiPickerSheet> self(this);
    // Both are taken before the dialog opens: the name to prefill when the ticks already
    // correspond to a group, and a copy of the ids, so that what is stored agrees with the count
    // shown in the dialog.
    const std::optional<SessionGroup> match = pick().groupFor(groups_);
    const QStringList ids = ticked_;
    // Built before the await: GCC 12 mishandles a conditional inside co_await.
    const QString initial = match ? match->name : QString();
    const std::optional<QString> entered = co_await askGroupName(window(), initial, int(ids.size()));
    if (!self || !entered || entered->trimmed().isEmpty())
        co_return;
    std::optional<SessionGroup> stored;
    try {
        // An exception and an empty answer are treated alike: the groups stay as they were and the
        // error message appears.
        stored = co_await saveAction_(entered->trimmed(), ids);
    } catch (...) {
        stored.reset();
    }
    if (!self)
        co_return;
    if (!stored) {
        SnackBar::show(this, QStringLiteral("No se pudo guardar el grupo"), SnackKind::error, kSnackMs);
        co_return;
    }
    QList<SessionGroup> next;
    // An entry with the stored id is left out before the new one is appended, so saving over an
    // existing group replaces it instead of listing it twice.
    for (const SessionGroup& g : std::as_const(groups_))
        if (g.id != stored->id)
            next << g;
    next << *stored;
    // Compared in lower case, so "almacén" comes before "Ventas"; a plain comparison would put
    // capitals first. Names that differ only in case keep their relative order.
    std::stable_sort(next.begin(), next.end(),
                     [](const SessionGroup& a, const SessionGroup& b) { return a.name.toLower() < b.name.toLower(); });
    groups_ = next;
    buildChips();
    refresh();
}

// The group is taken by value so that the coroutine's frame owns it, since the chip and lambda it
// came from may be gone after an await.
QCoro::Task<void> SessionMultiPickerSheet::deleteGroup(SessionGroup group)
{
    QPointer<SessionMultiPickerSheet> self(this);
    ConfirmOptions options;
    options.content = QStringLiteral("Las sesiones no cambian.");
    options.confirmLabel = QStringLiteral("Borrar");
    options.cancelLabel = QStringLiteral("Cancelar");
    const std::optional<bool> confirmed =
        co_await showConfirmDialog(window(), QStringLiteral("¿Borrar el grupo \"") + group.name + QStringLiteral("\"?"), options);
    // The answer has three states: true goes on, while false and a dialog that gave no answer both
    // stop here.
    if (!self || confirmed != true || !delete_)
        co_return;
    bool deleted = false;
    try {
        // The action returns no value, so completing without an exception counts as success. The
        // chip is removed only after that; the ticks are not touched.
        co_await delete_(group);
        deleted = true;
    } catch (...) {
        deleted = false;
    }
    if (!self)
        co_return;
    if (!deleted) {
        SnackBar::show(this, QStringLiteral("No se pudo borrar el grupo"), SnackKind::error, kSnackMs);
        co_return;
    }
    groups_.removeIf([&](const SessionGroup& g) { return g.id == group.id; });
    buildChips();
    refresh();
}

// ---------------------------------------------------------------- one line

SessionPickerSheet::SessionPickerSheet(const QString& emptyText, QList<WhatsappSession> sessions, const QString& title,
                                       QWidget* parent)
    : QWidget(parent), sessions_(std::move(sessions))
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(theme::spacing::l, theme::spacing::s, theme::spacing::l, theme::spacing::l);
    v->setSpacing(theme::spacing::s);
    auto* heading = ui::plainText(title, look().font(theme::TextRole::titleLarge), look().colors.onSurface, this);
    heading->setTextFormat(Qt::PlainText);
    v->addWidget(heading);
    search_ = makeSearchField(QStringLiteral("Search sessions..."), this);
    connect(search_, &QLineEdit::textChanged, this, &SessionPickerSheet::setSearch);
    v->addWidget(search_);
    list_ = linesList(this);
    for (int i = 0; i < sessions_.size(); ++i) {
        auto* item = new QListWidgetItem(list_);
        // Stores the index into sessions_, not the id. It stays valid because sessions_ is not
        // changed after construction.
        item->setData(Qt::UserRole, i);
        QWidget* row = lineRow(sessions_[i], whatsappSessionLabel(sessions_[i]), nullptr, list_);
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
    }
    // Clicking and activating both choose, so the mouse and the keyboard work. Where the style
    // activates on a single click, one click emits twice; under runSheet the second value is
    // ignored because the outcome is already done.
    const auto choose = [this](QListWidgetItem* item) { emit chosen(sessions_[item->data(Qt::UserRole).toInt()]); };
    connect(list_, &QListWidget::itemClicked, this, choose);
    connect(list_, &QListWidget::itemActivated, this, choose);
    v->addWidget(list_);
    empty_ = ui::centredText(emptyText, look().font(theme::TextRole::bodyMedium), look().colors.onSurfaceVariant, this);
    v->addWidget(empty_);
    // Run once by hand to set the first state: with no sessions at all, the list is hidden and the
    // empty text shows.
    setSearch({});
    search_->setFocus();
}

void SessionPickerSheet::setSearch(const QString& text)
{
    int shown = 0;
    for (int row = 0; row < list_->count(); ++row) {
        const bool visible = sessionMatches(sessions_[row], text);
        list_->setRowHidden(row, !visible);
        shown += visible ? 1 : 0;
    }
    list_->setVisible(shown > 0);
    empty_->setVisible(shown == 0);
}

QList<WhatsappSession> SessionPickerSheet::visible() const
{
    QList<WhatsappSession> out;
    // Asks for each row's hidden flag rather than widget visibility, so the answer is also right
    // before the sheet is on screen.
    for (int row = 0; row < list_->count(); ++row)
        if (!list_->isRowHidden(row))
            out << sessions_[row];
    return out;
}

// The parameters are values because the coroutine outlives the call that starts it; references to
// a caller's temporaries could dangle after the first suspension. Closing the sheet without a
// choice gives none, which is distinct from a pick of all sessions.
QCoro::Task<std::optional<SessionPick>> showSessionMultiPickerSheet(QWidget* context, SessionPick current,
                                                                     QList<SessionGroup> groups,
                                                                     DeleteSessionGroup deleteGroup,
                                                                     SaveSessionGroup saveGroup,
                                                                     QList<WhatsappSession> sessions)
{
    auto* content = new SessionMultiPickerSheet(current, std::move(groups), std::move(deleteGroup), std::move(saveGroup),
                                                sessions);
    co_return co_await runSheet<SessionPick>(context, content, &SessionMultiPickerSheet::chosen);
}

QCoro::Task<std::optional<WhatsappSession>> showSessionPickerSheet(QWidget* context, QString emptyText,
                                                                    QList<WhatsappSession> sessions, QString title)
{
    auto* content = new SessionPickerSheet(emptyText, std::move(sessions), title);
    co_return co_await runSheet<WhatsappSession>(context, content, &SessionPickerSheet::chosen);
}

} // namespace qm
