/*
 * Shows the user's boards as one of four states held in a stack: loading, error, empty, or a
 * searchable list. rebuild picks the state from boardsProvider and keeps the full list; showList
 * filters that copy by the query into the model, so typing needs no new fetch. Opening a board
 * goes out through the callback given to the constructor, while creating and refreshing go through
 * the container, which is looked up at each use. The create sheet is tracked by a QPointer, which
 * turns null when the sheet is destroyed.
 */
#include "features/boards/screens/boards_screen.h"

#include "core/api_error.h"
#include "core/api_path.h"
#include "features/boards/widgets/board_list.h"
#include "features/boards/state/boards_provider.h"
#include "features/boards/screens/create_board_sheet.h"
#include "features/boards/api/failure_text.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/view_helpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

constexpr int kFabSize = 56;
constexpr int kFabMargin = 16;

// The round floating button with a plus that creates a board.
class FloatingAddButton : public QAbstractButton {
public:
    explicit FloatingAddButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(kFabSize, kFabSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Create Board"));
        setToolTip(QStringLiteral("Create Board"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::AppTheme& t = theme::currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A widget cannot paint outside its own rectangle, so the inset leaves room for the
        // shadow: the button ends at 54 of 56 pixels and the shadow, moved down by 1.5, at 55.5.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        QColor shadow = t.colors.shadow;
        shadow.setAlphaF(0.25f);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawRoundedRect(r.translated(0, 1.5), 16, 16);
        QColor fill = t.colors.primaryContainer;
        if (isDown())
            fill = fill.darker(110);
        else if (underMouse())
            fill = fill.darker(104);
        p.setBrush(fill);
        p.drawRoundedRect(r, 16, 16);
        // A pen is centred on its path, so the 2-pixel ring is drawn 1 pixel further in to end
        // exactly at the button's edge; the radius shrinks from 16 to 15 with it.
        if (hasFocus()) {
            p.setPen(QPen(t.colors.primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 15, 15);
        }
        // The 24-pixel icon is centred: (56 - 24) / 2 = 16. These numbers have to change together
        // with kFabSize.
        ui::paintIcon(p, ui::Icon::add, QRectF(16, 16, 24, 24), t.colors.onPrimaryContainer);
    }
    // Return and the keypad's Enter click at once; other keys, such as Space, keep the handling of
    // the base class.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

QString boardLocation(const QString& boardId)
{
    return apiPath("/boards/", boardId);
}

BoardsScreen::BoardsScreen(OpenBoard openBoard, QWidget* parent)
    : ConsumerWidget(parent), openBoard_(std::move(openBoard))
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("BoardsScreen"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The app bar.
    auto* title = ui::plainText(QStringLiteral("Boards"), t.font(theme::TextRole::titleLarge), t.colors.onSurface, this);
    title->setContentsMargins(theme::spacing::l, theme::spacing::l, theme::spacing::l, theme::spacing::s);
    layout->addWidget(title);

    body_ = new QStackedWidget(this);
    layout->addWidget(body_, 1);

    loading_ = new LoadingIndicator(body_);
    body_->addWidget(loading_);

    empty_ = new EmptyState(ui::Icon::dashboard, QStringLiteral("No boards yet"),
                            QStringLiteral("Create your first board to get started"), QStringLiteral("Create Board"),
                            [this] { openCreateSheet(); }, body_);
    body_->addWidget(empty_);

    // The list page: the search field above the list area.
    listPage_ = new QWidget(body_);
    auto* listLayout = new QVBoxLayout(listPage_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(theme::spacing::s);
    search_ = new QLineEdit(listPage_);
    search_->setPlaceholderText(QStringLiteral("Search boards..."));
    search_->setAccessibleName(QStringLiteral("Search boards"));
    search_->addAction(ui::makeIcon(ui::Icon::search, t.colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    clearAction_ = search_->addAction(ui::makeIcon(ui::Icon::clear, t.colors.onSurfaceVariant), QLineEdit::TrailingPosition);
    clearAction_->setToolTip(QStringLiteral("Clear"));
    clearAction_->setVisible(false);
    // Clearing the field emits textChanged, so this runs through setQuery like typing does: the
    // query becomes empty, the action hides and the full list returns.
    connect(clearAction_, &QAction::triggered, this, [this] { search_->clear(); });
    connect(search_, &QLineEdit::textChanged, this, &BoardsScreen::setQuery);
    // While the user types, key presses go to the field and not to the screen. The filter lets
    // eventFilter see them first, so the list can be driven from the field.
    search_->installEventFilter(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(theme::spacing::l, theme::spacing::s, theme::spacing::l, 0);
    searchRow->addWidget(search_);
    listLayout->addLayout(searchRow);

    listArea_ = new QStackedWidget(listPage_);
    model_ = new BoardListModel(this);
    list_ = new BoardListView(listArea_);
    list_->setModel(model_);
    connect(list_, &BoardListView::openRequested, this, &BoardsScreen::open);
    listArea_->addWidget(list_);
    noMatch_ = new QLabel(QStringLiteral("No boards match your search"), listArea_);
    noMatch_->setTextFormat(Qt::PlainText);
    noMatch_->setAlignment(Qt::AlignCenter);
    noMatch_->setFont(t.font(theme::TextRole::bodyMedium));
    ui::setTextColor(noMatch_, t.colors.onSurfaceVariant);
    listArea_->addWidget(noMatch_);
    listLayout->addWidget(listArea_, 1);
    body_->addWidget(listPage_);
    setTabOrder(search_, list_);

    // Over every state of the list.
    addButton_ = new FloatingAddButton(this);
    // The member is a plain QWidget because the button's class is known only here; the cast gives
    // back the type that has the clicked signal.
    connect(static_cast<QAbstractButton*>(addButton_), &QAbstractButton::clicked, this, &BoardsScreen::openCreateSheet);
    addButton_->raise();

    auto* create = new QShortcut(QKeySequence::New, this);
    // Limits the shortcut to times when the focus is on this screen or one of its children; the
    // default context would cover the whole window.
    create->setContext(Qt::WidgetWithChildrenShortcut);
    connect(create, &QShortcut::activated, this, &BoardsScreen::openCreateSheet);
    auto* reload = new QShortcut(QKeySequence::Refresh, this);
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, &BoardsScreen::refresh);

    body_->setCurrentWidget(loading_);
}

BoardsScreen::~BoardsScreen()
{
    // The pointer is already null when the sheet was destroyed earlier, so only a sheet that is
    // still alive is deleted here.
    if (sheet_)
        delete sheet_.data();
}

QWidget* BoardsScreen::currentBody() const
{
    return body_->currentWidget();
}

CreateBoardSheet* BoardsScreen::createSheet() const
{
    return sheet_.data();
}

void BoardsScreen::rebuild()
{
    const auto boards = watch(boardsProvider);
    // A value is looked for before an error, so as long as the provider offers a list, that list
    // is shown and the error branch is not reached.
    if (const auto* list = boards.valueOrNull()) {
        if (list->isEmpty()) {
            // allBoards_ keeps its former content here. Nothing reads it in this state, because
            // setQuery filters only while the list page is shown, and the next non-empty list
            // replaces it first.
            body_->setCurrentWidget(empty_);
            return;
        }
        allBoards_ = *list;
        showList();
        return;
    }
    if (boards.hasError()) {
        // Each failure gets a new view with its own text. The new one becomes current before the
        // old one is removed, and deleteLater keeps the old one alive until control is back in the
        // event loop, since this rebuild may have been started from its own retry callback.
        auto* previous = error_;
        error_ = new ErrorRetry(failureText(boards.error()), [this] { refresh(); }, body_);
        body_->addWidget(error_);
        body_->setCurrentWidget(error_);
        if (previous) {
            body_->removeWidget(previous);
            previous->deleteLater();
        }
        addButton_->raise();
        return;
    }
    body_->setCurrentWidget(loading_);
}

void BoardsScreen::setQuery(const QString& query)
{
    query_ = query;
    clearAction_->setVisible(!query.isEmpty());
    // Until the list has arrived the loading, error or empty state stays; the
    // query is applied when the list is shown.
    if (body_->currentWidget() == listPage_)
        showList();
}

void BoardsScreen::showList()
{
    // Has to be read before the list page is made current below, or the first appearance could no
    // longer be told from a later update.
    const bool firstShow = body_->currentWidget() != listPage_;
    // The selection is remembered by board id, because a row number means another board once the
    // filter has changed the rows.
    const QString current = list_->currentIndex().data(BoardListModel::BoardIdRole).toString();
    model_->setBoards(filterBoards(allBoards_, query_));
    if (model_->rowCount() == 0) {
        listArea_->setCurrentWidget(noMatch_);
    } else {
        listArea_->setCurrentWidget(list_);
        // A negative row, for a board that is not among the filtered ones, becomes 0. So a
        // non-empty list gets a current row that Return in the search field can open.
        const int row = std::max(0, model_->rowOf(current));
        list_->setCurrentIndex(model_->index(row, 0));
    }
    body_->setCurrentWidget(listPage_);
    // Typing finds a board: the search field takes the focus when the list
    // first appears, unless the user is already elsewhere in the window (the
    // focus that Qt handed to the floating button or to a state's view while
    // the list loaded does not count).
    const QWidget* focused = QApplication::focusWidget();
    const bool userElsewhere = focused && focused->window() == window() && !isAncestorOf(focused);
    if (firstShow && isVisible() && !userElsewhere)
        search_->setFocus();
}

void BoardsScreen::open(const QString& boardId)
{
    // An invalid index gives an empty id, and calling an empty std::function would throw; both
    // cases end here without effect.
    if (openBoard_ && !boardId.isEmpty())
        openBoard_(boardId);
}

void BoardsScreen::refresh()
{
    if (state::Container* c = container())
        c->invalidate(boardsProvider);
}

void BoardsScreen::openCreateSheet()
{
    // A second request while the sheet is open moves the focus to its name field instead of
    // opening another sheet.
    if (sheet_) {
        sheet_->nameField()->setFocus();
        return;
    }
    state::Container* c = container();
    if (!c)
        return;
    QPointer<BoardsScreen> self(this);
    // The sheet may call this after the screen is gone, so the screen is held weakly and the
    // container is looked up at that moment. The lambda is no coroutine itself but passes on the
    // notifier's task, so its own exception leaves directly at the call.
    auto create = [self](NewBoard input) -> QCoro::Task<void> {
        state::Container* container = self ? self->container() : nullptr;
        if (!container)
            throw AppException(QStringLiteral("Failed to create board"));
        return container->notifier(boardsProvider)
            .createBoard(input.name, input.description, input.color, input.enableVexaProjects);
    };
    // The notifier fetches the list again after a creation; a second fetch is
    // asked for only when none is running.
    auto afterCreated = [self] {
        state::Container* container = self ? self->container() : nullptr;
        if (container && !container->read(boardsProvider).isLoading())
            container->invalidate(boardsProvider);
    };
    sheet_ = CreateBoardSheet::open(this, std::move(create), std::move(afterCreated));
}

void BoardsScreen::placeAddButton()
{
    // The button is in no layout, so its place is computed from the bottom right corner. On a
    // screen of 400 by 600 its top left corner lands at 400 - 56 - 16 = 328 and 600 - 56 - 16 =
    // 528.
    addButton_->move(width() - kFabSize - kFabMargin, height() - kFabSize - kFabMargin);
    addButton_->raise();
}

void BoardsScreen::resizeEvent(QResizeEvent* event)
{
    ConsumerWidget::resizeEvent(event);
    placeAddButton();
}

bool BoardsScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the key from the field. Down moves the focus into the list, while
    // Return opens the current board and leaves the focus where it is. When the label for no
    // matches is shown, both keys go on to the field as usual.
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down && listArea_->currentWidget() == list_) {
            list_->setFocus(Qt::TabFocusReason);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && listArea_->currentWidget() == list_) {
            open(list_->currentIndex().data(BoardListModel::BoardIdRole).toString());
            return true;
        }
    }
    return ConsumerWidget::eventFilter(watched, event);
}

} // namespace qm::boards
