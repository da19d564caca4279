/*
 * Builds the agenda page from one watched query and runs the flow that marks a card done.
 * rebuild() watches agendaProvider for query() and passes the data to items(), which makes the
 * counters, rows and help panel anew. A row's button leads to markDone(), which starts
 * AgendaDoneFlow. The flow keeps the card's id in inFlight_ while its request runs, and the
 * rebuilds it schedules read that set to swap the button for a progress ring and back.
 */
#include "features/boards/screens/agenda_screen.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "features/boards/widgets/sales_widgets.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qm::boards {

// ---- AgendaRow ----

QString AgendaRow::pillTextFor(const SalesCard& card)
{
    // The late flag alone decides the wording, so a card that is not late reads "Hoy" whatever its
    // dueDate holds. A late card without a date reads just "Atrasado".
    if (!card.late)
        return QStringLiteral("Hoy");
    QString text = QStringLiteral("Atrasado");
    if (card.dueDate)
        text += QStringLiteral(" · ") + shortSalesDate(*card.dueDate);
    return text;
}

QString AgendaRow::detailTextFor(const SalesCard& card)
{
    // A next step "Llamar" in a column "Nuevo" gives "Llamar · Nuevo"; with neither set, the text
    // is "Sin próximo paso" alone.
    QString text = card.nextStep.value_or(QStringLiteral("Sin próximo paso"));
    if (card.columnName)
        text += QStringLiteral(" · ") + *card.columnName;
    return text;
}

// An empty open makes a passive row: no hand cursor, no keyboard focus, and both event handlers
// pass their events to QFrame. done_ stays null unless the user may edit, the card has an id and
// no request is running.
AgendaRow::AgendaRow(const SalesCard& card, bool canEdit, bool busy, std::function<void()> open,
                     std::function<void()> done, QWidget* parent)
    : QFrame(parent), pillText_(pillTextFor(card)), detailText_(detailTextFor(card)), open_(std::move(open))
{
    const auto& t = theme::currentTheme();
    setObjectName(QStringLiteral("agendaRow"));
    // The rule names the object because a bare QFrame selector would also draw the border around
    // child labels, which are QFrames themselves.
    setStyleSheet(QStringLiteral("QFrame#agendaRow { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(t.colors.surfaceContainerLow.name(), t.colors.outlineVariant.name()));
    if (open_) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    const QColor red = QColor::fromRgba(salesColors::late);
    auto* pill = card.late ? new SalesPill(pillText_, theme::withAlpha(red, 0.12), red, std::nullopt, this)
                           : new SalesPill(pillText_, t.colors.surfaceContainerHighest, t.colors.onSurface, std::nullopt, this);
    left->addWidget(pill, 0, Qt::AlignLeft);
    QFont titleFont = t.font(theme::TextRole::bodyMedium);
    titleFont.setWeight(QFont::DemiBold);
    auto* title = ui::plainText(card.title, titleFont, t.colors.onSurface, this, true);
    // Room for two lines plus 2 px: a line spacing of 18 gives a maximum of 38, and longer titles
    // are cut there.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    left->addWidget(title);
    auto* detail = salesSmallText(detailText_, this);
    detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 2 + 2);
    left->addWidget(detail);
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(new SalesInitials(card.assignees, this), 0, Qt::AlignRight);
    // A card without an id cannot be marked done: its request would have no target.
    if (canEdit && !card.id.isEmpty()) {
        if (busy) {
            right->addWidget(new ui::ProgressCircle(18, 2, QColor(), this), 0, Qt::AlignRight);
        } else {
            done_ = new ui::PushButton(QStringLiteral("Hecho"), theme::ButtonKind::outlined, this);
            done_->setObjectName(QStringLiteral("agendaDone"));
            const QString green = theme::readableText(salesColors::won, t).name();
            done_->setStyleSheet(QStringLiteral("QPushButton#agendaDone { color: %1; border: 1px solid %1;"
                                                " border-radius: 14px; padding: 2px 12px; background: transparent; }")
                                     .arg(green));
            connect(done_, &QPushButton::clicked, this, [done] {
                if (done)
                    done();
            });
            right->addWidget(done_, 0, Qt::AlignRight);
        }
    }
    right->addStretch(1);
    row->addLayout(right);
}

void AgendaRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the row, so a press that is dragged off it does not open the
    // card.
    if (open_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open_();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void AgendaRow::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main key as Key_Return and the keypad key as Key_Enter, so both are checked.
    if (open_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        open_();
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- AgendaScreen ----

AgendaScreen::AgendaScreen(QString boardId, SalesNavigation navigation, QWidget* parent)
    : SalesScreen(std::move(boardId), QStringLiteral("Agenda"), std::move(navigation), true, false, parent)
{
}

SalesQuery AgendaScreen::query() const
{
    SalesFilters f = filters();
    // The agenda leaves out the creator filter. It is cleared on a local copy, so the filter stays
    // set on the screen itself.
    f.creator.reset();
    return f.query(boardId());
}

void AgendaScreen::rebuild()
{
    present(watch(agendaProvider(query())), [this](const AgendaData& data) { return items(data); });
}

void AgendaScreen::invalidateWatched(state::Container& container)
{
    // This must use the same query() as rebuild(); with another query it would invalidate an entry
    // that the screen does not watch.
    container.invalidate(agendaProvider(query()));
}

QList<QWidget*> AgendaScreen::items(const AgendaData& data)
{
    QList<QWidget*> out;
    out << activeFilters();

    const QString board = boardId();
    // The counter and row callbacks run long after this method returns, so they hold a guarded
    // pointer and do nothing once the screen is gone.
    const QPointer<AgendaScreen> self(this);
    const QColor red = QColor::fromRgba(salesColors::late);
    QList<SalesCounter*> counters;
    counters << new SalesCounter(data.kpis.today, QStringLiteral("Pendientes para hoy"));
    // The late counter turns red only above zero; at 0 it gets no colour of its own.
    counters << new SalesCounter(data.kpis.late, QStringLiteral("Atrasados"),
                                 data.kpis.late > 0 ? std::optional<QColor>(red) : std::nullopt);
    counters << new SalesCounter(data.kpis.doneToday, QStringLiteral("Gestiones hechas hoy"));
    counters << new SalesCounter(data.kpis.wonMonth,
                                 data.wonColumnName.value_or(QStringLiteral("WON")) + QStringLiteral(" del mes"),
                                 QColor::fromRgba(salesColors::won), [self, board] {
                                     if (self)
                                         self->push(apiPath("/boards/", board, "/informe") + QStringLiteral("?periodo=mes"));
                                 });
    out << salesCounterGrid(counters);

    out << salesSectionTitle(QStringLiteral("Pendientes de hoy y atrasados"));
    if (data.items.isEmpty()) {
        out << salesSmallText(QStringLiteral("No hay pendientes. Aparecen aquí las tarjetas abiertas con Due Date de hoy "
                                             "o ya vencida."));
    }
    for (const SalesCard& card : data.items) {
        const QString id = card.id;
        std::function<void()> open;
        // Without an id, open stays empty, which makes the row passive.
        if (!id.isEmpty())
            open = [self, id] {
                if (self)
                    self->openCard(id);
            };
        // Rows are made anew on each call, so the busy state comes from inFlight_ and not from the
        // old row. The card is captured by value because data is only a reference for the length
        // of this call.
        out << new AgendaRow(card, data.canEdit, inFlight_.contains(id), open, [self, card] {
            if (self)
                self->markDone(card);
        });
    }
    // The note shows once the list is full: with a limit of 50, 49 items show none and 50 items
    // do. A limit of 0 turns it off.
    if (data.limit > 0 && data.items.size() >= data.limit)
        out << salesSmallText(QStringLiteral("Se muestran los primeros %1.").arg(data.limit));

    auto* how = new SalesPanel;
    const auto& t = theme::currentTheme();
    how->column()->addWidget(ui::plainText(QStringLiteral("Cómo funciona"), t.font(theme::TextRole::titleSmall),
                                           t.colors.onSurface, how));
    how->column()->addWidget(salesSmallText(
        QStringLiteral("Cada pendiente sale de la Due Date y del próximo paso de una tarjeta que sigue abierta (no está "
                       "en una columna terminada ni en WON / PERDIDO / BASURA)."),
        how));
    how->column()->addWidget(salesSmallText(
        QStringLiteral("Respeta los filtros: si filtras por una comercial, ves solo su agenda. Al marcarlo como hecho "
                       "queda como comentario en la tarjeta y la tarjeta sale de la agenda hasta que le pongan otra "
                       "fecha."),
        how));
    auto* gap = new QWidget;
    gap->setFixedHeight(8);
    out << gap << how;
    return out;
}

// The done flow, outside the screen: the screen may close while it waits.
struct AgendaDoneFlow {
    // Both arguments come by value, so the coroutine owns them across its awaits; a reference to
    // the card could dangle once a rebuild drops the row that held it.
    static QCoro::Task<void> run(QPointer<AgendaScreen> screen, SalesCard card)
    {
        ConfirmOptions ask;
        ask.content = QStringLiteral("Se deja un comentario con el próximo paso y se quitan la fecha y el próximo paso.");
        ask.cancelLabel = QStringLiteral("Cancelar");
        ask.confirmLabel = QStringLiteral("Marcar como hecho");
        ask.isDestructive = false;
        QCoro::Task<std::optional<bool>> asked = showConfirmDialog(screen, QStringLiteral("¿Marcar como hecho?"), ask);
        const std::optional<bool> answer = co_await std::move(asked);
        // A dialog closed without an answer gives nullopt, which counts as a no. The screen is
        // tested before its container because it may have closed while the question was open.
        if (answer != true || !screen || !screen->container())
            co_return;
        // The message area of the window, held now so that the outcome still
        // shows when the screen closes meanwhile.
        const QPointer<QWidget> window = screen->window();
        state::Container* container = screen->container();
        // The container is a raw pointer used again after the request; its context object serves
        // as the sign that it still exists.
        const QPointer<QObject> alive = container->context();
        ApiClient* api = container->read(apiClientProvider);
        // The id goes in before the request starts, so the scheduled rebuild shows the ring and
        // markDone() turns down another call for this card.
        screen->inFlight_.insert(card.id);
        screen->scheduleRebuild();
        std::optional<QString> failure;
        try {
            QCoro::Task<void> sent = markAgendaDone(api, screen->boardId(), card.id);
            co_await std::move(sent);
        } catch (...) {
            // The error is kept as text instead of leaving the coroutine, so that success and
            // failure both reach the clean-up at the end.
            failure = salesFailureText(std::current_exception());
        }
        if (!failure) {
            // Invalidating the provider without a query covers every agenda, as the card may be
            // listed under other filters too.
            if (alive)
                container->invalidate(agendaProvider);
            SnackBar::show(window, QStringLiteral("Hecho: ") + card.title, SnackKind::success);
        } else {
            showErrorSnack(window, *failure);
        }
        // The screen is checked again after the await. Removing the id before the rebuild brings
        // the button back if the card is still listed, so a failed request can be tried again.
        if (screen) {
            screen->inFlight_.remove(card.id);
            screen->scheduleRebuild();
        }
    }
};

void AgendaScreen::markDone(const SalesCard& card)
{
    if (card.id.isEmpty() || inFlight_.contains(card.id))
        return;
    // The returned task is dropped on purpose of nothing waiting for it: a QCoro task starts at
    // once and runs on without its handle.
    AgendaDoneFlow::run(QPointer<AgendaScreen>(this), card);
}

} // namespace qm::boards
