#include "features/boards/screens/sales_screen.h"

#include "app/api_path.h"
#include "features/boards/widgets/sales_filter_sheet.h"
#include "features/boards/widgets/sales_widgets.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::boards {

// ---- SalesBody ----

SalesBody::SalesBody(std::function<void()> refresh, QWidget* parent) : QWidget(parent), refresh_(std::move(refresh))
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stack_->addWidget(scroll_);
}

void SalesBody::place(QWidget* content, Shown shown)
{
    if (current_ == scroll_) {
        if (QWidget* old = scroll_->takeWidget())
            old->deleteLater();
    } else if (current_ && current_ != content) {
        current_->deleteLater();
    }
    current_ = content;
    shown_ = shown;
    stack_->addWidget(content);
    stack_->setCurrentWidget(content);
}

void SalesBody::showLoading()
{
    if (shown_ == Shown::loading)
        return;
    place(new LoadingIndicator(this), Shown::loading);
}

void SalesBody::showItems(const QList<QWidget*>& items)
{
    const int keep = scroll_->verticalScrollBar()->value();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("salesItems"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(12, 8, 12, 32);
    column->setSpacing(8);
    for (QWidget* item : items)
        if (item)
            column->addWidget(item);
    column->addStretch(1);
    // The old list goes with the scroll area's widget; the scroll area stays.
    if (current_ && current_ != scroll_)
        current_->deleteLater();
    current_ = scroll_;
    if (QWidget* old = scroll_->takeWidget())
        old->deleteLater();
    scroll_->setWidget(list);
    items_ = list;
    stack_->setCurrentWidget(scroll_);
    scroll_->verticalScrollBar()->setValue(keep);
    shown_ = Shown::items;
}

void SalesBody::showDisabled()
{
    if (shown_ == Shown::disabled)
        return;
    auto* page = new QScrollArea(this);
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(12, 48, 12, 32);
    disabled_ = new EmptyState(ui::Icon::storefront, QStringLiteral("Este tablero no tiene vista comercial"),
                               QStringLiteral("Agenda, Informe, Tiempos y Recorrido solo existen en los tableros "
                                              "con la vista comercial activada."),
                               std::nullopt, nullptr, inner);
    column->addWidget(disabled_);
    column->addStretch(1);
    page->setWidget(inner);
    place(page, Shown::disabled);
}

void SalesBody::showError(const QString& message)
{
    if (shown_ == Shown::error && error_ && error_->message() == message)
        return;
    error_ = new ErrorRetry(message, [refresh = refresh_] {
        if (refresh)
            refresh();
    }, this);
    place(error_, Shown::error);
}

// ---- SalesScreen ----

namespace {

QToolButton* barButton(ui::Icon icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(ui::makeIcon(icon, theme::currentTheme().colors.onSurface));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

SalesScreen::SalesScreen(QString boardId, const QString& title, SalesNavigation navigation, bool filterable,
                         bool offersCreator, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId)), navigation_(std::move(navigation)),
      offersCreator_(offersCreator)
{
    const auto& t = theme::currentTheme();
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("salesAppBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 6, 8, 6);
    row->setSpacing(4);
    back_ = barButton(ui::Icon::arrowBack, QStringLiteral("Atrás"), bar);
    connect(back_, &QToolButton::clicked, this, [this] {
        if (navigation_.back)
            navigation_.back();
    });
    back_->setVisible(bool(navigation_.back));
    row->addWidget(back_);
    auto* name = ui::plainText(title, t.font(theme::TextRole::titleLarge), t.colors.onSurface, bar);
    name->setObjectName(QStringLiteral("salesTitle"));
    row->addWidget(name, 1);
    spinner_ = new ui::ProgressCircle(18, 2, QColor(), bar);
    spinner_->hide();
    row->addWidget(spinner_);
    refresh_ = barButton(ui::Icon::refresh, QStringLiteral("Actualizar (F5)"), bar);
    connect(refresh_, &QToolButton::clicked, this, &SalesScreen::refresh);
    row->addWidget(refresh_);
    if (filterable) {
        filter_ = barButton(ui::Icon::filterList, QStringLiteral("Filtrar"), bar);
        connect(filter_, &QToolButton::clicked, this, &SalesScreen::openFilters);
        row->addWidget(filter_);
        badge_ = new QLabel(filter_);
        badge_->setObjectName(QStringLiteral("salesFilterBadge"));
        badge_->setAlignment(Qt::AlignCenter);
        badge_->setFont(theme::AppTheme::font(10, QFont::Bold));
        badge_->setStyleSheet(QStringLiteral("QLabel#salesFilterBadge { background: %1; color: %2; border-radius: 8px; }")
                                  .arg(t.colors.error.name(), t.colors.onError.name()));
        badge_->setFixedSize(16, 16);
        badge_->move(18, 0);
        badge_->hide();
    }
    layout->addWidget(bar);

    header_ = new QVBoxLayout;
    header_->setContentsMargins(12, 0, 12, 0);
    layout->addLayout(header_);

    const QPointer<SalesScreen> self(this);
    body_ = new SalesBody([self] {
        if (self)
            self->refresh();
    }, this);
    layout->addWidget(body_, 1);
}

void SalesScreen::setFilters(const SalesFilters& filters)
{
    if (filters == filters_)
        return;
    filters_ = filters;
    updateBadge();
    scheduleRebuild();
}

QString SalesScreen::filterBadgeText() const
{
    return badge_ && !badge_->isHidden() ? badge_->text() : QString();
}

void SalesScreen::updateBadge()
{
    if (!badge_)
        return;
    badge_->setText(QString::number(filters_.count()));
    badge_->setVisible(filters_.count() > 0);
}

bool SalesScreen::refreshing() const
{
    return busy_;
}

void SalesScreen::refresh()
{
    state::Container* c = container();
    if (!c)
        return;
    retrying_ = true;
    invalidateWatched(*c);
    scheduleRebuild();
}

void SalesScreen::presentFetch(bool loading, bool hasValue)
{
    // The indicator shows a fetch of what is on screen: a refresh of a record,
    // or a retry of a failure; a first fetch has the loading placeholder.
    busy_ = loading && (hasValue || retrying_);
    spinner_->setVisible(busy_);
    refresh_->setEnabled(!busy_);
    updateBadge();
}

void SalesScreen::openFilters()
{
    const QPointer<SalesScreen> self(this);
    SalesFilterSheet::open(this, options_, filters_, offersCreator_, [self](const SalesFilters& chosen) {
        if (self)
            self->setFilters(chosen);
    });
}

QWidget* SalesScreen::activeFilters()
{
    if (filters_.count() == 0)
        return nullptr;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("salesActiveFilters"));
    auto* wrap = new ui::WrapLayout(row, 6);
    const QPointer<SalesScreen> self(this);
    const auto change = [self](auto edit) {
        return [self, edit] {
            if (!self)
                return;
            SalesFilters next = self->filters_;
            edit(next);
            self->setFilters(next);
        };
    };
    if (filters_.assignee)
        wrap->addWidget(new SalesFilterChip(assigneeChipText(*filters_.assignee, options_),
                                            change([](SalesFilters& f) { f.assignee.reset(); }), row));
    if (filters_.creator)
        wrap->addWidget(new SalesFilterChip(creatorChipText(*filters_.creator, options_),
                                            change([](SalesFilters& f) { f.creator.reset(); }), row));
    if (filters_.label)
        wrap->addWidget(new SalesFilterChip(labelChipText(*filters_.label, options_),
                                            change([](SalesFilters& f) { f.label.reset(); }), row));
    auto* clear = new ui::PushButton(QStringLiteral("Limpiar"), theme::ButtonKind::text, row);
    clear->setObjectName(QStringLiteral("salesClearFilters"));
    connect(clear, &QPushButton::clicked, this, change([](SalesFilters& f) { f = SalesFilters{}; }));
    wrap->addWidget(clear);
    return row;
}

void SalesScreen::push(const QString& location)
{
    if (navigation_.push)
        navigation_.push(location);
}

void SalesScreen::openCard(const QString& cardId)
{
    if (!cardId.isEmpty())
        push(apiPath("/cards/", cardId));
}

void SalesScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        refresh();
        return;
    }
    ConsumerWidget::keyPressEvent(event);
}

} // namespace qm::boards
