/*
 * Shows how long leads have stayed in each stage of a board against the stage's limit, and lets
 * admins change that limit. rebuild() watches the provider for the current query, and items()
 * turns its data into counters, a table of stages and one alert card for each tracked stage with
 * late or nearly late leads. An edit starts in the table's limit cell and runs as a coroutine: it
 * opens the dialog, sends the values and invalidates the provider, so the new limits come back as
 * fresh data. The coroutine may outlive the screen, so it checks its guarded pointers after each
 * wait.
 */
#include "features/boards/screens/tiempos_screen.h"
#include "framework/numbers/saturating.h"

#include "core/api_providers.h"
#include "features/boards/widgets/sales_widgets.h"
#include "shared/dialog_wait.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qm::boards {

// Gives the threshold as a whole percentage: 0.8 becomes "Por vencer (≥80%)", while 1.7 is held at
// 1 and becomes "≥100%".
QString dueSoonLabel(double soonRatio)
{
    // A share of the stage's limit: a ratio from outside beyond 0 to 1 (or
    // no number at all) is held at the nearer end.
    return QStringLiteral("Por vencer (≥%1%)").arg(roundToInt64(clampedReal(soonRatio, 0.0, 1.0) * 100));
}

QString stagesExplanation(bool canAdmin)
{
    // The clock explanation is for everybody; the sentence about the pencil is added only for
    // those who get one in the table.
    QString text = QStringLiteral("El tiempo se cuenta desde que la tarjeta entró a la etapa; en etapas marcadas "
                                  "«sin gestión» se cuenta desde el último movimiento hecho por un usuario. "
                                  "\"Sin límite\" no genera alertas.");
    if (canAdmin)
        text += QStringLiteral(" Como admin puedes ajustar el tope y el reloj de cada etapa tocando el lápiz.");
    return text;
}

// ---- SlaEditDialog ----

SlaEditDialog::SlaEditDialog(const TiemposStage& stage, QWidget* parent) : ui::AppDialog(parent, stage.columnName)
{
    const auto& t = theme::currentTheme();
    QVBoxLayout* column = contentLayout();
    auto* form = new QFormLayout;
    auto* daysRow = new QHBoxLayout;
    days_ = new QLineEdit(this);
    days_->setPlaceholderText(QStringLiteral("Vacío = sin límite"));
    days_->setAccessibleName(QStringLiteral("Días máximos"));
    days_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // A missing limit, or one of zero or less, leaves the field empty, which the placeholder
    // explains as "sin límite".
    if (stage.maxDays && *stage.maxDays > 0)
        days_->setText(formatDays(*stage.maxDays));
    daysRow->addWidget(days_, 1);
    daysRow->addWidget(ui::plainText(QStringLiteral("días"), t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this));
    form->addRow(QStringLiteral("Días máximos"), daysRow);
    clock_ = new QComboBox(this);
    clock_->setAccessibleName(QStringLiteral("Reloj"));
    // Each entry shows Spanish text but carries the value that is sent as its data, so rewording
    // the text does not change what clock() returns.
    clock_->addItem(QStringLiteral("en etapa"), QStringLiteral("stay"));
    clock_->addItem(QStringLiteral("sin gestión"), QStringLiteral("gestion"));
    // A clock value other than "gestion" selects "en etapa", the same fallback that clock()
    // applies on the way out.
    clock_->setCurrentIndex(stage.slaClock == QLatin1String("gestion") ? 1 : 0);
    form->addRow(QStringLiteral("Reloj"), clock_);
    column->addLayout(form);
    cancel_ = addAction(QStringLiteral("Cancelar"), theme::ButtonKind::text);
    save_ = addAction(QStringLiteral("Guardar"), theme::ButtonKind::filled);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the days field saves, because this is the dialog's default button.
    save_->setDefault(true);
    days_->setFocus();
}

QString SlaEditDialog::daysText() const
{
    // The text exactly as typed, neither trimmed nor parsed; an empty field gives an empty string.
    return days_->text();
}

QString SlaEditDialog::clock() const
{
    // Only "gestion" or "stay" can leave the dialog, even when the box has no current entry and
    // its data is an empty string.
    const QString value = clock_->currentData().toString();
    return value == QLatin1String("gestion") ? value : QStringLiteral("stay");
}

// ---- the stage table and alert cards ----

namespace {

QWidget* countCell(qint64 count, const QColor& background, const QColor& foreground)
{
    // Zero is drawn as a muted dash, so that coloured pills stand out in the column as the stages
    // that need attention.
    if (count < 1) {
        const auto& t = theme::currentTheme();
        return ui::plainText(QStringLiteral("—"), t.font(theme::TextRole::bodyMedium), t.colors.outline, nullptr);
    }
    return new SalesPill(QString::number(count), background, foreground);
}

// The limit cell: the label and, for admins, a pencil; a click anywhere on it edits.
class LimitCell : public QWidget {
public:
    // An empty `edit` makes this a plain label: no pencil, no hand cursor and no reaction to
    // clicks. That is how the table shows a limit the user may not change.
    LimitCell(const QString& label, std::function<void()> edit) : edit_(std::move(edit))
    {
        const auto& t = theme::currentTheme();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(ui::plainText(label, t.font(theme::TextRole::bodyMedium), t.colors.onSurface, this));
        if (edit_) {
            auto* pencil = new QToolButton(this);
            pencil->setObjectName(QStringLiteral("editStageLimit"));
            pencil->setAutoRaise(true);
            pencil->setIcon(ui::makeIcon(ui::Icon::edit, t.colors.primary));
            pencil->setIconSize(QSize(16, 16));
            pencil->setToolTip(QStringLiteral("Editar tiempo máximo"));
            pencil->setAccessibleName(QStringLiteral("Editar tiempo máximo"));
            connect(pencil, &QToolButton::clicked, this, [this] { edit_(); });
            row->addWidget(pencil);
            setCursor(Qt::PointingHandCursor);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The edit runs on release of the left button. Other buttons, or a cell without an edit,
        // keep the default handling.
        if (edit_ && event->button() == Qt::LeftButton) {
            edit_();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> edit_;
};

QWidget* stageNameCell(const TiemposStage& stage)
{
    const auto& t = theme::currentTheme();
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QFont font = t.font(theme::TextRole::bodyMedium);
    font.setWeight(QFont::DemiBold);
    auto* name = ui::plainText(QString(), font, t.colors.onSurface, cell);
    // The name is cut to 170 pixels, measured with the label's own font, so a long name cannot
    // stretch the first column. The tooltip carries the full name.
    name->setText(name->fontMetrics().elidedText(stage.columnName, Qt::ElideRight, 170));
    name->setToolTip(ui::plainToolTip(stage.columnName));
    row->addWidget(name);
    // The pill marks only the stages whose clock differs from the usual one, which counts from
    // entry into the stage.
    if (stage.slaClock == QLatin1String("gestion")) {
        auto* pill = new SalesPill(QStringLiteral("sin gestión"), t.colors.surfaceContainerHighest,
                                   t.colors.onSurfaceVariant, std::nullopt, cell);
        pill->setToolTip(QStringLiteral("El reloj cuenta desde el último movimiento de un usuario"));
        row->addWidget(pill);
    }
    return cell;
}

// One section of a stage's alerts: its pill, the "(se listan n)" note and a row per lead.
void addAlertSection(SalesPanel* card, const QString& label, const QList<SalesCard>& cards, qint64 count, bool overdue,
                     const std::function<void(const QString&)>& open)
{
    // `count` is the stage's total while `cards` may hold just some of those leads. The pill shows
    // the total, and the note appears when the list is shorter: with a count of 12 and 5 cards the
    // heading reads "Vencidos: 12 (se listan 5)".
    const auto& t = theme::currentTheme();
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(overdue ? new SalesPill(label + QStringLiteral(": ") + QString::number(count),
                                            QColor::fromRgba(salesColors::late), Qt::white, std::nullopt, card)
                            : new SalesPill(label + QStringLiteral(": ") + QString::number(count),
                                            QColor::fromRgba(salesColors::soon), salesColors::onSoon(), std::nullopt, card));
    if (cards.size() < count)
        head->addWidget(salesSmallText(QStringLiteral("(se listan %1)").arg(cards.size()), card, std::nullopt, false));
    head->addStretch(1);
    card->column()->addLayout(head);
    // The pills use the section colour as background; here it is text and icon colour, so it goes
    // through readableText with the current theme.
    const QColor accent = theme::readableText(overdue ? salesColors::late : salesColors::soonText, t);
    for (const SalesCard& lead : cards) {
        auto* row = new QPushButton(card);
        row->setObjectName(QStringLiteral("stageAlertLead"));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QPushButton#stageAlertLead { text-align: left; border: none; padding: 4px; }"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 4, 4, 4);
        line->setSpacing(8);
        line->addWidget(new ui::IconView(ui::Icon::timer, 16, accent, row));
        // A lead without a number of days shows a dash, which keeps it apart from one with "0 d".
        line->addWidget(ui::plainText(lead.days ? QString::number(*lead.days) + QStringLiteral(" d") : QStringLiteral("—"),
                                      t.font(theme::TextRole::bodySmall), accent, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        QFont titleFont = t.font(theme::TextRole::bodyMedium);
        titleFont.setWeight(QFont::DemiBold);
        texts->addWidget(ui::plainText(lead.title, titleFont, t.colors.onSurface, row));
        texts->addWidget(salesSmallText(lead.nextStep.value_or(QStringLiteral("Sin próximo paso")), row, std::nullopt, false));
        line->addLayout(texts, 1);
        line->addWidget(new SalesInitials(lead.assignees, row));
        // A push button takes its size from its own text and icon, not from a layout placed inside
        // it. Without this minimum the row would be too low for its two lines of text.
        row->setMinimumHeight(line->sizeHint().height());
        // The button has no text of its own, so the lead's title serves as its name for screen
        // readers.
        row->setAccessibleName(lead.title);
        // The handler keeps its own copy of the id, since `lead` belongs to data that may be
        // replaced while the row is on screen. A lead without an id has no page to open, so its
        // row is disabled.
        const QString id = lead.id;
        if (id.isEmpty())
            row->setEnabled(false);
        QObject::connect(row, &QPushButton::clicked, row, [open, id] { open(id); });
        card->column()->addWidget(row);
    }
}

} // namespace

// ---- TiemposScreen ----

TiemposScreen::TiemposScreen(QString boardId, SalesNavigation navigation, QWidget* parent)
    : SalesScreen(std::move(boardId), QStringLiteral("Tiempos"), std::move(navigation), true, false, parent)
{
}

// This view offers no filter by creator, so that field is dropped before the query is built. Both
// rebuild() and invalidateWatched() have to use this method: the query picks the provider member,
// and a refresh with a different one would leave the watched member untouched.
SalesQuery TiemposScreen::query() const
{
    SalesFilters f = filters();
    f.creator.reset();
    return f.query(boardId());
}

void TiemposScreen::rebuild()
{
    // Watching and presenting happen in one step: each new state of the member leads to another
    // rebuild, and items() runs only when there is a record to show.
    present(watch(tiemposProvider(query())), [this](const TiemposData& data) { return items(data); });
}

void TiemposScreen::invalidateWatched(state::Container& container)
{
    container.invalidate(tiemposProvider(query()));
}

QList<QWidget*> TiemposScreen::items(const TiemposData& data)
{
    const auto& t = theme::currentTheme();
    // The callbacks below live in widgets and run on later clicks, so they hold this guard.
    const QPointer<TiemposScreen> self(this);
    QList<QWidget*> out;
    // This entry is null when no filter is set.
    out << activeFilters();
    // A counter gets its warning colour from 1 upwards; at 0 it is given none.
    out << salesCounterGrid({new SalesCounter(data.overdue, QStringLiteral("Leads vencidos"),
                                              data.overdue >= 1 ? std::optional<QColor>(QColor::fromRgba(salesColors::late))
                                                                : std::nullopt),
                             new SalesCounter(data.dueSoon, dueSoonLabel(data.soonRatio),
                                              data.dueSoon >= 1
                                                  ? std::optional<QColor>(QColor::fromRgba(salesColors::soonText))
                                                  : std::nullopt)});

    auto* stages = new SalesPanel;
    stages->setObjectName(QStringLiteral("tiemposStages"));
    stages->column()->addWidget(ui::plainText(QStringLiteral("Etapas y tiempos máximos"),
                                              t.font(theme::TextRole::titleSmall), t.colors.onSurface, stages));
    stages->column()->addWidget(salesSmallText(stagesExplanation(data.canAdmin), stages));
    if (data.stages.isEmpty()) {
        stages->column()->addWidget(salesSmallText(QStringLiteral("Este tablero no tiene etapas."), stages));
    } else {
        // The second list holds column indexes counted from 0: 1, 3 and 4 are "En etapa",
        // "Vencidos" and "Por vencer", the columns with counts.
        auto* table = new SalesTable({QStringLiteral("Etapa"), QStringLiteral("En etapa"), QStringLiteral("Tiempo máximo"),
                                      QStringLiteral("Vencidos"), QStringLiteral("Por vencer")},
                                     {1, 3, 4}, stages);
        for (const TiemposStage& stage : data.stages) {
            // Stays empty unless the user is an admin and the stage can be saved, and an empty
            // function makes LimitCell read-only.
            std::function<void()> edit;
            // A stage without a column id has nothing to save to.
            if (data.canAdmin && !stage.columnId.isEmpty())
                edit = [self, stage] {
                    // The stage is captured by value, because the click comes after this method
                    // has returned and `data` may have been replaced.
                    if (self)
                        self->editStage(stage);
                };
            table->addRow({stageNameCell(stage),
                           ui::plainText(QString::number(stage.total), t.font(theme::TextRole::bodyMedium),
                                         t.colors.onSurfaceVariant, nullptr),
                           new LimitCell(stage.maxDaysLabel, edit),
                           countCell(stage.overdue, QColor::fromRgba(salesColors::late), Qt::white),
                           countCell(stage.dueSoon, QColor::fromRgba(salesColors::soon), salesColors::onSoon())});
        }
        stages->column()->addWidget(table);
    }
    out << stages;

    const auto open = [self](const QString& id) {
        if (self)
            self->openCard(id);
    };
    bool any = false;
    for (const TiemposStage& stage : data.stages) {
        // An alert card needs a tracked stage and at least one late or nearly late lead. A stage
        // with 0 overdue and 2 due soon gets a card; an untracked stage gets none, whatever its
        // counts.
        if (!stage.tracked || (stage.overdue < 1 && stage.dueSoon < 1))
            continue;
        any = true;
        auto* card = new SalesPanel;
        card->setObjectName(QStringLiteral("stageAlerts"));
        auto* head = new QHBoxLayout;
        head->addWidget(ui::plainText(stage.columnName, t.font(theme::TextRole::titleSmall), t.colors.onSurface, card), 1);
        head->addWidget(salesSmallText(QStringLiteral("máx ") + stage.maxDaysLabel, card, std::nullopt, false));
        card->column()->addLayout(head);
        // Each section depends on the leads listed, not on the count, so no section appears with a
        // heading and no rows. Overdue leads come first.
        if (!stage.overdueCards.isEmpty())
            addAlertSection(card, QStringLiteral("Vencidos"), stage.overdueCards, stage.overdue, true, open);
        if (!stage.dueSoonCards.isEmpty())
            addAlertSection(card, QStringLiteral("Por vencer"), stage.dueSoonCards, stage.dueSoon, false, open);
        out << card;
    }
    // Also reached when the board has no stages, in which case the loop above never ran.
    if (!any)
        out << salesSmallText(QStringLiteral("No hay leads vencidos ni por vencer con los filtros actuales. 🎉"));
    return out;
}

namespace {

// The edit flow, outside the screen: the screen may close while the editor is open.
QCoro::Task<void> runStageEdit(QPointer<TiemposScreen> screen, TiemposStage stage)
{
    // The dialog is a child of the screen and is deleted along with it, so the pointer can be null
    // after the wait. `stage` is a by-value parameter for a similar reason: the coroutine keeps
    // its own copy across its suspensions.
    const QPointer<SlaEditDialog> dialog = new SlaEditDialog(stage, screen);
    QCoro::Task<std::optional<int>> opened = openAndWait(dialog);
    const std::optional<int> result = co_await std::move(opened);
    // The fields are read before the dialog is scheduled for deletion.
    const QString days = dialog ? dialog->daysText() : QString();
    const QString clock = dialog ? dialog->clock() : QString();
    if (dialog)
        dialog->deleteLater();
    // An empty result counts as not accepted, so a dialog that closed without an answer ends the
    // flow like Cancelar does. Nothing is sent either when the screen is gone or has no container.
    if (result != QDialog::Accepted || !screen || !screen->container())
        co_return;
    // Everything needed after the request is taken from the screen now, since the user may leave
    // the page while the request is under way. The window is kept for the snack bars, which can
    // then still appear over another page.
    const QPointer<QWidget> window = screen->window();
    state::Container* container = screen->container();
    // `container` is a bare pointer; this guarded pointer to its context tells later whether the
    // container may still be used.
    const QPointer<QObject> alive = container->context();
    ApiClient* api = container->read(apiClientProvider);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> sent = updateStageSla(api, screen->boardId(), stage.columnId, clock, days);
        co_await std::move(sent);
    } catch (...) {
        // The failure becomes text inside the handler, where the current exception is available,
        // and is shown after it.
        failure = salesFailureText(std::current_exception());
    }
    if (failure) {
        showErrorSnack(window, *failure);
        co_return;
    }
    // Invalidates the provider as a whole, not only the member for the current query, because a
    // new limit changes which leads are late under other filters too. A container that is gone is
    // skipped, but the success is still reported.
    if (alive)
        container->invalidate(tiemposProvider);
    showSuccessSnack(window, QStringLiteral("Tiempo máximo de ") + stage.columnName + QStringLiteral(" guardado"));
}

} // namespace

void TiemposScreen::editStage(const TiemposStage& stage)
{
    // Repeats the table's condition, so a caller other than the pencil cannot start an edit that
    // has no column to save to.
    if (stage.columnId.isEmpty())
        return;
    // The task is not awaited: the flow goes on by itself after this method returns and reports
    // its outcome in a snack bar.
    runStageEdit(QPointer<TiemposScreen>(this), stage);
}

} // namespace qm::boards
