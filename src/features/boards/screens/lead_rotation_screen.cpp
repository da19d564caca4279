/*
 * Shows and edits how new leads are shared out among a board's members. The constructor builds the
 * fixed widgets once; rebuild() watches the rotation provider, stores the configuration and hands
 * it to showConfig(), which fills the status line and settings and remakes the member rows and the
 * picker. User actions go through run(), which marks the touched part busy, redraws and starts the
 * request, and then through runChange(), which clears the mark, redraws and reports a failure. The
 * busy marks and the chosen candidate live outside the configuration, so a redraw needs both.
 */
#include "features/boards/screens/lead_rotation_screen.h"

#include "features/boards/api/failure_text.h"
#include "features/boards/screens/row_page.h"
#include "features/boards/state/rotation_provider.h"
#include "shared/navigation/page_navigation.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

// Borrows the candidate's naming rule, so a person reads the same in the picker and in the pool.
QString memberName(const RotationMember& m)
{
    return RotationCandidate{m.id, m.name, m.email}.displayName();
}

// The button has no text, so the tip also serves as its accessible name for screen readers.
QToolButton* rowButton(QIcon icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(icon);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}

// Gives the downward arrow by turning the upward one half a circle. It is drawn at 48 pixels, so
// that the icon is scaled down rather than up.
QIcon turned(ui::Icon icon, const QColor& color)
{
    const QPixmap pm = ui::makeIcon(icon, color).pixmap(48, 48);
    return QIcon(pm.transformed(QTransform().rotate(180)));
}

// The member's turn, a number in a small circle.
class TurnBadge : public QWidget {
public:
    TurnBadge(qint64 turn, QWidget* parent) : QWidget(parent), text_(QString::number(turn))
    {
        setFixedSize(28, 28);
        // The number is painted, not held in a label, so assistive tools learn it only from here.
        setAccessibleName(text_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::AppTheme& t = theme::currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The disc is drawn without an outline; the pen set afterwards is for the number.
        p.setPen(Qt::NoPen);
        p.setBrush(t.colors.secondaryContainer);
        p.drawEllipse(rect());
        p.setPen(t.colors.onSecondaryContainer);
        p.setFont(t.font(theme::TextRole::labelMedium));
        p.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

// With 5 leads assigned, an active member reads "5 asignados" and a paused one "En pausa · 5
// asignados".
QString memberSubtitle(const RotationMember& m)
{
    const QString count = QString::number(m.assignedCount) + QStringLiteral(" asignados");
    return m.active ? count : QStringLiteral("En pausa · ") + count;
}

} // namespace

// A strategy without a label here is shown by its raw key, so a new one from the server still
// appears and can be chosen.
QString rotationStrategyLabel(const QString& strategy)
{
    return strategy == QLatin1String("round_robin") ? QStringLiteral("Round robin (por turnos)") : strategy;
}

LeadRotationScreen::LeadRotationScreen(QString boardId, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId))
{
    const theme::AppTheme& t = theme::currentTheme();
    frame_ = fillWithFrame(this, QStringLiteral("Rotación de leads"), [this] { popFromPage(this); });
    QVBoxLayout* column = setScrollingForm(frame_);
    body_ = column->parentWidget();

    // The status line.
    auto* banner = new QHBoxLayout;
    banner->setSpacing(8);
    bannerIcon_ = new QLabel(body_);
    bannerIcon_->setFixedSize(20, 20);
    banner->addWidget(bannerIcon_, 0, Qt::AlignTop);
    bannerText_ = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.onSurface, body_, true);
    bannerText_->setObjectName(QStringLiteral("rotationBanner"));
    banner->addWidget(bannerText_, 1);
    column->addLayout(banner);

    // The settings card: the switch and the strategy.
    auto* card = new QFrame(body_);
    card->setObjectName(QStringLiteral("rotationConfigCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(12, 8, 12, 8);
    enabled_ = new QCheckBox(QStringLiteral("Asignar leads automáticamente"), card);
    enabled_->setObjectName(QStringLiteral("rotationEnabled"));
    // Uses clicked, which setChecked() does not emit. With toggled, the redraw in showConfig()
    // could send a change request of its own.
    connect(enabled_, &QCheckBox::clicked, this, [this](bool on) { setRotationEnabled(on); });
    cardLayout->addWidget(enabled_);
    strategyRow_ = new QWidget(card);
    auto* strategyLayout = new QHBoxLayout(strategyRow_);
    strategyLayout->setContentsMargins(0, 0, 0, 0);
    auto* strategyTexts = new QVBoxLayout;
    strategyTexts->setSpacing(2);
    strategyTexts->addWidget(ui::plainText(QStringLiteral("Estrategia"), t.font(theme::TextRole::bodyLarge),
                                           t.colors.onSurface, strategyRow_));
    strategyText_ = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, strategyRow_);
    strategyText_->setObjectName(QStringLiteral("rotationStrategyText"));
    strategyTexts->addWidget(strategyText_);
    strategyLayout->addLayout(strategyTexts, 1);
    strategy_ = new QComboBox(strategyRow_);
    strategy_->setObjectName(QStringLiteral("rotationStrategy"));
    strategy_->setAccessibleName(QStringLiteral("Estrategia"));
    // activated comes from the user's choice only. Clearing and refilling the box in showConfig()
    // changes its current index without sending anything.
    connect(strategy_, &QComboBox::activated, this, [this](int index) {
        chooseStrategy(strategy_->itemData(index).toString());
    });
    strategyLayout->addWidget(strategy_);
    cardLayout->addWidget(strategyRow_);
    column->addWidget(card);

    // The pool.
    column->addWidget(ui::plainText(QStringLiteral("Pool de asignación"), t.font(theme::TextRole::titleSmall),
                                    t.colors.onSurface, body_));
    column->addWidget(ui::plainText(
        QStringLiteral("Los leads nuevos se asignan por turnos, en este orden. Un miembro en pausa se salta."),
        t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, body_, true));
    list_ = new QWidget(body_);
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    column->addWidget(list_);

    // The add picker.
    picker_ = new QWidget(body_);
    auto* pickerLayout = new QVBoxLayout(picker_);
    pickerLayout->setContentsMargins(0, 8, 0, 0);
    addNote_ = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, picker_, true);
    pickerLayout->addWidget(addNote_);
    auto* pickRow = new QHBoxLayout;
    auto* pickColumn = new QVBoxLayout;
    pickColumn->setSpacing(2);
    pickColumn->addWidget(ui::plainText(QStringLiteral("Agregar al pool"), t.font(theme::TextRole::labelLarge),
                                        t.colors.onSurfaceVariant, picker_));
    candidates_ = new QComboBox(picker_);
    candidates_->setObjectName(QStringLiteral("rotationCandidates"));
    candidates_->setAccessibleName(QStringLiteral("Agregar al pool"));
    connect(candidates_, &QComboBox::activated, this, [this](int index) {
        chooseCandidate(candidates_->itemData(index).toString());
    });
    pickColumn->addWidget(candidates_);
    pickRow->addLayout(pickColumn, 1);
    add_ = new ui::PushButton(QStringLiteral("Agregar"), theme::ButtonKind::filled, picker_);
    add_->setObjectName(QStringLiteral("addRotationMember"));
    connect(add_, &QPushButton::clicked, this, [this] { addChosen(); });
    pickRow->addWidget(add_, 0, Qt::AlignBottom);
    pickerLayout->addLayout(pickRow);
    column->addWidget(picker_);
    column->addStretch(1);

    frame_->showLoading();
    // The id is copied into the callback, so the callback does not reach back into the screen for
    // it. The same refetch_ serves the refresh key and the load state in rebuild(), so it is set
    // before either can use it.
    const QString id = boardId_;
    refetch_ = refetchFrom(this, [id](state::Container& c) { c.invalidate(rotationProvider(id)); });
    onRefreshKey(this, refetch_);
}

// Until the provider has a value to show, the frame displays the load state and config_ keeps its
// previous content. The copy in config_ is what later redraws work from, since they happen without
// new data.
void LeadRotationScreen::rebuild()
{
    const auto config = watch(rotationProvider(boardId_));
    if (!showLoadState(frame_, config, refetch_))
        return;
    config_ = config.value();
    showConfig(*config_);
    frame_->showContent();
}

// Draws the last configuration again after a busy mark or the choice has changed. Before the first
// load there is nothing to draw and the call does nothing.
void LeadRotationScreen::showAgain()
{
    if (config_)
        showConfig(*config_);
}

// Sets each widget from the configuration and the busy marks, whatever it showed before, so it can
// be called at any time and repeated. Nothing here starts a request.
void LeadRotationScreen::showConfig(const RotationConfig& config)
{
    const theme::AppTheme& t = theme::currentTheme();
    // The status line: working, on without anyone active, or off.
    ui::Icon icon = ui::Icon::pauseCircleOutline;
    QColor color = t.colors.outline;
    QString text = QStringLiteral("Rotación apagada. Los leads nuevos siguen sin asignar.");
    if (config.enabled && config.isArmed()) {
        icon = ui::Icon::checkCircle;
        // Dark green, one shade deeper in the light theme and lighter in the
        // dark one, so that the small text reads on the page.
        color = t.dark() ? QColor(0xFF81C784) : QColor(0xFF2E7D32);
        text = QStringLiteral("Rotación activa. Los leads nuevos se reparten en el pool.");
    } else if (config.enabled) {
        icon = ui::Icon::warning;
        color = t.colors.error;
        text = QStringLiteral("Rotación encendida pero sin miembros activos: no se asigna nada.");
    }
    bannerIcon_->setPixmap(ui::makeIcon(icon, color).pixmap(20, 20));
    bannerText_->setText(text);
    ui::setTextColor(bannerText_, color);

    enabled_->setChecked(config.enabled);
    enabled_->setEnabled(!cardBusy_);
    // A box is worth showing only with two or more strategies; with one or none the current
    // strategy is plain text.
    const bool choice = config.strategies.size() >= 2;
    strategy_->setVisible(choice);
    strategyText_->setVisible(!choice);
    strategyText_->setText(rotationStrategyLabel(config.strategy));
    strategy_->clear();
    for (const QString& s : config.strategies)
        strategy_->addItem(rotationStrategyLabel(s), s);
    // The current strategy may be absent from the offered list. It is then added at the end, so
    // the lookup below finds it: with "a" and "b" offered and "c" in force, "c" becomes the third
    // entry, index 2, and is selected.
    if (strategy_->findData(config.strategy) < 0)
        strategy_->addItem(rotationStrategyLabel(config.strategy), config.strategy);
    strategy_->setCurrentIndex(strategy_->findData(config.strategy));
    strategy_->setEnabled(!cardBusy_);

    buildMembers(config);
    buildPicker(config);
}

// Makes the rows anew on each redraw, in the order of the pool. Row widgets should therefore not
// be kept across a redraw; memberButtons() looks them up when asked.
void LeadRotationScreen::buildMembers(const RotationConfig& config)
{
    const theme::AppTheme& t = theme::currentTheme();
    clearRows(rows_);
    if (config.pool.isEmpty()) {
        rows_->addWidget(ui::plainText(QStringLiteral("Nadie en el pool todavía."), t.font(theme::TextRole::bodyMedium),
                                       t.colors.onSurfaceVariant, list_));
        return;
    }
    const QPointer<LeadRotationScreen> self(this);
    for (qsizetype i = 0; i < config.pool.size(); ++i) {
        // A copy, because the click handlers below capture it and may run after config_ has been
        // replaced.
        const RotationMember member = config.pool.at(i);
        auto* row = new QWidget(list_);
        row->setObjectName(QStringLiteral("rotationRow"));
        // The key by which memberButtons() finds this row.
        row->setProperty("memberId", member.id);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 6, 0, 6);
        h->setSpacing(12);
        // Positions count from 0 and turns from 1, so position 0 shows as 1.
        h->addWidget(new TurnBadge(member.position + 1, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* name = ui::plainText(memberName(member), t.font(theme::TextRole::bodyLarge),
                                     member.active ? t.colors.onSurface : t.colors.outline, row);
        if (!member.active) {
            QFont struck = name->font();
            struck.setStrikeOut(true);
            name->setFont(struck);
        }
        texts->addWidget(name);
        texts->addWidget(ui::plainText(memberSubtitle(member), t.font(theme::TextRole::bodySmall),
                                       t.colors.onSurfaceVariant, row));
        h->addLayout(texts, 1);
        // While a change for this member is under way a spinner takes the place of the four
        // buttons. The other rows keep theirs, as members are marked busy one by one.
        if (busyMembers_.contains(member.id)) {
            h->addWidget(new ui::ProgressCircle(18, 2, {}, row));
        } else {
            const QColor ink = t.colors.onSurfaceVariant;
            QToolButton* up = rowButton(ui::makeIcon(ui::Icon::arrowUpward, ink), QStringLiteral("Subir turno"), row);
            // The ends of the list are judged by the row index: the first row cannot go up, the
            // last cannot go down, and a lone member can do neither.
            up->setEnabled(i > 0);
            connect(up, &QToolButton::clicked, this, [self, member] {
                if (self)
                    self->moveMember(member, true);
            });
            QToolButton* down = rowButton(turned(ui::Icon::arrowUpward, ink), QStringLiteral("Bajar turno"), row);
            down->setEnabled(i + 1 < config.pool.size());
            connect(down, &QToolButton::clicked, this, [self, member] {
                if (self)
                    self->moveMember(member, false);
            });
            QToolButton* pause = rowButton(ui::makeIcon(member.active ? ui::Icon::pause : ui::Icon::play, ink),
                                           member.active ? QStringLiteral("Pausar") : QStringLiteral("Reactivar"), row);
            // The wanted state is the opposite of the one drawn, which is also the one the icon
            // and tip describe.
            connect(pause, &QToolButton::clicked, this, [self, member] {
                if (self)
                    self->setActive(member, !member.active);
            });
            QToolButton* remove = rowButton(ui::makeIcon(ui::Icon::close, ink), QStringLiteral("Quitar del pool"), row);
            connect(remove, &QToolButton::clicked, this, [self, member] {
                if (self)
                    self->remove(member);
            });
            for (QToolButton* b : {up, down, pause, remove})
                h->addWidget(b);
        }
        rows_->addWidget(row);
    }
}

// Shows either the picker or a note saying why there is nobody to add. An empty pool with no
// candidates means the board has no members to offer; a filled pool means they are all in it
// already.
void LeadRotationScreen::buildPicker(const RotationConfig& config)
{
    const bool none = config.candidates.isEmpty();
    addNote_->setVisible(none);
    addNote_->setText(config.pool.isEmpty() ? QStringLiteral("Este tablero no tiene miembros para agregar.")
                                            : QStringLiteral("Todos los miembros del tablero ya están en el pool."));
    candidates_->setVisible(!none);
    add_->setVisible(!none);
    // The caption over the box has no field of its own, so it is found as a child label. The note
    // is left out because its visibility is the reverse.
    for (QWidget* w : picker_->findChildren<QLabel*>())
        if (w != addNote_)
            w->setVisible(!none);
    // A choice the server no longer offers is dropped.
    if (chosen_) {
        bool offered = false;
        for (const RotationCandidate& c : config.candidates)
            offered = offered || c.id == *chosen_;
        if (!offered)
            chosen_.reset();
    }
    candidates_->clear();
    for (const RotationCandidate& c : config.candidates)
        candidates_->addItem(c.displayName(), c.id);
    // Adding the first item to an empty box selects it. Index -1 undoes that when nothing is
    // chosen, so the box never shows a name that addChosen() would ignore.
    candidates_->setCurrentIndex(chosen_ ? candidates_->findData(*chosen_) : -1);
    candidates_->setEnabled(!addBusy_);
    add_->setEnabled(chosen_.has_value() && !addBusy_);
    add_->setText(addBusy_ ? QStringLiteral("…") : QStringLiteral("Agregar"));
}

// Gives the rows as text, for example "1. <name> (paused) · En pausa · 5 asignados" for a paused
// member at position 0 with 5 leads. Before the first load the list is empty.
QStringList LeadRotationScreen::shownRows() const
{
    QStringList rows;
    if (!config_)
        return rows;
    for (const RotationMember& m : config_->pool)
        rows << QStringLiteral("%1. %2 (%3) · %4")
                    .arg(m.position + 1)
                    .arg(memberName(m), m.active ? QStringLiteral("active") : QStringLiteral("paused"), memberSubtitle(m));
    return rows;
}

// Searches the rows by the id stored on them; an id that is not in the pool gives an empty list.
QList<QWidget*> LeadRotationScreen::memberButtons(const QString& memberId) const
{
    QList<QWidget*> buttons;
    for (QWidget* row : list_->findChildren<QWidget*>(QStringLiteral("rotationRow")))
        if (row->property("memberId").toString() == memberId)
            for (QToolButton* b : row->findChildren<QToolButton*>())
                buttons << b;
    return buttons;
}

// Starts one change for the settings card, the add picker or a single member. Exactly one of part
// and memberId must be set, as memberId is read without a check when part is empty. A second
// request for the same target is dropped while the first runs, but different targets do not block
// each other: with one member being moved, another can still be paused.
void LeadRotationScreen::run(std::optional<Part> part, std::optional<QString> memberId,
                             std::function<QCoro::Task<void>(RotationNotifier&)> change)
{
    state::Container* c = container();
    if (!c)
        return;
    const bool busy = part ? (*part == Part::card ? cardBusy_ : addBusy_) : busyMembers_.contains(*memberId);
    if (busy)
        return;
    if (part)
        (*part == Part::card ? cardBusy_ : addBusy_) = true;
    else
        busyMembers_.insert(*memberId);
    // The mark is set and drawn before the change is called. A QCoro task begins to run at the
    // call, and runChange() may clear the mark at once if the task finishes without waiting.
    showAgain();
    runChange(QPointer<LeadRotationScreen>(this), part, memberId, change(c->notifier(rotationProvider(boardId_))));
}

// Waits for the change and then settles the screen. The screen is reached through self alone,
// because it can be closed while the request is running; the request itself is not cancelled by
// that.
QCoro::Task<void> LeadRotationScreen::runChange(QPointer<LeadRotationScreen> self, std::optional<Part> part,
                                                std::optional<QString> memberId, QCoro::Task<void> change)
{
    // The exception is kept until the busy mark is cleared and the page redrawn, so a failed
    // change leaves its controls usable again.
    std::exception_ptr failure;
    try {
        co_await std::move(change);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (part)
        (*part == Part::card ? self->cardBusy_ : self->addBusy_) = false;
    else
        self->busyMembers_.remove(*memberId);
    // Only a successful add clears the choice; after a failure the candidate stays selected for
    // another try. This comes before the redraw, which reads chosen_ to set the box and the
    // button.
    if (!failure && part == Part::add)
        self->chosen_.reset();
    // The settings the server answered, or on a refusal the ones before (a
    // switch the user flipped goes back).
    self->showAgain();
    if (failure)
        showErrorSnack(self, failureText(failure));
}

// Passes the switch alone and leaves the strategy empty; chooseStrategy() does the reverse. Both
// use the card's busy mark, so the two cannot overlap.
void LeadRotationScreen::setRotationEnabled(bool enabled)
{
    run(Part::card, std::nullopt, [enabled](RotationNotifier& n) { return n.updateConfig(enabled, std::nullopt); });
}

void LeadRotationScreen::chooseStrategy(const QString& strategy)
{
    // The box also signals when the current entry is picked again; that needs no request.
    if (config_ && strategy == config_->strategy)
        return;
    run(Part::card, std::nullopt, [strategy](RotationNotifier& n) { return n.updateConfig(std::nullopt, strategy); });
}

// Remembers the choice by id, since the box is refilled on each redraw. No redraw follows here, so
// the button is enabled directly.
void LeadRotationScreen::chooseCandidate(const QString& userId)
{
    chosen_ = userId;
    add_->setEnabled(!addBusy_);
}

void LeadRotationScreen::addChosen()
{
    if (!chosen_)
        return;
    // A copy for the request, because chosen_ may be reset while it runs, for instance when fresh
    // data no longer offers this person.
    const QString userId = *chosen_;
    run(Part::add, std::nullopt, [userId](RotationNotifier& n) { return n.addMember(userId); });
}

void LeadRotationScreen::setActive(const RotationMember& member, bool active)
{
    const QString id = member.id;
    run(std::nullopt, id, [id, active](RotationNotifier& n) { return n.setActive(id, active); });
}

// Sends only the direction; the new order shows once the provider delivers the changed pool.
void LeadRotationScreen::moveMember(const RotationMember& member, bool up)
{
    const QString id = member.id;
    run(std::nullopt, id, [id, up](RotationNotifier& n) { return n.reorder(id, up); });
}

// Takes the member by value, as the coroutine goes on after the click handler has returned and the
// row it came from may have been remade while the dialog was open.
QCoro::Task<void> LeadRotationScreen::remove(RotationMember member)
{
    const QPointer<LeadRotationScreen> self(this);
    ConfirmOptions options;
    options.content = memberName(member) + QStringLiteral(" dejará de recibir leads nuevos. Los que ya tiene no cambian.");
    options.cancelLabel = QStringLiteral("Cancelar");
    options.confirmLabel = QStringLiteral("Quitar");
    const QString title = QStringLiteral("Quitar de la rotación");
    const std::optional<bool> yes = co_await showConfirmDialog(this, title, options);
    // Dismissing the dialog gives an empty answer, which counts as a no just like false. The
    // screen may also have gone while the dialog was open, so self is tested first.
    if (!self || yes != true)
        co_return;
    const QString id = member.id;
    self->run(std::nullopt, id, [id](RotationNotifier& n) { return n.removeMember(id); });
}

} // namespace qm::boards
