/*
 * Shows one card as a page and keeps it current while the user reads or edits it. The screen turns
 * the card provider's state into a skeleton, an error page or the card, and owns the bar with its
 * hold button and menu. A new card goes through showCard to CardDetailView::setState, which works
 * out the facts and the ordered list of blocks; placeBlocks then keeps, rebuilds, builds or
 * postpones each one. Postponed blocks stand as empty placeholders until a timer, a scroll or
 * blockWidget gets them built. Around every change the view remembers one widget and its height on
 * the screen, and moves the scroll bar so that it stays there.
 */
#include "features/cards/screens/card_detail_screen.h"

#include "core/api_path.h"
#include "core/router/deep_links.h"
#include "features/boards/api/failure_text.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/widgets/card_html_view.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/card_sections.h"
#include "shared/widgets/wrap_layout.h"
#include "shared/theme/theme.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/label_chip.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

constexpr int kWideBody = 768;
constexpr int kContentWidth = 600;

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// The button has only an icon, so the tip doubles as the name that screen readers announce.
QToolButton* barButton(ui::Icon icon, const QColor& color, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(ui::makeIcon(icon, color));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}

// A hairline rule in the outline variant colour.
QWidget* divider(QWidget* parent = nullptr)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, t().colors.outlineVariant);
    line->setPalette(palette);
    return line;
}

QLabel* mutedText(const QString& text, QWidget* parent)
{
    return ui::plainText(text, t().font(theme::TextRole::bodyMedium), t().colors.outline, parent, true);
}

// A vertical group of a header and its body.
QWidget* section(QWidget* header, QWidget* body)
{
    // Both arguments must be real widgets. The box becomes their parent, so deleting the box
    // deletes the header and the body too.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::xs);
    header->setParent(box);
    layout->addWidget(header);
    body->setParent(box);
    layout->addWidget(body);
    return box;
}

// A project of the card with, for editors, its remove control.
QWidget* projectChip(const QString& name, std::function<void()> onRemove)
{
    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("projectChip"));
    // The selector names the frame by its object name, so that the border is not inherited by the
    // label and button inside it.
    chip->setStyleSheet(QStringLiteral("#projectChip { border: 1px solid %1; border-radius: 8px; }")
                            .arg(t().colors.outlineVariant.name()));
    auto* layout = new QHBoxLayout(chip);
    // With a remove button the right margin drops from 10 to 2, as the button brings its own
    // padding.
    layout->setContentsMargins(10, 2, onRemove ? 2 : 10, 2);
    layout->setSpacing(2);
    layout->addWidget(ui::plainText(name, t().font(theme::TextRole::labelLarge), t().colors.onSurface, chip));
    if (onRemove) {
        auto* remove = barButton(ui::Icon::close, t().colors.onSurfaceVariant, QStringLiteral("Remove"), chip);
        remove->setIconSize(QSize(14, 14));
        QObject::connect(remove, &QToolButton::clicked, chip, [onRemove] { onRemove(); });
        layout->addWidget(remove);
    }
    return chip;
}

} // namespace

// The widest the content may be for a given viewport: a body of 768 or more holds it to 600, while
// 767 gives QWIDGETSIZE_MAX, which is Qt's value for no limit.
int cardContentMaxWidth(int bodyWidth)
{
    return bodyWidth >= kWideBody ? kContentWidth : QWIDGETSIZE_MAX;
}

// ---- CardDetailScreen ----

CardDetailScreen::CardDetailScreen(QString cardId, CardPageEnvironment environment, QWidget* parent)
    : ConsumerWidget(parent), cardId_(std::move(cardId)), environment_(std::move(environment))
{
    // Checked once here; the quiet refresh, refresh() and rebuild() all look at this flag first,
    // so a malformed id never reaches the card provider.
    validId_ = isLinkId(cardId_);
    // Without a focus policy the screen itself could not take the focus by click or Tab, and F5
    // and Escape are handled in its own keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 6, 8, 6);
    back_ = barButton(ui::Icon::arrowBack, t().colors.onSurface, QStringLiteral("Back"), bar);
    connect(back_, &QToolButton::clicked, this, [this] {
        if (environment_.back)
            environment_.back();
    });
    barLayout->addWidget(back_);
    title_ = ui::plainText(QString(), theme::AppTheme::font(20, QFont::Normal), t().colors.onSurface, bar);
    barLayout->addWidget(title_, 1);
    spinner_ = new ui::ProgressCircle(18, 2, {}, bar);
    spinner_->hide();
    barLayout->addWidget(spinner_);
    hold_ = barButton(ui::Icon::pause, QColor(theme::named::amber), QStringLiteral("Hold"), bar);
    hold_->hide();
    barLayout->addWidget(hold_);
    menuButton_ = barButton(ui::Icon::moreHoriz, t().colors.onSurface, QStringLiteral("More"), bar);
    menu_ = new QMenu(menuButton_);
    menuButton_->setMenu(menu_);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->hide();
    barLayout->addWidget(menuButton_);
    layout->addWidget(bar);

    auto* body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    stack_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body, 1);
    setTitle(QStringLiteral("Loading..."));
}

QString CardDetailScreen::frameTitle() const
{
    return title_->text();
}

void CardDetailScreen::setTitle(const QString& title)
{
    title_->setText(title);
}

// A count and not a flag, because refreshes can overlap: the page is refreshing until the last of
// them ends.
bool CardDetailScreen::refreshing() const
{
    return refreshes_ > 0;
}

void CardDetailScreen::showEvent(QShowEvent* event)
{
    ConsumerWidget::showEvent(event);
    if (silentRefreshed_ || !validId_)
        return;
    // Set before the timer is queued, so that a second show event in the meantime does not queue
    // another refresh.
    silentRefreshed_ = true;
    // After the first frame: a card already in memory shows at once and is
    // then replaced quietly by a fresh copy.
    QPointer<CardDetailScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible())
            return;
        if (state::Container* c = self->container())
            c->notifier(cardDetailProvider(self->cardId_)).silentRefresh();
    });
}

void CardDetailScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 || (event->matches(QKeySequence::Refresh))) {
        // The returned task is dropped on purpose of the call: a QCoro task starts at once and
        // runs on without its handle.
        refresh();
        return;
    }
    // Escape is taken only when there is somewhere to go back to; otherwise the key goes on to the
    // base class.
    if (event->key() == Qt::Key_Escape && environment_.back) {
        environment_.back();
        return;
    }
    ConsumerWidget::keyPressEvent(event);
}

// Drops the cached card and waits for the provider to load it again, with the spinner shown
// meanwhile. It does not touch the page: the new state arrives through rebuild().
QCoro::Task<void> CardDetailScreen::refresh()
{
    state::Container* c = container();
    if (!c || !validId_)
        co_return;
    // The screen may be closed while the coroutine is suspended, so no member is used after the
    // wait until this pointer has been checked.
    QPointer<CardDetailScreen> self(this);
    ++refreshes_;
    spinner_->show();
    c->invalidate(cardDetailProvider(cardId_));
    // A failed load must not leave the coroutine here, or the count below would never come down
    // and the spinner would turn for ever.
    try {
        co_await c->future(cardDetailProvider(cardId_));
    } catch (...) {
        // The page shows the failure through the provider's state.
    }
    if (!self)
        co_return;
    // Two overlapping refreshes take the count to 2; the first to end leaves 1 and the spinner
    // stays, the second reaches 0 and hides it.
    if (--refreshes_ == 0)
        spinner_->hide();
}

// Chooses the page from the provider's state. A card in hand wins over an error, so a reload that
// fails while the old card is still held leaves that card on the screen; the error page is for
// having no card at all.
void CardDetailScreen::rebuild()
{
    if (!validId_) {
        showError(QStringLiteral("La dirección de la tarjeta no es válida."), false);
        return;
    }
    // The card pointer below is taken from this value, so the value stays a local until showCard
    // has returned.
    const auto value = watch(cardDetailProvider(cardId_));
    const Card* card = value.valueOrNull();
    if (!card) {
        if (value.hasError())
            showError(boards::failureText(value.error()), true);
        else
            showLoading();
        return;
    }
    // The board is optional: the card is shown without it and again once the board has loaded.
    std::optional<Board> board;
    if ((*card)->boardId && !(*card)->boardId->isEmpty()) {
        const auto boardValue = watch(boardDetailProvider(*(*card)->boardId));
        if (const Board* b = boardValue.valueOrNull())
            lastBoard_ = *b;
        // The last board stands in while its provider has no value, so the page does not lose its
        // editor parts during a reload. The id is compared because a card that has gone to another
        // board must not be shown with the old one.
        if (lastBoard_ && (*lastBoard_)->id == *(*card)->boardId)
            board = lastBoard_;
    }
    showCard(*card, board);
}

// Each of the three show methods removes the other pages, so at most one of loading_, error_ and
// view_ is set afterwards. The pointers are cleared at once because deleteLater leaves the widget
// alive until control returns to the event loop.
void CardDetailScreen::showLoading()
{
    setTitle(QStringLiteral("Loading..."));
    setEditorActions(nullptr, false);
    if (view_) {
        view_->deleteLater();
        view_ = nullptr;
    }
    if (error_) {
        error_->deleteLater();
        error_ = nullptr;
    }
    // The skeleton is reused when loading is reported several times in a row, so it does not start
    // over.
    if (!loading_) {
        loading_ = new ShimmerCardDetail;
        stack_->addWidget(loading_);
    }
    stack_->setCurrentWidget(loading_);
}

// Unlike the skeleton, the error page is made anew on each call, because its message and its retry
// action may differ. Without retry the button is hidden, as with an invalid id, where loading
// again could not help.
void CardDetailScreen::showError(const QString& message, bool retry)
{
    setTitle(QStringLiteral("Error"));
    setEditorActions(nullptr, false);
    if (view_) {
        view_->deleteLater();
        view_ = nullptr;
    }
    if (error_)
        error_->deleteLater();
    QPointer<CardDetailScreen> self(this);
    std::function<void()> onRetry;
    // Invalidating the provider is the whole retry; the page changes when rebuild() sees the
    // provider's next state.
    if (retry)
        onRetry = [self] {
            if (self && self->container())
                self->container()->invalidate(cardDetailProvider(self->cardId_));
        };
    auto* view = new ErrorRetry(message, onRetry);
    if (!retry)
        view->retryButton()->hide();
    error_ = view;
    stack_->addWidget(error_);
    stack_->setCurrentWidget(error_);
}

void CardDetailScreen::showCard(const Card& card, const std::optional<Board>& board)
{
    setTitle(QStringLiteral("Card Detail"));
    if (loading_) {
        loading_->deleteLater();
        loading_ = nullptr;
    }
    if (error_) {
        error_->deleteLater();
        error_ = nullptr;
    }
    // The view is made once and then fed new states, which is what lets it keep built blocks, the
    // scroll position and the focus from one card value to the next.
    if (!view_) {
        CardPageEnvironment environment = environment_;
        view_ = new CardDetailView(container(), environment);
        stack_->addWidget(view_);
    }
    // Must come before the editor flag is read below, since setState works out the facts for this
    // card and board.
    view_->setState(card, board);
    stack_->setCurrentWidget(view_);
    setEditorActions(&card, view_->editor());
}

// Runs for every state shown, so it first undoes what the last call set up. A null card or a
// viewer leaves both controls hidden and without actions.
void CardDetailScreen::setEditorActions(const Card* card, bool editor)
{
    // Otherwise each new state would add one more connection, and after three states a single
    // click would toggle the hold three times.
    hold_->disconnect(this);
    menu_->clear();
    hold_->setVisible(card && editor);
    menuButton_->setVisible(card && editor);
    if (!card || !editor)
        return;
    // A copy for the two handlers below: they run long after this call, when the pointer may no
    // longer be valid.
    const Card held = *card;
    const bool onHold = held->isOnHold;
    // The icon and tip show what a click will do, not the present state: a card on hold offers a
    // green play, any other an amber pause.
    hold_->setIcon(onHold ? ui::makeIcon(ui::Icon::play, QColor(theme::named::green))
                          : ui::makeIcon(ui::Icon::pause, QColor(theme::named::amber)));
    hold_->setToolTip(onHold ? QStringLiteral("Resume") : QStringLiteral("Hold"));
    hold_->setAccessibleName(hold_->toolTip());
    CardEditorScope scope{this, container(), container() ? container()->context() : nullptr, cardId_,
                          environment_.back};
    connect(hold_, &QToolButton::clicked, this, [scope, held] { toggleHoldFromDetail(scope, held); });
    menu_->addAction(QStringLiteral("Delete card"), this, [scope, held] { deleteCardFromDetail(scope, held); });
}

// ---- CardDetailView ----

CardDetailView::CardDetailView(state::Container* container, CardPageEnvironment environment, QWidget* parent)
    : QWidget(parent), container_(container), environment_(std::move(environment))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll_);

    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(16, 16, 16, 16);
    content_ = new QWidget(holder);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(theme::spacing::m);
    row->addWidget(content_, 1, Qt::AlignTop | Qt::AlignHCenter);
    scroll_->setWidget(holder);
    // The content's width limits depend on the viewport, so its resizes are watched here rather
    // than those of the view, which is not always the same size.
    scroll_->viewport()->installEventFilter(this);
    // The application reports each change of focus anywhere; only a widget inside the content
    // counts. Focus that goes elsewhere leaves lastFocus_ as it was, so the last control used
    // still holds the place.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && content_ && content_->isAncestorOf(now)) {
            lastFocus_ = now;
            followFocus();
        }
    });
    // The page grows or shrinks (a new comment, blocks that settle): what the
    // user looks at stays where it is on the screen.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // Once now with the layout as it stands, and again on the next turn, when the children
        // have taken their final positions.
        keepPlace();
        const QPointer<CardDetailView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->keepPlace();
        });
    });
    // The user scrolled (wheel, keys, the bar): the place is where that
    // left it (the action is told before it moves the bar). A move of the
    // bar that the page's own growth causes keeps the place instead.
    connect(scroll_->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        const QPointer<CardDetailView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->followFocus();
        });
    });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // A scroll can bring placeholders into view before the timer has got to them.
        if (!pending_.isEmpty())
            buildVisiblePending();
    });
}

CardDetailView::~CardDetailView()
{
    // Qt cuts connections to this object only in the QObject destructor. The child widgets go
    // before that, and a focus change on their way out would run the handler on members already
    // destroyed.
    disconnect(focusWatch_);
}

bool CardDetailView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        fitWidth();
    return QWidget::eventFilter(watched, event);
}

// Sets both limits of the content from the viewport, where 32 is the row's two side margins of 16.
// A viewport of 1000 gives a maximum and a minimum of 600; one of 500 gives no maximum and a
// minimum of 468. Below 32 the minimum stops at 0.
void CardDetailView::fitWidth()
{
    const int body = scroll_->viewport()->width();
    const int max = cardContentMaxWidth(body);
    content_->setMaximumWidth(max);
    // Centred in the row, the content would take only its own width: below
    // the wide body it takes the whole width less the margins, every card alike.
    content_->setMinimumWidth(std::min(max, std::max(0, body - 32)));
}

// Asking for a block that is still waiting builds it first, together with those waiting before it,
// hence the const_cast. A block that is not on the page gives null.
QWidget* CardDetailView::blockWidget(CardBlock block) const
{
    if (pending_.contains(block))
        const_cast<CardDetailView*>(this)->buildPending(block);
    return widgets_.value(int(block));
}

namespace {

// Order counts as well as content, because the drop-down lists the columns in this order. Only the
// fields that it shows or stores are compared.
bool sameColumns(const QList<BoardColumn>& a, const QList<BoardColumn>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i]->id != b[i]->id || a[i]->name != b[i]->name || a[i]->closure != b[i]->closure)
            return false;
    return true;
}

bool sameProjects(const QList<VexaProject>& a, const QList<VexaProject>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].name != b[i].name)
            return false;
    return true;
}

// Whether a block the page draws itself shows the same for two states; none
// for a block of a section module.
std::optional<bool> sameOwnBlock(CardBlock block, const Card& a, const CardPageFacts& fa, const Card& b,
                                 const CardPageFacts& fb)
{
    // Editors get clickable values, header actions and remove buttons that are wired when a block
    // is built, so a change of role rebuilds even blocks whose data is the same.
    if (fa.editor != fb.editor)
        return false;
    switch (block) {
    case CardBlock::parentLink:
        return a->extras().parentCardId == b->extras().parentCardId && a->extras().parentCardTitle == b->extras().parentCardTitle;
    case CardBlock::title:
        return a->id == b->id && a->title == b->title;
    case CardBlock::cycleTime:
        return fa.totalWorkingHours == fb.totalWorkingHours;
    case CardBlock::timeInColumn:
        // A missing stay on either side counts as a change, and the hours are read only when both
        // are there.
        return fa.currentStay && fb.currentStay && fa.currentStay->workingHours == fb.currentStay->workingHours;
    case CardBlock::divider:
        return true;
    case CardBlock::column:
        // An editor's drop-down stays and follows the card to its new column
        // (CardDetailView::setState): a new drop-down for every move would
        // leave the style's pictures of the old one behind.
        return (fb.editor || a->columnId == b->columnId) && sameColumns(fa.columns, fb.columns);
    case CardBlock::columnRule:
        return a->extras().columnRule == b->extras().columnRule;
    case CardBlock::nextStep:
        return fa.nextStep == fb.nextStep;
    case CardBlock::labels:
        return a->labels == b->labels;
    case CardBlock::assignees:
        return a->assignedUsers == b->assignedUsers;
    case CardBlock::projects:
        return sameProjects(a->extras().projects, b->extras().projects);
    case CardBlock::dueDate:
        return a->dueDate == b->dueDate;
    case CardBlock::estimation:
        return a->estimation == b->estimation;
    case CardBlock::description:
        return a->description == b->description;
    case CardBlock::segment:
        return fa.segmentText == fb.segmentText;
    case CardBlock::footer:
        // The finished lines are compared rather than the fields behind them, so the footer is
        // rebuilt only when its text would differ.
        return createdLine(a, fa.layoutFlag) == createdLine(b, fb.layoutFlag) && updatedLine(a) == updatedLine(b);
    default:
        return std::nullopt;
    }
}

// The address of the board's data stands for its value: another copy sharing the data is the same
// board, while data loaded again counts as changed even if the contents are equal. No board gives
// null.
const void* identity(const std::optional<Board>& board)
{
    return board ? static_cast<const void*>(&(*board).data()) : nullptr;
}

} // namespace

void CardDetailView::setState(const Card& card, const std::optional<Board>& board)
{
    // The old card and facts are copied before the members are overwritten, because placeBlocks
    // compares them with the new ones block by block.
    const Card before = card_;
    const CardPageFacts factsBefore = facts_;
    // A section module's block without an update of its own is built again
    // when the card or the board is another value.
    const bool changed = card.operator->() != before.operator->() || identity(board) != identity(board_);
    // The order matters: the facts come from the card and board, the block list from the facts,
    // and the building of blocks reads all of these members.
    card_ = card;
    board_ = board;
    facts_ = cardPageFacts(card, board);
    blocks_ = cardPageBlocks(card, facts_);
    placeBlocks([&](CardBlock block) {
        return sameOwnBlock(block, before, factsBefore, card_, facts_).value_or(!changed);
    });
    if (columnBox_) {
        // The kept drop-down follows the card without sending signals. A column that is not in the
        // list makes findData return -1, which leaves the box with nothing selected.
        QSignalBlocker block(columnBox_);
        columnBox_->setCurrentIndex(columnBox_->findData(card_->columnId.value_or(QString())));
    }
}

// The lower edge of the visible part, measured from the top of the page: scrolled by 300 in a
// viewport 700 high gives 1000. Before the page is shown the viewport has no real height yet, so
// at least 600 is assumed.
int CardDetailView::visibleBottom() const
{
    int height = scroll_->viewport()->height();
    if (!scroll_->isVisible() || height < 100)
        height = std::max(this->height(), 600);
    return scroll_->verticalScrollBar()->value() + height;
}

// True when even a part of the widget is in the viewport; null is allowed. The ancestor test must
// come before mapTo, which needs the viewport to be above the widget in the tree.
bool CardDetailView::shownInView(const QWidget* w) const
{
    QWidget* viewport = scroll_->viewport();
    return w && content_->isAncestorOf(w) && w->isVisible()
           && viewport->rect().intersects(QRect(w->mapTo(viewport, QPoint()), w->size()));
}

void CardDetailView::followFocus()
{
    // The control the user works with (the last one with the focus: a
    // button that sends goes disabled and gives its focus away) holds the
    // place for as long as it is in view.
    if (!shownInView(lastFocus_))
        return;
    // The pair that keepPlace works from: a widget and its distance from the top of the viewport.
    // If the control is out of view, the earlier pair stays.
    anchor_ = lastFocus_;
    anchorY_ = lastFocus_->mapTo(scroll_->viewport(), QPoint()).y();
}

// Chooses what is to stay still, and must run before the blocks are changed, while the old
// positions can still be measured.
void CardDetailView::holdPlace()
{
    followFocus();
    if (anchor_ && anchor_ == lastFocus_)
        return;
    // Else the block at the top of the view, for a moment.
    anchor_ = nullptr;
    // Goes through the page from top to bottom, so the first block that is even partly visible is
    // taken.
    for (int i = 0; i < column_->count() && !anchor_; ++i)
        if (QWidget* w = column_->itemAt(i)->widget(); shownInView(w))
            anchor_ = w;
    if (!anchor_)
        return;
    anchorY_ = anchor_->mapTo(scroll_->viewport(), QPoint()).y();
    // Starts the time limit for a block chosen here; keepPlace sets none for a focused control.
    anchorHeld_.start();
}

// Scrolls by as much as the anchor has moved on the screen. An anchor recorded at 200 and now at
// 260 has moved 60, so a bar at 500 goes to 560 and the anchor is back at 200. The recorded height
// is not changed, so a second call finds a difference of 0 and does nothing.
void CardDetailView::keepPlace()
{
    // Long enough for the blocks built in later turns.
    constexpr qint64 kHoldMs = 1500;
    if (!anchor_ || !anchor_->isVisible())
        return;
    if (anchor_ != lastFocus_ && (!anchorHeld_.isValid() || anchorHeld_.elapsed() > kHoldMs))
        return;
    const int moved = anchor_->mapTo(scroll_->viewport(), QPoint()).y() - anchorY_;
    if (moved != 0)
        scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() + moved);
}

// Brings the widgets in line with blocks_. A built block is kept if its section accepts the new
// context or `unchanged` says so, and is otherwise replaced; a block not built yet is built if it
// falls in the first screenful, else it gets a placeholder. The column is then laid out again in
// page order.
void CardDetailView::placeBlocks(const std::function<bool(CardBlock)>& unchanged)
{
    const int scrolled = scroll_->verticalScrollBar()->value();
    // On the first call there is nothing on the page whose place could be held.
    if (!widgets_.isEmpty())
        holdPlace();
    CardSectionContext context{card_, board_, &facts_, container_, this, environment_.push};
    QMap<int, QPointer<QWidget>> kept;
    QMap<int, QPointer<QWidget>> keptPlaceholders;
    QList<CardBlock> waiting;
    // Which blocks the first frame shows: the height of the blocks above.
    const int bottom = visibleBottom();
    // The content may not have been laid out yet, so its width is at least what the view would
    // give it: a view 400 wide gives 368, one of 1000 gives 600.
    const int width = std::max(content_->width(), std::min(kContentWidth, std::max(0, this->width() - 32)));
    int top = 0;
    // Stays true once set: after the first block that waits, each later one that has not been
    // built waits too. This keeps pending_ in page order.
    bool below = false;
    for (CardBlock block : blocks_) {
        const int key = int(block);
        QWidget* w = widgets_.value(key);
        if (w) {
            auto* section = dynamic_cast<CardSectionView*>(w);
            // A section updates itself in place and answers whether it could; for the page's own
            // blocks the comparison handed in by setState decides.
            const bool keep = section ? section->updateSection(context) : unchanged(block);
            if (!keep) {
                QWidget* fresh = buildBlock(block);
                // Hidden now because deleteLater acts only later, and the old widget would
                // otherwise be seen next to its replacement.
                w->hide();
                w->deleteLater();
                w = fresh;
            }
        } else if (QWidget* placeholder = placeholders_.value(key)) {
            keptPlaceholders.insert(key, placeholder);
            waiting << block;
            below = true;
            continue;
        } else if (below || top > bottom) {
            below = true;
            auto* placeholder = new QWidget;
            keptPlaceholders.insert(key, placeholder);
            waiting << block;
            continue;
        } else {
            w = buildBlock(block);
        }
        // A block without a builder has no widget. It is left out of `kept`, so it is tried again
        // on the next call.
        if (!w)
            continue;
        kept.insert(key, w);
        // An estimate made before the layout runs; text that wraps is measured at the width worked
        // out above.
        top += (w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height()) + column_->spacing();
    }
    // Blocks the card no longer has go.
    for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it)
        if (it.value() && !kept.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
        }
    for (auto it = placeholders_.cbegin(); it != placeholders_.cend(); ++it)
        if (it.value() && !keptPlaceholders.contains(it.key()))
            it.value()->deleteLater();
    widgets_ = kept;
    placeholders_ = keptPlaceholders;
    pending_ = waiting;
    // With the column block gone its drop-down goes too, and setState and moveTo must find null
    // here.
    if (!widgets_.contains(int(CardBlock::column)))
        columnBox_ = nullptr;

    // The column in page order; a kept widget only moves if a block came or went before it.
    while (QLayoutItem* item = column_->takeAt(0))
        delete item;
    // Deleting a layout item leaves its widget alive, so the kept widgets can simply be added
    // again here.
    for (CardBlock block : blocks_) {
        if (QWidget* w = widgets_.value(int(block))) {
            column_->addWidget(w);
            // A block built into a shown page shows at once, not a turn later.
            if (content_->isVisible())
                w->show();
        } else if (QWidget* p = placeholders_.value(int(block)))
            column_->addWidget(p);
    }
    // The spacing and the stretch are always the last two items of the column; installBlock counts
    // on this when it inserts before them.
    column_->addSpacing(theme::spacing::xxl);
    column_->addStretch(1);
    fitWidth();
    if (!pending_.isEmpty()) {
        if (!pendingTimer_) {
            pendingTimer_ = new QTimer(this);
            pendingTimer_->setSingleShot(true);
            // An interval of 0 runs the handler once the events already waiting are done, so the
            // page is painted and answers input between two blocks.
            pendingTimer_->setInterval(0);
            connect(pendingTimer_, &QTimer::timeout, this, &CardDetailView::buildNextPending);
        }
        pendingTimer_->start();
    }
    // The layout takes the new heights on its next pass; the place stays.
    QPointer<QScrollBar> bar = scroll_->verticalScrollBar();
    const QPointer<CardDetailView> self(this);
    // While the blocks were taken out the page may have been too short for the old position, and
    // the bar was cut back, say from 800 to 300. It is put back first, then keepPlace corrects for
    // blocks above that changed height.
    QTimer::singleShot(0, this, [self, bar, scrolled] {
        if (bar && bar->value() < scrolled)
            bar->setValue(scrolled);
        if (self)
            self->keepPlace();
    });
}

// Puts a built block where its placeholder stands. The block leaves pending_ even when the widget
// is null, and the loops that run until pending_ is empty depend on that.
void CardDetailView::installBlock(CardBlock block, QWidget* widget)
{
    const int key = int(block);
    QPointer<QWidget> placeholder = placeholders_.take(key);
    pending_.removeOne(block);
    if (!widget) {
        if (placeholder)
            placeholder->deleteLater();
        return;
    }
    widgets_.insert(key, widget);
    const int index = placeholder ? column_->indexOf(placeholder.data()) : -1;
    if (index >= 0) {
        // takeAt hands over only the layout item, which is deleted here; the placeholder widget
        // itself goes with deleteLater below.
        delete column_->takeAt(index);
        column_->insertWidget(index, widget);
        placeholder->deleteLater();
    } else {
        // With no placeholder in the column the block goes after the others but before the closing
        // spacing and stretch: with 5 blocks the count is 7 and the index 5.
        column_->insertWidget(std::max(0, column_->count() - 2), widget);
    }
    if (content_->isVisible())
        widget->show();
}

// Builds waiting blocks from the front, up to and including `upTo`. With no value, or one that is
// not waiting, it builds them all.
void CardDetailView::buildPending(std::optional<CardBlock> upTo)
{
    while (!pending_.isEmpty()) {
        const CardBlock block = pending_.first();
        installBlock(block, buildBlock(block));
        if (upTo && block == *upTo)
            break;
    }
}

// Builds one block and starts the timer again if more are left. placeBlocks makes the timer when
// it leaves blocks waiting.
void CardDetailView::buildNextPending()
{
    if (pending_.isEmpty())
        return;
    const CardBlock block = pending_.first();
    installBlock(block, buildBlock(block));
    if (!pending_.isEmpty())
        pendingTimer_->start();
}

void CardDetailView::buildVisiblePending()
{
    // Scrolled to where the waiting blocks begin: they are built now.
    while (!pending_.isEmpty()) {
        QWidget* placeholder = placeholders_.value(int(pending_.first()));
        if (placeholder && placeholder->mapTo(scroll_->widget(), QPoint()).y() > visibleBottom())
            break;
        // Takes the first block off pending_, so the loop ends even if each placeholder is in
        // view.
        buildNextPending();
        // The layout must settle before the next placeholder is measured. With the visible bottom
        // at 1000, a placeholder at 900 is replaced by a block 300 high and the next one moves
        // past 1200, which ends the loop; with old positions blocks far below would be built as
        // well.
        scroll_->widget()->layout()->activate();
    }
}

// Hands the move to moveCardFromDetail along with a function that sets the drop-down back to the
// card's own column. That function may run after the view has gone, so it checks the view and the
// box first.
void CardDetailView::moveTo(const QString& columnId)
{
    CardEditorScope scope{this, container_, container_ ? container_->context() : nullptr, card_->id, environment_.back};
    QPointer<CardDetailView> self(this);
    const QString present = card_->columnId.value_or(QString());
    moveCardFromDetail(scope, columnId, [self, present] {
        // Until the refetch brings the card, the dropdown shows where it is.
        if (!self || !self->columnBox_)
            return;
        const int index = self->columnBox_->findData(self->card_->columnId.value_or(present));
        QSignalBlocker block(self->columnBox_);
        self->columnBox_->setCurrentIndex(index);
    });
}

// Makes a new widget for one block from the current card and facts, or null if nothing can build
// it. The widget has no parent yet; placeBlocks or installBlock puts it into the column, which
// gives it one.
QWidget* CardDetailView::buildBlock(CardBlock block)
{
    const Card& card = card_;
    const bool editor = facts_.editor;
    CardEditorScope scope{this, container_, container_ ? container_->context() : nullptr, card->id, environment_.back};
    CardSectionContext context{card, board_, &facts_, container_, this, environment_.push};
    // Gives a section header its action, or an empty function for viewers and for blocks that have
    // no action registered.
    auto headerAction = [&](CardBlock which) -> std::function<void()> {
        CardSectionAction action = editor ? cardSectionAction(which) : CardSectionAction();
        if (!action)
            return nullptr;
        return [action, context] { action(context); };
    };

    switch (block) {
    case CardBlock::parentLink: {
        const QString title = card->extras().parentCardTitle.value_or(QString());
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ui::IconView(ui::Icon::arrowUpward, 16, t().colors.primary, row));
        layout->addWidget(ui::plainText(title.isEmpty() ? QStringLiteral("Subtask of parent")
                                                        : QStringLiteral("Subtask of: ") + title,
                                        t().font(theme::TextRole::bodyMedium), t().colors.primary, row));
        // Read without a check, so cardPageBlocks must list this block only when the card has a
        // parent. The same goes for the current stay, the column rule and the segment text further
        // down.
        const QString parent = *card->extras().parentCardId;
        // Copied so that the click handler holds what it needs itself and does not reach into the
        // view.
        auto push = environment_.push;
        return clickableValue(row, [push, parent] {
            if (push)
                push(apiPath("/cards/", parent));
        });
    }
    case CardBlock::title: {
        QFont font = t().font(theme::TextRole::titleLarge);
        font.setBold(true);
        QLabel* title = ui::plainText(card->title, font, t().colors.onSurface, nullptr, true);
        title->setObjectName(QStringLiteral("card-") + card->id);
        if (!editor)
            return title;
        return clickableValue(title, [scope, card] { editTitle(scope, card); });
    }
    case CardBlock::cycleTime:
        return new SectionRow(ui::Icon::timer, QStringLiteral("Cycle time"), new EstimationBadge(facts_.totalWorkingHours));
    case CardBlock::timeInColumn:
        return new SectionRow(ui::Icon::clock, QStringLiteral("In current column"),
                              new EstimationBadge(facts_.currentStay->workingHours));
    case CardBlock::divider:
        return divider();
    case CardBlock::column: {
        const QString present = card->columnId.value_or(QString());
        if (!editor) {
            QString name;
            // A column that is not in the list leaves the name empty.
            for (const auto& c : facts_.columns)
                if (c->id == present)
                    name = c->name;
            return new SectionRow(ui::Icon::viewColumn, QStringLiteral("Column"),
                                  ui::plainText(name, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, nullptr));
        }
        auto* box = new QComboBox;
        box->setFrame(false);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Each entry carries the column's id as its data, which is what findData looks up and the
        // handler reads; names need not be unique. A closing column gets a check mark.
        for (const auto& c : facts_.columns) {
            if (c->closure)
                box->addItem(ui::makeIcon(ui::Icon::check, t().colors.primary), c->name, c->id);
            else
                box->addItem(c->name, c->id);
        }
        box->setCurrentIndex(box->findData(present));
        columnBox_ = box;
        // This signal comes only from the user's choice, not from setCurrentIndex, so setState and
        // moveTo can set the box without starting a move. It also comes when the present entry is
        // chosen again, hence the comparison with the card's column.
        QObject::connect(box, &QComboBox::activated, this, [this, box](int index) {
            const QString chosen = box->itemData(index).toString();
            if (chosen.isEmpty() || chosen == card_->columnId.value_or(QString()))
                return;
            moveTo(chosen);
        });
        // The stretch after the box keeps it at its own width instead of letting it fill the row.
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(box);
        layout->addStretch(1);
        return new SectionRow(ui::Icon::viewColumn, QStringLiteral("Column"), holder);
    }
    case CardBlock::columnRule:
        return new ColumnRuleRow(*card->extras().columnRule);
    case CardBlock::nextStep:
        return new NextStepBox(facts_.nextStep);
    case CardBlock::labels: {
        auto* body = new QWidget;
        if (card->labels.isEmpty()) {
            auto* layout = new QVBoxLayout(body);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(mutedText(QStringLiteral("No labels"), body));
        } else {
            auto* flow = new ui::WrapLayout(body, 4);
            for (const auto& label : card->labels)
                flow->addWidget(new LabelChip(label, nullptr, false, LabelChipSize::medium, body));
        }
        return section(new SectionHeader(QStringLiteral("Labels"), headerAction(CardBlock::labels)), body);
    }
    case CardBlock::assignees: {
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(theme::spacing::xs);
        if (card->assignedUsers.isEmpty())
            layout->addWidget(mutedText(QStringLiteral("No users assigned"), body));
        for (const auto& user : card->assignedUsers) {
            auto* row = new QWidget(body);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(new UserAvatar(user.name, user.email, std::nullopt, 28, row));
            line->addWidget(ui::plainText(user.name, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, row), 1);
            layout->addWidget(row);
        }
        return section(new SectionHeader(QStringLiteral("Assigned Users"), headerAction(CardBlock::assignees)), body);
    }
    case CardBlock::projects: {
        auto* body = new QWidget;
        if (card->extras().projects.isEmpty()) {
            auto* layout = new QVBoxLayout(body);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(mutedText(QStringLiteral("No projects"), body));
        } else {
            auto* flow = new ui::WrapLayout(body, 4);
            for (const auto& project : card->extras().projects) {
                std::function<void()> remove;
                if (editor) {
                    // A project is removed by sending the list of those that stay: with A, B and
                    // C, the chip of B sends A and C. The list is fixed when the chip is built,
                    // and sameProjects has the block rebuilt when the projects change.
                    QStringList others;
                    for (const auto& p : card->extras().projects)
                        if (p.id != project.id)
                            others << p.id;
                    remove = [scope, others] {
                        // The click can come after the state container has gone, so both the
                        // pointer and its alive mark are checked.
                        if (!scope.container || !scope.containerAlive)
                            return;
                        CardUpdate update;
                        update.projectIds = others;
                        scope.container->notifier(cardDetailProvider(scope.cardId)).updateCard(update);
                    };
                }
                QWidget* chip = projectChip(project.name, remove);
                chip->setParent(body);
                flow->addWidget(chip);
            }
        }
        return section(new SectionHeader(QStringLiteral("Projects"), headerAction(CardBlock::projects)), body);
    }
    case CardBlock::dueDate: {
        QWidget* value = nullptr;
        std::function<void()> pick;
        if (editor)
            pick = [scope, card] { pickDueDate(scope, card); };
        if (card->dueDate) {
            // The board's today, as its tiles read the same date.
            auto* badge = new DueDateBadge(*card->dueDate, dueToday(board_ ? (*board_)->boardToday : std::nullopt));
            // Viewers get the bare badge; for editors it is wrapped so that a click opens the date
            // picker.
            value = pick ? clickableValue(badge, pick) : badge;
        }
        else
            value = rowValue(editor ? QStringLiteral("Set due date") : QStringLiteral("None"), t().colors.primary, pick);
        return new SectionRow(ui::Icon::calendar, QStringLiteral("Due Date"), value);
    }
    case CardBlock::estimation: {
        QWidget* value = nullptr;
        std::function<void()> edit;
        if (editor)
            edit = [scope, card] { editEstimation(scope, card); };
        if (card->estimation)
            value = edit ? clickableValue(new EstimationBadge(*card->estimation), edit)
                         : new EstimationBadge(*card->estimation);
        else
            value = rowValue(editor ? QStringLiteral("Set estimation") : QStringLiteral("None"), t().colors.primary, edit);
        return new SectionRow(ui::Icon::timer, QStringLiteral("Estimation"), value);
    }
    case CardBlock::description: {
        QWidget* body = nullptr;
        const QString html = card->description.value_or(QString());
        // A description of blanks alone is treated like none and gets the muted text.
        if (!html.trimmed().isEmpty())
            body = new CardHtmlView(html);
        else
            body = mutedText(QStringLiteral("No description"), nullptr);
        return section(new SectionHeader(QStringLiteral("Description"), headerAction(CardBlock::description)), body);
    }
    case CardBlock::segment: {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ui::IconView(ui::Icon::groups, 18, t().colors.outline, row));
        layout->addWidget(ui::plainText(*facts_.segmentText, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, row), 1);
        return row;
    }
    case CardBlock::footer: {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(divider(box));
        layout->addWidget(mutedText(createdLine(card, facts_.layoutFlag), box));
        // The second line appears only when updatedLine has something to say; the rule and the
        // created line are there in any case.
        if (const auto updated = updatedLine(card))
            layout->addWidget(mutedText(*updated, box));
        return box;
    }
    default:
        break;
    }
    // A section of its own module; nothing until that module is there.
    if (const CardSectionBuilder builder = cardSectionBuilder(block))
        return builder(context);
    // Both callers accept null: placeBlocks skips the block and installBlock removes its
    // placeholder.
    return nullptr;
}

} // namespace qm::cards
