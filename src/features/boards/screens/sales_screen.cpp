/*
 * Implements the page shared by the sales views and the body that switches between loading, items,
 * notice and error. A subclass's rebuild() passes its provider's state to present(), which updates
 * the refresh indicator through presentFetch and then lets SalesBody choose what to show. Changing
 * the filters or refreshing does not touch the body directly: both schedule a rebuild, and the new
 * state arrives by that same path. The retrying_ flag links a refresh to the rebuilds after it and
 * is cleared once a state that is not loading has been shown.
 */
#include "features/boards/screens/sales_screen.h"

#include "core/api_path.h"
#include "shared/navigation/page_navigation.h"
#include "features/boards/widgets/sales_filter_sheet.h"
#include "features/boards/widgets/sales_widgets.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::boards {

// ---- SalesBody ----

SalesBody::SalesBody(ui::PageFrame* frame, std::function<void()> refresh)
    : QObject(frame), frame_(frame), refresh_(std::move(refresh))
{
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("salesScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // With no horizontal scrolling, the items have to fit the width of the page.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame_->setContent(scroll_);
}

void SalesBody::showLoading()
{
    frame_->showLoading();
    shown_ = Shown::loading;
}

void SalesBody::showItems(const QList<QWidget*>& items)
{
    QWidget* list = ui::replaceScrollColumn(scroll_, items, QMargins(12, 8, 12, 32), 8);
    list->setObjectName(QStringLiteral("salesItems"));
    // Follows the list just built, since the previous list is replaced on each call.
    items_ = list;
    frame_->showContent();
    shown_ = Shown::items;
}

void SalesBody::showDisabled()
{
    // The notice is built on first use and added to the frame once; later calls bring the same
    // widget back.
    if (!notice_) {
        auto* page = new QScrollArea;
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
        notice_ = page;
        frame_->addBody(notice_);
    }
    frame_->showBody(notice_);
    shown_ = Shown::disabled;
}

void SalesBody::showError(const QString& message)
{
    // A rebuild with the failure already on screen leaves its view alone. The check on shown_
    // matters because errorShown_ keeps its text after the body has moved on: the same message
    // after a loading state has to be shown again.
    if (shown_ == Shown::error && errorShown_ == message)
        return;
    frame_->showError(message, [refresh = refresh_] {
        if (refresh)
            refresh();
    });
    errorShown_ = message;
    shown_ = Shown::error;
}

ErrorRetry* SalesBody::errorView() const
{
    return frame_->errorView();
}

// ---- SalesScreen ----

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
    // The caller's navigation comes first; a page built without a back function pops itself
    // instead.
    frame_ = new ui::PageFrame(title, [this] {
        if (navigation_.back)
            navigation_.back();
        else
            popFromPage(this);
    }, this);
    layout->addWidget(frame_);

    spinner_ = new ui::ProgressCircle(18, 2, QColor());
    spinner_->hide();
    frame_->addAction(spinner_);
    refresh_ = ui::appBarIconButton(ui::Icon::refresh, QStringLiteral("Actualizar (F5)"));
    connect(refresh_, &QToolButton::clicked, this, &SalesScreen::refresh);
    frame_->addAction(refresh_);
    // Without filters both filter_ and badge_ stay null, so code that uses them has to check, as
    // updateBadge and filterBadgeText do.
    if (filterable) {
        filter_ = ui::appBarIconButton(ui::Icon::filterList, QStringLiteral("Filtrar"));
        connect(filter_, &QToolButton::clicked, this, &SalesScreen::openFilters);
        frame_->addAction(filter_);
        // A child of the button placed at a fixed offset, so it lies over the icon and takes no
        // room in the app bar.
        badge_ = new QLabel(filter_);
        badge_->setTextFormat(Qt::PlainText);
        badge_->setObjectName(QStringLiteral("salesFilterBadge"));
        badge_->setAlignment(Qt::AlignCenter);
        badge_->setFont(theme::AppTheme::font(10, QFont::Bold));
        badge_->setStyleSheet(QStringLiteral("QLabel#salesFilterBadge { background: %1; color: %2; border-radius: 8px; }")
                                  .arg(t.colors.error.name(), t.colors.onError.name()));
        badge_->setFixedSize(16, 16);
        badge_->move(18, 0);
        badge_->hide();
    }

    // The callback is copied into the body and the shortcut, so it holds a guarded pointer instead
    // of a bare this.
    const QPointer<SalesScreen> self(this);
    const auto refresh = [self] {
        if (self)
            self->refresh();
    };
    body_ = new SalesBody(frame_, refresh);
    ui::addRefreshShortcut(this, refresh);
}

QToolButton* SalesScreen::backButton() const
{
    return frame_->backButton();
}

void SalesScreen::setHeader(QWidget* header)
{
    frame_->setSubheader(header);
}

void SalesScreen::setFilters(const SalesFilters& filters)
{
    // Equal filters end here, so confirming the sheet without a change causes no rebuild.
    if (filters == filters_)
        return;
    filters_ = filters;
    updateBadge();
    scheduleRebuild();
}

QString SalesScreen::filterBadgeText() const
{
    // isHidden() tells whether the badge itself was hidden, so the answer is also right while the
    // page is not on screen yet, when isVisible() would be false.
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
    // Set ahead of the rebuild, which reads it twice: presentFetch uses it to show the spinner for
    // a retry without a value, and the body uses it to keep an error or notice in place until the
    // answer arrives.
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
    // The sheet may deliver its choice after this page is gone, hence the guard.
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
    // Turns an edit of the filters into a click handler. The handler copies the filters as they
    // are at the click, not as they were when the chip was made, and applies the result through
    // setFilters, so the badge and the rebuild follow. With an assignee and a label set, clicking
    // the assignee chip clears the assignee and leaves the label.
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
    // Replacing the whole value brings the count to 0, so the next call returns no row and the
    // badge hides.
    connect(clear, &QPushButton::clicked, this, change([](SalesFilters& f) { f = SalesFilters{}; }));
    wrap->addWidget(clear);
    return row;
}

void SalesScreen::push(const QString& location)
{
    if (navigation_.push)
        navigation_.push(location);
    else
        pushFromPage(this, location);
}

void SalesScreen::openCard(const QString& cardId)
{
    if (!cardId.isEmpty())
        push(apiPath("/cards/", cardId));
}

} // namespace qm::boards
