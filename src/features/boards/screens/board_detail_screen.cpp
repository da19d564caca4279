#include "features/boards/screens/board_detail_screen.h"

#include "core/api_path.h"
#include "features/boards/screens/column_actions.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/board_page_rules.h"
#include "features/boards/widgets/card_list_view.h"
#include "features/boards/state/card_filter_lookups.h"
#include "features/boards/state/card_filter_provider.h"
#include "features/boards/state/card_filtering.h"
#include "features/boards/state/move_card_with_rules.h"
#include "features/boards/widgets/archive_drop_zone.h"
#include "features/boards/widgets/archived_matches_section.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <cmath>

namespace qm {

namespace {

// Over the edge of a neighbouring page on the narrow layout: what shows
// there is only a sliver of that column, so a click turns to it rather than
// reaching a card or a button the user cannot see. Wheels go on to the pages.
class PageEdge : public QWidget {
public:
    PageEdge(QWidget* parent, std::function<void()> turn) : QWidget(parent), turn_(std::move(turn))
    {
        setObjectName(QStringLiteral("pageEdge"));
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        hide();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && turn_)
            turn_();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

private:
    std::function<void()> turn_;
};

// The location a board menu entry opens, kept on its action.
const char* const kMenuLocation = "qmMenuLocation";

constexpr double kViewportFraction = 0.92;
constexpr int kWideColumnWidth = 300;
constexpr int kWideAddSlotWidth = 280;
constexpr int kPageMargin = 8;
// How long the pages rest before they settle on the nearest one.
constexpr int kSettleDelay = 150;

QString css(const QColor& c)
{
    return c.name(QColor::HexArgb);
}

QToolButton* barButton(const QString& glyph, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(glyph);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setFont(theme::AppTheme::font(18, QFont::Normal));
    return b;
}

// A plain app bar over a body, for the loading and error frames.
QWidget* framed(const QString& title, QWidget* body)
{
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QLabel(title, frame);
    bar->setTextFormat(Qt::PlainText);
    bar->setObjectName(QStringLiteral("frameTitle"));
    bar->setFont(theme::AppTheme::font(20, QFont::Normal));
    bar->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(bar);
    body->setParent(frame);
    layout->addWidget(body, 1);
    return frame;
}

template <typename Record>
bool sameRecords(const QList<Record>& a, const QList<Record>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Record& x, const Record& y) { return x.sharesDataWith(y); });
}

// The same inputs but perhaps for the list of columns that the move sheet
// offers (whose records change with every move), of the same length.
bool sameColumnInputs(const boards::BoardColumnInputs& a, const boards::BoardColumnInputs& b)
{
    return a.boardId == b.boardId && a.column.sharesDataWith(b.column) && sameRecords(a.cards, b.cards)
           && a.columns.size() == b.columns.size() && a.canEdit == b.canEdit && a.projectsEnabled == b.projectsEnabled
           && a.pageIndex == b.pageIndex && a.pageCount == b.pageCount && a.isDragging == b.isDragging
           && a.isDark == b.isDark && a.board.hasBoard == b.board.hasBoard && a.board.boardToday == b.board.boardToday
           && a.board.salesView == b.board.salesView;
}

} // namespace

// ---- BoardDetailScreen ----

BoardDetailScreen::BoardDetailScreen(QString id, std::optional<QString> column, BoardPageEnvironment environment,
                                     QWidget* parent)
    : ConsumerWidget(parent), id_(std::move(id)), column_(std::move(column)), environment_(std::move(environment))
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    // F5 fetches the board again, as on the boards list; the shown board
    // stays until the new one arrives.
    auto* reload = new QShortcut(QKeySequence::Refresh, this);
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] {
        if (state::Container* c = container())
            c->invalidate(boardDetailProvider(id_));
    });
}

QString BoardDetailScreen::frameTitle() const
{
    return view_ ? view_->board()->name : frameTitle_;
}

void BoardDetailScreen::showFrame(const QString& title, QWidget* body)
{
    if (view_) {
        view_->deleteLater();
        view_ = nullptr;
    }
    if (frame_)
        frame_->deleteLater();
    frameTitle_ = title;
    frame_ = framed(title, body);
    stack_->addWidget(frame_);
    stack_->setCurrentWidget(frame_);
}

void BoardDetailScreen::rebuild()
{
    const auto board = watch(boardDetailProvider(id_));
    const CardFilter filter = watch(cardFilterProvider);
    // Watched only while in use, so that their arrival rebuilds the page.
    if (filter.month && filter.monthIsManaged())
        watch(managedCardIdsProvider(BoardMonth{id_, *filter.month}));

    if (board.hasValue()) {
        if (frame_) {
            frame_->deleteLater();
            frame_ = nullptr;
        }
        if (!view_) {
            view_ = new BoardDetailView(board.value(), column_, environment_, this);
            stack_->addWidget(view_);
        }
        view_->setState(board.value(), filter);
        stack_->setCurrentWidget(view_);
        return;
    }
    if (board.hasError()) {
        if (frameTitle_ == QLatin1String("Error") && frame_ && !view_)
            return;
        const QPointer<BoardDetailScreen> self(this);
        auto* retry = new ErrorRetry(board.errorMessage(), [self] {
            if (self && self->container())
                self->container()->invalidate(boardDetailProvider(self->id_));
        });
        showFrame(QStringLiteral("Error"), retry);
        return;
    }
    if (!frame_ || frameTitle_ != QLatin1String("Loading..."))
        showFrame(QStringLiteral("Loading..."), new ShimmerBoardDetail);
}

// ---- BoardDetailView ----

BoardDetailView::BoardDetailView(Board board, std::optional<QString> initialColumnId, BoardPageEnvironment environment,
                                 QWidget* parent)
    : QWidget(parent), board_(std::move(board)), environment_(std::move(environment))
{
    setFocusPolicy(Qt::StrongFocus);
    autoScrollTimer_ = new QTimer(this);
    autoScrollTimer_->setInterval(int(drag::kPageTick.count()));
    connect(autoScrollTimer_, &QTimer::timeout, this, &BoardDetailView::performAutoScroll);
    buildChrome();
    refresh();
    // The first page is chosen once, from the route's column.
    currentPage_ = firstPageFor(shown_, initialColumnId);
    relayout();
}

BoardDetailView::~BoardDetailView()
{
    waitForInput(false);
    autoScrollTimer_->stop();
}

void BoardDetailView::buildChrome()
{
    // The board colour fills the page wherever the columns and bars leave it free.
    setObjectName(QStringLiteral("boardPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    appBar_ = new QWidget(this);
    appBar_->setObjectName(QStringLiteral("boardAppBar"));
    appBar_->setAttribute(Qt::WA_StyledBackground);
    auto* bar = new QHBoxLayout(appBar_);
    bar->setContentsMargins(4, 6, 4, 6);
    closeButton_ = barButton(QStringLiteral("✕"), QStringLiteral("Close"), appBar_);
    connect(closeButton_, &QToolButton::clicked, this, [this] {
        if (environment_.go)
            environment_.go(QStringLiteral("/boards"));
    });
    bar->addWidget(closeButton_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    title_ = new QLabel(appBar_);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(theme::AppTheme::font(16, QFont::Bold));
    email_ = new QLabel(appBar_);
    email_->setTextFormat(Qt::PlainText);
    email_->setObjectName(QStringLiteral("signedInEmail"));
    email_->setFont(theme::AppTheme::font(11, QFont::Normal));
    titles->addWidget(title_);
    titles->addWidget(email_);
    bar->addLayout(titles, 1);
    filterButton_ = barButton(QStringLiteral("☰"), QStringLiteral("Filter cards"), appBar_);
    connect(filterButton_, &QToolButton::clicked, this, [this] {
        if (environment_.openFilterSheet)
            environment_.openFilterSheet(board_);
    });
    bar->addWidget(filterButton_);
    // The button opens the filter sheet; without one installed it would do
    // nothing, so it is not offered.
    filterButton_->setVisible(bool(environment_.openFilterSheet));
    settingsButton_ = barButton(QStringLiteral("⚙"), QStringLiteral("Board Settings"), appBar_);
    connect(settingsButton_, &QToolButton::clicked, this, [this] {
        if (environment_.go)
            environment_.go(boardSubRoute(boardId(), QStringLiteral("edit")));
    });
    bar->addWidget(settingsButton_);
    menuButton_ = barButton(QStringLiteral("⋮"), QStringLiteral("Board menu"), appBar_);
    menu_ = new QMenu(menuButton_);
    // Opened by hand rather than as the button's own menu, which would draw
    // a menu arrow beside the three dots.
    connect(menuButton_, &QToolButton::clicked, this, [this] {
        showOpenableMenuEntries();
        const QPoint corner = menuButton_->mapToGlobal(menuButton_->rect().bottomRight());
        menu_->popup(corner - QPoint(menu_->sizeHint().width(), 0));
    });
    bar->addWidget(menuButton_);
    layout->addWidget(appBar_);

    // While a card is dragged: the strip that archives the card dropped on it.
    const QPointer<BoardDetailView> self(this);
    archiveZone_ = new boards::ArchiveDropZone(boardColor_, foreground_, [self](const CardDragData& payload) {
        if (self)
            self->dropOnArchive(payload);
    }, this);
    archiveZone_->hide();

    filterBar_ = new QWidget(this);
    filterBar_->setObjectName(QStringLiteral("filterBar"));
    filterBar_->setAttribute(Qt::WA_StyledBackground);
    filterBar_->setFixedHeight(40);
    auto* fb = new QHBoxLayout(filterBar_);
    fb->setContentsMargins(12, 0, 4, 0);
    auto* icon = new QLabel(QStringLiteral("☰"), filterBar_);
    icon->setTextFormat(Qt::PlainText);
    icon->setFont(theme::AppTheme::font(16, QFont::Normal));
    fb->addWidget(icon);
    filterCount_ = new QLabel(filterBar_);
    filterCount_->setTextFormat(Qt::PlainText);
    filterCount_->setFont(theme::AppTheme::font(12, QFont::Normal));
    fb->addWidget(filterCount_, 1);
    auto* clear = new QPushButton(QStringLiteral("Clear"), filterBar_);
    clear->setObjectName(QStringLiteral("clearFilter"));
    clear->setFlat(true);
    clear->setFont(theme::AppTheme::font(12, QFont::Medium));
    connect(clear, &QPushButton::clicked, this, [this] {
        if (auto* c = state::ProviderScope::containerOf(this))
            c->notifier(cardFilterProvider).clear();
    });
    fb->addWidget(clear);
    layout->addWidget(filterBar_);

    body_ = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    strip_ = new QScrollArea(body_);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setWidgetResizable(false);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->viewport()->setAutoFillBackground(false);
    row_ = new QWidget(strip_);
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 8, 0, 8);
    rowLayout_->setSpacing(0);
    strip_->setWidget(row_);
    // The scroll area fills its content with the window colour; the row lets
    // the page's board colour show between and beside the columns.
    row_->setAutoFillBackground(false);
    bodyLayout->addWidget(strip_);
    layout->addWidget(body_, 1);
    // The strip lies over the top of the body rather than in the page's
    // column: showing it for a drag (and growing it under the pointer) moves
    // nothing, so the columns are not laid out and painted again.
    archiveZone_->setParent(body_);
    archiveZone_->hide();

    pageAnimation_ = new QPropertyAnimation(strip_->horizontalScrollBar(), "value", this);
    pageAnimation_->setDuration(int(drag::kPageAnimation.count()));
    pageAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    // However the pages were scrolled (wheel, keys, the bar, a drag), the
    // pager settles on the nearest page once the scrolling pauses; the dots
    // follow the nearest page meanwhile.
    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(kSettleDelay);
    connect(settleTimer_, &QTimer::timeout, this, &BoardDetailView::settlePage);
    QScrollBar* pagerBar = strip_->horizontalScrollBar();
    connect(pagerBar, &QScrollBar::valueChanged, this, &BoardDetailView::pagerScrolled);
    connect(pagerBar, &QScrollBar::sliderReleased, this, &BoardDetailView::settlePage);
    // A wheel over the pages that no card list takes reaches the viewport.
    strip_->viewport()->installEventFilter(this);
    edgeBefore_ = new PageEdge(strip_->viewport(), [this] { goToPage(currentPage_ - 1); });
    edgeAfter_ = new PageEdge(strip_->viewport(), [this] { goToPage(currentPage_ + 1); });
}

void BoardDetailView::placePageEdges()
{
    const int width = strip_->viewport()->width();
    const int side = (width - pageStride()) / 2;
    const bool paged = !wide_ && strip_->isVisible() && side > 0;
    const int height = strip_->viewport()->height();
    edgeBefore_->setGeometry(0, 0, side, height);
    edgeAfter_->setGeometry(width - side, 0, side, height);
    edgeBefore_->setVisible(paged && currentPage_ > 0);
    edgeAfter_->setVisible(paged && currentPage_ < pageCount() - 1);
    edgeBefore_->raise();
    edgeAfter_->raise();
}

void BoardDetailView::pagerScrolled(int value)
{
    if (wide_ || placingPager_ || pageAnimation_->state() == QAbstractAnimation::Running)
        return;
    if (value == currentPage_ * pageStride())
        return;
    showPageDots(nearestPage());
    if (!strip_->horizontalScrollBar()->isSliderDown())
        settleTimer_->start();
}

int BoardDetailView::nearestPage() const
{
    const int page = int(std::lround(double(strip_->horizontalScrollBar()->value()) / pageStride()));
    return std::clamp(page, 0, std::max(0, pageCount() - 1));
}

void BoardDetailView::placePager(int value)
{
    // Placing the pager is not a scroll by the user.
    const bool was = std::exchange(placingPager_, true);
    strip_->horizontalScrollBar()->setValue(value);
    placingPager_ = was;
}

void BoardDetailView::setState(Board board, CardFilter filter)
{
    board_ = std::move(board);
    filter_ = std::move(filter);
    readManagedIds();
    refresh();
    relayout();
}

QList<Card> BoardDetailView::filtered(const BoardColumn& column) const
{
    // The cards a column passes are found once per board and filter.
    const auto known = passing_.find(column->id);
    if (known != passing_.end() && known->second.first.sharesDataWith(column))
        return known->second.second;
    return filterColumn(column);
}

QList<Card> BoardDetailView::filterColumn(const BoardColumn& column) const
{
    if (environment_.filterCards)
        return environment_.filterCards(column->cards, filter_);
    return filterCards(column->cards, filter_, board_, managed_, boardTodayOf(board_));
}

void BoardDetailView::readManagedIds()
{
    // Read without subscribing: the screen watches them while they are in use.
    managed_.reset();
    if (!filter_.month || !filter_.monthIsManaged())
        return;
    if (auto* c = state::ProviderScope::containerOf(this)) {
        const auto ids = c->read(managedCardIdsProvider(BoardMonth{boardId(), *filter_.month}));
        if (ids.hasValue())
            managed_ = ids.value();
    }
}

void BoardDetailView::refresh()
{
    boardColor_ = qm::boardColor(board_->color, theme::currentTheme().colors.primary);
    foreground_ = foregroundOn(boardColor_);
    canEdit_ = canEditBoard(board_);
    admin_ = isBoardAdmin(board_);

    const bool filtering = filter_.hasActiveFilters();
    shown_.clear();
    int passing = 0;
    int all = 0;
    passing_.clear();
    for (const BoardColumn& column : sortedColumns(board_)) {
        all += int(column->cards.size());
        QList<Card> cards = filterColumn(column);
        const int n = int(cards.size());
        passing_[column->id] = {column, std::move(cards)};
        passing += n;
        if (!filtering || n > 0)
            shown_.append(column);
    }

    // The e-mail is softer than the title, yet still reads on the board colour.
    const QColor soft = theme::readableOn(theme::withAlpha(foreground_, 0.7), boardColor_);
    // The page and its bars in the board colour.
    const QString sheet = QStringLiteral("#boardPage, #boardAppBar, #filterBar { background: %1; }"
                                         "#boardAppBar QLabel, #boardAppBar QToolButton, #filterBar QLabel,"
                                         " #filterBar QPushButton { color: %2; background: transparent; border: none; }")
                              .arg(css(boardColor_), css(foreground_));
    ui::setStyleSheetIfChanged(this, sheet);
    title_->setText(board_->name);
    const auto email = environment_.signedInEmail ? environment_.signedInEmail() : std::nullopt;
    email_->setVisible(email.has_value());
    email_->setText(email.value_or(QString()));
    ui::setStyleSheetIfChanged(email_, QStringLiteral("color: %1;").arg(css(soft)));
    settingsButton_->setVisible(admin_);
    rebuildMenu();

    filterBar_->setVisible(filtering);
    filterCount_->setText(QStringLiteral("Mostrando %1 de %2").arg(passing).arg(all));
    showArchivedMatches(filtering);
}

void BoardDetailView::showArchivedMatches(bool filtering)
{
    // Made when the filter becomes active (expanded), gone when it ends.
    if (!filtering) {
        if (archived_)
            archived_->deleteLater();
        archived_ = nullptr;
        return;
    }
    if (!archived_) {
        std::function<void(const QString&)> open;
        if (environment_.push) {
            const QPointer<BoardDetailView> self(this);
            open = [self](const QString& cardId) {
                if (self && self->environment_.push)
                    self->environment_.push(apiPath("/cards/", cardId));
            };
        }
        archived_ = new boards::ArchivedMatchesSection(boardId(), open, this);
        auto* column = static_cast<QVBoxLayout*>(layout());
        column->insertWidget(column->indexOf(filterBar_) + 1, archived_);
    }
    archived_->setColors(boardColor_, foreground_);
}

void BoardDetailView::rebuildMenu()
{
    menu_->clear();
    for (const BoardMenuEntry& entry : boardMenuEntries(board_)) {
        if (entry.isDivider()) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(entry.text);
        action->setData(entry.value);
        const QString location = boardSubRoute(boardId(), entry.subRoute);
        action->setProperty(kMenuLocation, location);
        connect(action, &QAction::triggered, this, [this, location] {
            if (environment_.go)
                environment_.go(location);
        });
    }
}

void BoardDetailView::showOpenableMenuEntries()
{
    // Asked when the menu opens: the page is in the app's tree by then.
    for (QAction* action : menu_->actions()) {
        const QVariant location = action->property(kMenuLocation);
        if (location.isValid())
            action->setVisible(!environment_.canOpen || environment_.canOpen(location.toString()));
    }
}

QString BoardDetailView::filterCountText() const
{
    return filterCount_->text();
}

int BoardDetailView::pageCount() const
{
    return int(shown_.size()) + (canEdit_ ? 1 : 0);
}

QSize BoardDetailView::stripViewportSize() const
{
    // While the strip waits for its first show its viewport keeps the size it
    // was made with; the body it fills has its own already. The wide strip's
    // scroll bar, when its columns are wider than the page, takes the bottom.
    if (!strip_->testAttribute(Qt::WA_PendingResizeEvent))
        return strip_->viewport()->size();
    QSize size = body_->size();
    const int rowWidth = int(shown_.size()) * kWideColumnWidth + (canEdit_ ? kWideAddSlotWidth : 0);
    if (wide_ && rowWidth > size.width())
        size.rheight() -= strip_->horizontalScrollBar()->sizeHint().height();
    return size;
}

int BoardDetailView::pageStride() const
{
    return std::max(1, int(std::lround(stripViewportSize().width() * kViewportFraction)));
}

boards::BoardColumnActions BoardDetailView::columnActions()
{
    if (columnActions_)
        return *columnActions_;
    boards::BoardColumnActions actions;
    if (auto* container = state::ProviderScope::containerOf(this))
        actions = boards::boardColumnActions(*container, boardId());
    const QPointer<BoardDetailView> self(this);
    // A tapped card opens its page where the application has one to push;
    // without it the tiles do not look or act clickable.
    if (environment_.push) {
        actions.openCard = [self](const Card& card) {
            if (self && self->environment_.push)
                self->environment_.push(apiPath("/cards/", card->id));
        };
    }
    // The column menu, for editors (the column shows its button only then).
    actions.openColumnMenu = [self](const BoardColumn& column, QPoint at) {
        if (self)
            boards::ColumnActions(self, self->boardId(), column).showMenu(at);
    };
    // The move sheet's choice goes the way of a drop on that column.
    actions.moveCard = [self](const Card& card, QString sourceColumnId, int index, QString targetColumnId,
                              int position) {
        if (self)
            self->onCardDropped(targetColumnId, position, CardDragData{card->id, sourceColumnId, index});
    };
    if (state::ProviderScope::containerOf(this))
        columnActions_ = actions;
    return actions;
}

boards::BoardColumnWidget* BoardDetailView::columnWidget(const BoardColumn& column)
{
    auto it = columns_.find(column->id);
    if (it != columns_.end() && it->second)
        return it->second;
    auto* widget = new boards::BoardColumnWidget(row_);
    const QPointer<BoardDetailView> self(this);
    widget->setDragHandlers(CardDragHandlers{
        [self](const CardDragData& p) { if (self) self->onDragStarted(p); },
        [self] { if (self) self->onDragEnd(); },
        [self](QPoint g) { if (self) self->onDragUpdate(g); },
        [self](const QString& target, int position, const CardDragData& p) {
            if (self)
                self->onCardDropped(target, position, p);
        },
        [self]() -> std::optional<QPoint> {
            // The lists follow the pointer on the narrow layout only.
            if (!self || self->wide_ || !self->dragPointer_)
                return std::nullopt;
            return self->window()->mapToGlobal(*self->dragPointer_);
        },
    });
    connect(widget, &boards::BoardColumnWidget::reorderStarted, this, &BoardDetailView::onColumnReorderStart);
    connect(widget, &boards::BoardColumnWidget::reorderMoved, this, &BoardDetailView::onColumnReorderUpdate);
    connect(widget, &boards::BoardColumnWidget::reorderEnded, this, &BoardDetailView::onColumnReorderEnd);
    connect(widget, &boards::BoardColumnWidget::pageChosen, this, [this](int page) {
        if (!wide_)
            goToPage(page);
    });
    // The list would scroll itself with a Shift+wheel: the page sees it first.
    widget->list()->viewport()->installEventFilter(this);
    // A column waiting to be filled keeps its place in the row while hidden.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    columns_[column->id] = widget;
    return widget;
}

boards::BoardColumnWidget* BoardDetailView::column(const QString& columnId) const
{
    if (waiting_.contains(columnId))
        const_cast<BoardDetailView*>(this)->fillWaitingColumns();
    const auto it = columns_.find(columnId);
    return it == columns_.end() ? nullptr : it->second.data();
}

QWidget* BoardDetailView::addColumnButton() const
{
    return addSlot_ ? addSlot_->findChild<QPushButton*>(QStringLiteral("addColumn")) : nullptr;
}

void BoardDetailView::relayout()
{
    const bool wasWide = wide_;
    const bool firstPass = !laidOut_;
    laidOut_ = true;
    wide_ = usesWideLayout(body_->width());
    archiveZone_->resize(body_->width(), archiveZone_->height());
    if (!firstPass && wasWide && !wide_) {
        // From the strip to pages: the page of the first column in view.
        currentPage_ = int(std::lround(double(strip_->horizontalScrollBar()->value()) / kWideColumnWidth));
    }
    // Pages turn by page; only the wide strip has a scroll bar.
    strip_->setHorizontalScrollBarPolicy(wide_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

    // Take everything out of the row; columns that stay are put back.
    while (QLayoutItem* item = rowLayout_->takeAt(0))
        delete item;
    // The add-column slot stays while editors see the board (made again, it
    // would be laid out and painted anew on every change of the board).
    if (addSlot_ && (!canEdit_ || shown_.isEmpty())) {
        addSlot_->deleteLater();
        addSlot_ = nullptr;
    }
    if (empty_) {
        empty_->deleteLater();
        empty_ = nullptr;
    }
    QSet<QString> kept;
    for (const BoardColumn& column : std::as_const(shown_))
        kept.insert(column->id);
    for (auto it = columns_.begin(); it != columns_.end();) {
        if (!kept.contains(it->first)) {
            waiting_.remove(it->first);
            if (it->second)
                it->second->deleteLater();
            it = columns_.erase(it);
        } else {
            ++it;
        }
    }

    if (shown_.isEmpty()) {
        strip_->hide();
        const QPointer<BoardDetailView> self(this);
        std::optional<QString> label;
        std::function<void()> action;
        if (canEdit_) {
            label = QStringLiteral("Add Column");
            action = [self] {
                if (self)
                    self->showAddColumn();
            };
        }
        empty_ = new EmptyState(ui::Icon::inbox, QStringLiteral("No columns yet"), std::nullopt, label, action, body_);
        body_->layout()->addWidget(empty_);
        return;
    }
    strip_->show();

    const QSize viewport = stripViewportSize();
    const int viewportWidth = std::max(1, viewport.width());
    const int height = std::max(200, viewport.height());
    const int stride = pageStride();
    const int side = wide_ ? 0 : (viewportWidth - stride) / 2;
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, pageCount() - 1));
    rowLayout_->addSpacing(side);
    std::vector<std::pair<boards::BoardColumnWidget*, boards::BoardColumnInputs>> inputs;
    inputs.reserve(size_t(shown_.size()));
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        const BoardColumn& column = shown_.at(i);
        boards::BoardColumnWidget* w = columnWidget(column);
        const int width = wide_ ? kWideColumnWidth : stride;
        w->setFixedWidth(width - 2 * kPageMargin);
        rowLayout_->addSpacing(kPageMargin);
        rowLayout_->addWidget(w);
        rowLayout_->addSpacing(kPageMargin);
        inputs.emplace_back(w, columnInputs(i));
    }
    if (canEdit_) {
        if (!addSlot_) {
            addSlot_ = new QWidget(row_);
            auto* slotLayout = new QVBoxLayout(addSlot_);
            auto* button = new QPushButton(QStringLiteral("Add Column"), addSlot_);
            button->setObjectName(QStringLiteral("addColumn"));
            connect(button, &QPushButton::clicked, this, &BoardDetailView::showAddColumn);
            slotLayout->addStretch(1);
            slotLayout->addWidget(button, 0, Qt::AlignCenter);
            slotLayout->addStretch(1);
        }
        addSlot_->setFixedWidth(wide_ ? kWideAddSlotWidth : stride);
        auto* button = addSlot_->findChild<QPushButton*>(QStringLiteral("addColumn"));
        // A tint of the board colour away from its text (darker under white,
        // lighter under black), so the label reads on it.
        const QColor tint = foreground_ == QColor(Qt::white) ? QColor(0, 0, 0, 61) : QColor(255, 255, 255, 77);
        const QColor fill = theme::readableOn(theme::composited(tint, boardColor_), foreground_);
        const QString look = QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                            " border-radius: 20px; padding: 10px 20px; }")
                                 .arg(css(fill), css(foreground_));
        if (button->styleSheet() != look) {
            button->setIcon(ui::makeIcon(ui::Icon::add, foreground_));
            button->setStyleSheet(look);
        }
        rowLayout_->addWidget(addSlot_);
    }
    rowLayout_->addSpacing(side);
    row_->setFixedHeight(height);
    // The row's width from its parts: the layout's own hint may still be the
    // one of the previous pass, which squeezed the columns over each other.
    const int columnStride = wide_ ? kWideColumnWidth : stride;
    const int addWidth = canEdit_ ? (wide_ ? kWideAddSlotWidth : stride) : 0;
    row_->resize(2 * side + int(shown_.size()) * columnStride + addWidth, height);
    rowLayout_->activate();

    if (!wide_) {
        if (pageAnimation_->state() != QAbstractAnimation::Running)
            placePager(currentPage_ * stride);
        showPageDots();
    } else if (firstPass || !wasWide) {
        // From pages to the strip: the current page's column at the left
        // edge (or the last place that starts with a whole column).
        settleTimer_->stop();
        pageAnimation_->stop();
        QScrollBar* bar = strip_->horizontalScrollBar();
        const int lastWhole = bar->maximum() / kWideColumnWidth;
        placePager(std::min(currentPage_, lastWhole) * kWideColumnWidth);
    }
    placePageEdges();

    // The columns take their cards; before the first frame only those in view
    // (or partly in view) do, the others wait hidden for the next turn.
    const int scroll = strip_->horizontalScrollBar()->value();
    for (size_t i = 0; i < inputs.size(); ++i) {
        auto& [w, in] = inputs[i];
        const QString id = in.column->id;
        const int left = side + int(i) * columnStride;
        const bool inView = left < scroll + viewportWidth && left + columnStride > scroll;
        if (!firstFramePainted_ && !inView && (waiting_.contains(id) || w->inputs().boardId.isEmpty())) {
            waiting_.insert(id);
            w->hide();
            continue;
        }
        fillColumn(w, std::move(in));
    }
    waitForInput(!waiting_.isEmpty());
}

boards::BoardColumnInputs BoardDetailView::columnInputs(qsizetype index) const
{
    const BoardColumn& column = shown_.at(index);
    boards::BoardColumnInputs in;
    in.boardId = boardId();
    in.column = column;
    in.cards = filtered(column);
    in.columns = shown_;
    in.canEdit = canEdit_;
    in.projectsEnabled = board_->enableVexaProjects;
    in.pageIndex = wide_ ? int(index) : currentPage_;
    in.pageCount = pageCount();
    in.isDragging = isDragging_;
    in.isDark = theme::currentTheme().dark();
    in.board = boards::BoardDateContext{true, board_->boardToday, board_->enableSalesView};
    return in;
}

void BoardDetailView::fillColumn(boards::BoardColumnWidget* w, boards::BoardColumnInputs in)
{
    if (waiting_.remove(in.column->id))
        w->show();
    // A column whose inputs are the same records as before is left as it is:
    // a card move changes two columns, and only those are built again
    // (the others only take the new list of columns, unpainted).
    if (!sameColumnInputs(w->inputs(), in))
        w->setInputs(std::move(in), columnActions());
    else if (!sameRecords(w->inputs().columns, in.columns))
        w->setColumnChoices(in.columns);
}

void BoardDetailView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    firstFramePainted_ = true;
    if (waiting_.isEmpty() || std::exchange(fillPosted_, true))
        return;
    QMetaObject::invokeMethod(this, [this] { fillWaitingColumns(); }, Qt::QueuedConnection);
}

void BoardDetailView::fillWaitingColumns()
{
    fillPosted_ = false;
    firstFramePainted_ = true;
    // Only the waiting columns take their cards: the row and the pager stay
    // where they are (the user may be scrolling them).
    for (qsizetype i = 0; i < shown_.size() && !waiting_.isEmpty(); ++i)
        if (waiting_.contains(shown_.at(i)->id))
            fillColumn(columnWidget(shown_.at(i)), columnInputs(i));
    waiting_.clear();
    waitForInput(false);
}

void BoardDetailView::waitForInput(bool waiting)
{
    // While columns wait, every input meant for the page fills them first.
    if (waiting == watchingInput_)
        return;
    watchingInput_ = waiting;
    if (waiting)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void BoardDetailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout is chosen again for the new width: at once while the page
    // is still hidden (its first size, before the columns lay their cards
    // out), else once the resizing pauses for a turn of the event loop.
    if (!isVisible())
        relayout();
    else
        QTimer::singleShot(0, this, [this] { relayout(); });
}

void BoardDetailView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    ui::restyleAfterPaletteChange(this, event, restylePending_, [this] {
        // A board without a colour of its own takes the theme's.
        refresh();
        if (laidOut_)
            relayout();
    });
}

void BoardDetailView::keyPressEvent(QKeyEvent* event)
{

    if (!wide_ && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)) {
        goToPage(currentPage_ + (event->key() == Qt::Key_Right ? 1 : -1));
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

// What a user does to a window: the events that may reach a column.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::DragEnter:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

bool BoardDetailView::eventFilter(QObject* watched, QEvent* event)
{
    if (watchingInput_ && isInput(event->type()) && watched->isWidgetType()
        && window() == static_cast<QWidget*>(watched)->window())
        fillWaitingColumns();
    if (event->type() == QEvent::Wheel && pageByWheel(static_cast<QWheelEvent*>(event)))
        return true;
    // The bars above the columns came or went (the filter bar, the archived
    // matches): the columns take the strip's new height.
    if (event->type() == QEvent::Resize && watched == strip_->viewport() && laidOut_ && isVisible()
        && static_cast<QResizeEvent*>(event)->oldSize().height() != strip_->viewport()->height())
        QTimer::singleShot(0, this, [this] { relayout(); });
    return QWidget::eventFilter(watched, event);
}

bool BoardDetailView::pageByWheel(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    int delta = 0;
    if (std::abs(angle.x()) > std::abs(angle.y()))
        delta = angle.x();
    else if (shift)
        delta = angle.y();
    if (delta == 0)
        return false; // an upright wheel scrolls the list under it
    if (wide_) {
        if (!shift || angle.x() != 0)
            return false; // the strip scrolls sideways by itself
        // Shift+wheel scrolls the strip sideways, as a sideways wheel does.
        QWheelEvent sideways(event->position(), event->globalPosition(), event->pixelDelta().transposed(),
                             angle.transposed(), event->buttons(), event->modifiers() & ~Qt::ShiftModifier,
                             event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(strip_->horizontalScrollBar(), &sideways);
        return true;
    }
    event->accept();
    if (pageAnimation_->state() == QAbstractAnimation::Running) {
        wheelTravel_ = 0; // one swipe, one page
        return true;
    }
    // A notch is 120; away from the user (negative) shows the next page.
    wheelTravel_ += delta;
    if (std::abs(wheelTravel_) >= 120) {
        goToPage(currentPage_ + (wheelTravel_ < 0 ? 1 : -1));
        wheelTravel_ = 0;
    }
    return true;
}

void BoardDetailView::goToPage(int page)
{
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    settleTimer_->stop();
    pageAnimation_->stop();
    currentPage_ = page;
    showPageDots();
    placePageEdges();
    const int from = strip_->horizontalScrollBar()->value();
    const int to = page * pageStride();
    if (from == to)
        return;
    pageAnimation_->setStartValue(from);
    pageAnimation_->setEndValue(to);
    pageAnimation_->start();
}

void BoardDetailView::showPageDots(std::optional<int> page)
{
    // The narrow layout's dots follow the page; the wide strip's show each column's own place.
    if (wide_)
        return;
    for (auto& [id, column] : columns_)
        if (column)
            column->setPageIndex(page.value_or(currentPage_));
}

void BoardDetailView::settlePage()
{
    if (wide_ || strip_->horizontalScrollBar()->isSliderDown())
        return;
    goToPage(nearestPage());
}

void BoardDetailView::showAddColumn()
{
    auto* dialog = new ui::AppDialog(this, QStringLiteral("Add Column"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("addColumnDialog"));
    auto* field = new QLineEdit(dialog);
    field->setPlaceholderText(QStringLiteral("Column name"));
    field->setAccessibleName(QStringLiteral("Column name"));
    dialog->contentLayout()->addWidget(field);
    ui::PushButton* cancel = dialog->addAction(QStringLiteral("Cancel"), theme::ButtonKind::text);
    ui::PushButton* add = dialog->addAction(QStringLiteral("Add"), theme::ButtonKind::filled);
    add->setObjectName(QStringLiteral("addColumnAdd"));
    add->setDefault(true);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    const QPointer<BoardDetailView> self(this);
    connect(add, &QPushButton::clicked, dialog, [self, dialog, field] {
        const QString name = field->text().trimmed();
        if (name.isEmpty() || !self)
            return;  // the dialog stays
        if (auto* c = state::ProviderScope::containerOf(self)) {
            // Not waited for: the column shows once the board is fetched again.
            c->notifier(boardDetailProvider(self->boardId())).createColumn(name);
        }
        QWidget* host = self->window();
        dialog->accept();
        SnackBar::show(host, QStringLiteral("Column created"), SnackKind::success);
    });
    dialog->open();
    field->setFocus();
}

void BoardDetailView::dropOnArchive(const CardDragData& payload)
{
    onDragEnd();
    // The first shown closing column, in position order.
    const auto closing = std::find_if(shown_.cbegin(), shown_.cend(), [](const BoardColumn& c) { return c->closure; });
    if (closing == shown_.cend())
        return;
    const BoardColumn column = *closing;
    onCardDropped(column->id, 0, payload);
    SnackBar::show(window(), QStringLiteral("Card moved to ") + column->name, SnackKind::success);
}

void BoardDetailView::onDragStarted(const CardDragData&)
{
    isDragging_ = true;
    archiveZone_->setColors(boardColor_, foreground_);
    archiveZone_->setGeometry(0, 0, body_->width(), archiveZone_->height());
    archiveZone_->raise();
    archiveZone_->show();
    // A light haptic tick here; desktops have none.
    autoScrollTimer_->start();
    for (auto& [id, column] : columns_)
        if (column)
            column->setDragging(true);
}

void BoardDetailView::onDragUpdate(QPoint globalPointer)
{
    // Stored on the narrow layout only: the wide strip never scrolls by itself.
    if (!wide_)
        dragPointer_ = window()->mapFromGlobal(globalPointer);
}

void BoardDetailView::onDragEnd()
{
    autoScrollTimer_->stop();
    dragPointer_.reset();
    pageScrollLocked_ = false;
    if (!isDragging_)
        return;
    isDragging_ = false;
    archiveZone_->hide();
    for (auto& [id, column] : columns_)
        if (column)
            column->setDragging(false);
}

void BoardDetailView::onCardDropped(const QString& targetColumnId, int position, const CardDragData& payload)
{
    onDragEnd();
    if (drag::isOwnPlace(payload, targetColumnId, position))
        return;
    // The position counts the shown cards; the board counts all of them.
    QList<QString> all;
    QList<QString> shown;
    for (const BoardColumn& column : board_->columns) {
        if (column->id != targetColumnId)
            continue;
        QList<Card> cards = column->cards;
        std::stable_sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) { return a.position() < b.position(); });
        for (const Card& c : std::as_const(cards))
            if (c->id != payload.cardId)
                all.append(c->id);
        QList<Card> passing = filtered(column);
        std::stable_sort(passing.begin(), passing.end(), [](const Card& a, const Card& b) { return a.position() < b.position(); });
        for (const Card& c : std::as_const(passing))
            if (c->id != payload.cardId)
                shown.append(c->id);
    }
    const int columnPosition = drag::columnPosition(all, shown, position);
    const std::optional<QString> target
        = targetColumnId != payload.fromColumnId ? std::optional<QString>(targetColumnId) : std::nullopt;
    emit moveStarted(payload.cardId, columnPosition, target);
    moveCardWithRules(this, state::ProviderScope::containerOf(this), boardId(), payload.cardId, payload.fromColumnId,
                      columnPosition, target);
    // A medium haptic tick here; desktops have none.
}

void BoardDetailView::performAutoScroll()
{
    if (!dragPointer_ || !isDragging_ || pageScrollLocked_ || wide_)
        return;
    const int stride = pageStride();
    const int current = pageAnimation_->state() == QAbstractAnimation::Running
                            ? currentPage_
                            : int(std::lround(double(strip_->horizontalScrollBar()->value()) / stride));
    const auto target
        = drag::pageAutoScrollTarget(dragPointer_->x(), window()->width(), current, int(board_->columns.size()));
    if (!target)
        return;
    pageScrollLocked_ = true;
    goToPage(*target);
    const QPointer<BoardDetailView> self(this);
    QObject::connect(
        pageAnimation_, &QAbstractAnimation::finished, this,
        [self] {
            QTimer::singleShot(drag::kPageLock, self, [self] {
                if (self)
                    self->pageScrollLocked_ = false;
            });
        },
        Qt::SingleShotConnection);
}

} // namespace qm
