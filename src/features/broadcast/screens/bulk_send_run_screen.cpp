#include "features/broadcast/screens/bulk_send_run_screen.h"

#include "shared/navigation/page_navigation.h"
#include "features/broadcast/state/broadcast_rules.h"
#include "features/broadcast/widgets/broadcast_widgets.h"
#include "features/broadcast/widgets/painted_lists.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::broadcast {

namespace {

QWidget* timeRow(const QString& label, const QString& value, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(ui::plainText(label, t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, row), 1);
    layout->addWidget(ui::plainText(value, t.font(theme::TextRole::bodyMedium), t.colors.onSurface, row));
    return row;
}

} // namespace

RunProgressBar::RunProgressBar(double progress, QWidget* parent) : QWidget(parent), progress_(progress)
{
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Progreso"));
}

double RunProgressBar::filled() const
{
    return std::clamp(progress_, 0.0, 1.0);
}

void RunProgressBar::paintEvent(QPaintEvent*)
{
    const theme::AppTheme& t = theme::currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(rect());
    QPainterPath track;
    track.addRoundedRect(whole, 5, 5);
    p.fillPath(track, t.colors.surfaceContainerHighest);
    if (filled() > 0) {
        p.setClipPath(track);
        QPainterPath fill;
        fill.addRoundedRect(QRectF(0, 0, whole.width() * filled(), whole.height()), 5, 5);
        p.fillPath(fill, t.colors.primary);
    }
}

BulkSendRunScreen::BulkSendRunScreen(QString listId, QString runId, QWidget* parent)
    : BroadcastPage(QStringLiteral("BulkSendRunScreen"), QStringLiteral("Progreso del envío"), parent),
      key_{std::move(listId), std::move(runId)}
{
    poll_ = new QTimer(this);
    poll_->setInterval(pollMs);
    connect(poll_, &QTimer::timeout, this, &BulkSendRunScreen::poll);
    poll_->start();
}

bool BulkSendRunScreen::polling() const
{
    return poll_ && poll_->isActive();
}

void BulkSendRunScreen::stopTimer()
{
    if (poll_) {
        poll_->stop();
        poll_->deleteLater();
        poll_ = nullptr;
    }
}

void BulkSendRunScreen::poll()
{
    state::Container* c = container();
    if (!c)
        return;
    // A fetch that has not answered yet goes on: starting another in its place
    // would drop it, and a server slower than the tick would never be shown.
    if (c->contains(bulkSendRunProvider(key_)) && c->read(bulkSendRunProvider(key_)).isLoading())
        return;
    c->invalidate(bulkSendRunProvider(key_));
}

QList<CountCard*> BulkSendRunScreen::countCards() const
{
    return body() ? body()->findChildren<CountCard*>() : QList<CountCard*>();
}

RecipientList* BulkSendRunScreen::recipients() const
{
    return body() ? body()->findChild<RecipientList*>() : nullptr;
}

void BulkSendRunScreen::rebuild()
{
    const auto run = watch(bulkSendRunProvider(key_));
    showFetching(!run.hasValue() && !run.hasError(), run.isReloading());
    if (const BulkSendRunDetail* detail = run.valueOrNull()) {
        const bool ended = detail->isTerminal();
        if (ended)
            stopTimer();
        showBody(buildBody(*detail, !ended));
    } else if (run.hasError()) {
        frame()->showError(run.errorMessage(), [this] {
            if (state::Container* c = container())
                c->invalidate(bulkSendRunProvider(key_));
        });
    } else {
        frame()->showLoading();
    }
}

QWidget* BulkSendRunScreen::buildBody(const BulkSendRunDetail& detail, bool cancellable)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(theme::spacing::l, theme::spacing::l, theme::spacing::l, theme::spacing::l);
    column->setSpacing(theme::spacing::m);

    auto* top = new QHBoxLayout;
    top->addWidget(new RunStateBadge(detail.run.state, body));
    top->addStretch(1);
    percent_ = QString::number(progressPercent(detail.progress())) + QStringLiteral("%");
    top->addWidget(ui::plainText(percent_, t.font(theme::TextRole::titleMedium), t.colors.onSurface, body));
    column->addLayout(top);
    bar_ = new RunProgressBar(detail.progress(), body);
    column->addWidget(bar_);

    auto* counts = new QWidget(body);
    auto* wrap = new ui::WrapLayout(counts, theme::spacing::s);
    wrap->setContentsMargins(0, 0, 0, 0);
    const BulkSendRun& r = detail.run;
    const std::pair<const char*, qint64> cards[] = {
        {"Total", r.total}, {"Enviados", r.sent}, {"Fallidos", r.failed}, {"Omitidos", r.skipped}, {"Pendientes", r.pending}};
    for (const auto& [label, value] : cards)
        wrap->addWidget(new CountCard(QString::fromUtf8(label), value, counts));
    column->addWidget(counts);

    column->addWidget(timeRow(QStringLiteral("Iniciado"), formatRunDate(r.startedAt), body));
    column->addWidget(timeRow(QStringLiteral("Finalizado"), formatRunDate(r.finishedAt), body));

    heading_.clear();
    more_.clear();
    if (!detail.targets.empty()) {
        const QList<Recipient> recipients = readRecipients(detail.targets);
        heading_ = QStringLiteral("Destinatarios (") + QString::number(recipients.size()) + QStringLiteral(")");
        column->addWidget(sectionTitle(heading_, body));
        auto* list = new RecipientList(recipients.mid(0, recipientLimit), body);
        list->setAccessibleName(heading_);
        column->addWidget(list);
        if (recipients.size() > recipientLimit) {
            more_ = QStringLiteral("… y ") + QString::number(recipients.size() - recipientLimit) + QStringLiteral(" más");
            column->addWidget(
                ui::plainText(more_, t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, body));
        }
    }

    cancel_ = nullptr;
    if (cancellable) {
        auto* cancel = new QPushButton(QStringLiteral("Cancelar envío"), body);
        cancel->setObjectName(QStringLiteral("cancelRunButton"));
        cancel->setIcon(ui::makeIcon(ui::Icon::stop, t.colors.error));
        cancel->setMinimumHeight(40);
        cancel->setCursor(Qt::PointingHandCursor);
        cancel->setStyleSheet(QStringLiteral("QPushButton#cancelRunButton { color: %1; background: transparent; "
                                             "border: 1px solid %1; border-radius: 20px; padding: 0 16px; }"
                                             "QPushButton#cancelRunButton:hover { background: %2; }"
                                             "QPushButton#cancelRunButton:focus { border: 2px solid %1; }")
                                  .arg(t.colors.error.name(), theme::withAlpha(t.colors.error, 0.08).name(QColor::HexArgb)));
        connect(cancel, &QPushButton::clicked, this,
                [this] { runOnPage(QPointer<BulkSendRunScreen>(this), &BulkSendRunScreen::cancel); });
        column->addWidget(cancel);
        cancel_ = cancel;
    }
    column->addStretch(1);
    return body;
}

QCoro::Task<void> BulkSendRunScreen::cancel()
{
    QPointer<BulkSendRunScreen> self(this);
    ConfirmOptions options;
    options.content = QStringLiteral("¿Detener este envío? Los mensajes pendientes no se enviarán.");
    options.confirmLabel = QStringLiteral("Cancelar envío");
    options.cancelLabel = QStringLiteral("Volver");
    const std::optional<bool> answer = co_await showConfirmDialog(this, QStringLiteral("Cancelar envío"), options);
    if (!self || answer != true)
        co_return;
    state::Container* c = self->container();
    if (!c)
        co_return;
    const BulkSendRunKey key = self->key_;
    try {
        co_await cancelBulkSendRun(c, key.listId, key.runId);
        if (self)
            showSuccessSnack(self, QStringLiteral("Envío cancelado"));
    } catch (...) {
        const QString text = cleanError(std::current_exception());
        if (self)
            showErrorSnack(self, text);
    }
}

} // namespace qm::broadcast
