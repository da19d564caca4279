#pragma once

// The board page: one kanban board with its app bar and menu, the filter bar
// while the application's card filter is active, and the columns, paged one
// at a time in a narrow window and side by side in a wide one.

#include "core/models/board.h"
#include "features/boards/widgets/archived_matches_section.h"
#include "features/boards/widgets/board_column.h"
#include "features/boards/widgets/card_drag.h"
#include "features/boards/state/card_filter.h"
#include "features/boards/state/card_filter_lookups.h"
#include "features/boards/state/column_reorder.h"
#include "framework/state/consumer_widget.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QPropertyAnimation;
class QScrollArea;
class QWheelEvent;
class QStackedLayout;
class QTimer;
class QToolButton;

namespace qm {

namespace boards {
class ArchiveDropZone;
class ColumnReorderOverlay;
}

class BoardDetailView;

// What the page needs from the application around it.
struct BoardPageEnvironment {
    // Replaces the location (router's go).
    std::function<void(const QString& location)> go;
    // Pushes a location (router's push): a tapped card opens its page.
    std::function<void(const QString& location)> push;
    // Opens the card filter sheet for the board.
    std::function<void(const Board& board)> openFilterSheet;
    // The cards of a column that pass the filter (the board's own filtering when not given).
    std::function<QList<Card>(const QList<Card>& cards, const CardFilter& filter)> filterCards;
    // The signed-in user's e-mail, shown under the board's name.
    std::function<std::optional<QString>()> signedInEmail;
    // Whether the app has a page for a location: the board menu leaves out
    // the entries whose page this build does not have (all shown when not given).
    std::function<bool(const QString& location)> canOpen;
};

// The routed page of "/boards/:id" with the optional "column" to open first.
class BoardDetailScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    BoardDetailScreen(QString id, std::optional<QString> column, BoardPageEnvironment environment,
                      QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    // The board view once the board has loaded.
    BoardDetailView* view() const { return view_; }
    // "Loading...", "Error" or the board's name.
    QString frameTitle() const;

protected:
    void rebuild() override;

private:
    void showFrame(const QString& title, QWidget* body);

    QString id_;
    std::optional<QString> column_;
    BoardPageEnvironment environment_;
    QStackedLayout* stack_ = nullptr;
    QPointer<QWidget> frame_;
    QPointer<BoardDetailView> view_;
    QString frameTitle_;
};

// The board once it has loaded. It keeps its page, drag and scroll state
// across every new board and filter it is given. Its first frame holds the
// cards of the columns in view only: the others take theirs on the next turn
// of the event loop, or at once when an input reaches the window first.
class BoardDetailView : public QWidget {
    Q_OBJECT
public:
    BoardDetailView(Board board, std::optional<QString> initialColumnId, BoardPageEnvironment environment,
                    QWidget* parent = nullptr);
    ~BoardDetailView() override;

    void setState(Board board, CardFilter filter);

    const Board& board() const { return board_; }
    QList<BoardColumn> shownColumns() const { return shown_; }
    bool wideLayout() const { return wide_; }
    int currentPage() const { return currentPage_; }
    int pageCount() const;
    bool isDragging() const { return isDragging_; }
    QColor boardColor() const { return boardColor_; }
    QColor foregroundColor() const { return foreground_; }

    // Parts of the page, for the keyboard and for tests.
    QToolButton* settingsButton() const { return settingsButton_; }
    QToolButton* filterButton() const { return filterButton_; }
    QToolButton* menuButton() const { return menuButton_; }
    QMenu* boardMenu() const { return menu_; }
    QWidget* filterBar() const { return filterBar_; }
    // While the filter is active.
    boards::ArchivedMatchesSection* archivedMatches() const { return archived_; }
    QString filterCountText() const;
    QWidget* emptyState() const { return empty_; }
    QWidget* addColumnButton() const;
    // The column widget of a shown column (with its cards, also when it was
    // still waiting to be filled after the first frame).
    boards::BoardColumnWidget* column(const QString& columnId) const;
    QTimer* autoScrollTimer() const { return autoScrollTimer_; }
    // Shown while a card is dragged.
    boards::ArchiveDropZone* archiveDropZone() const { return archiveZone_; }
    // A card dropped on the archive strip: to the top of the first shown
    // closing column, with "Card moved to <column>" at once.
    void dropOnArchive(const CardDragData& payload);
    // The pages (narrow layout) or the strip (wide layout).
    QScrollArea* pager() const { return strip_; }

    // Animates the pager to `page` (narrow layout).
    void goToPage(int page);
    // The add-column dialog.
    void showAddColumn();

    // The drag handlers given to every column.
    void onDragStarted(const CardDragData& payload);
    void onDragUpdate(QPoint globalPointer);
    void onDragEnd();
    void onCardDropped(const QString& targetColumnId, int position, const CardDragData& payload);
    // One tick of the page auto-scroll.
    void performAutoScroll();
    std::optional<QPoint> dragPointer() const { return dragPointer_; }
    bool pageScrollLocked() const { return pageScrollLocked_; }

    // The column reorder handlers given to every column (editors, and only
    // while no card filter hides columns); pointer positions are global.
    void onColumnReorderStart(const QString& columnId, QPoint globalPointer);
    void onColumnReorderUpdate(QPoint globalPointer);
    void onColumnReorderEnd(bool cancelled);
    const boards::ColumnReorder& columnReorder() const { return reorder_; }
    // Shown while a column is reordered.
    boards::ColumnReorderOverlay* reorderOverlay() const;

signals:
    // A card move was handed to the board (after the drop).
    void moveStarted(const QString& cardId, int position, const std::optional<QString>& targetColumnId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The columns and their tiles paint with the look they were built in:
    // when the app turns light or dark they are built again.
    void changeEvent(QEvent* event) override;
    // The first frame is painted: the columns out of view are filled on the
    // next turn of the event loop.
    void paintEvent(QPaintEvent* event) override;

private:
    void buildChrome();
    void refresh();
    void relayout();
    void rebuildMenu();
    // Hides the entries whose page the app does not have.
    void showOpenableMenuEntries();
    void showArchivedMatches(bool filtering);
    boards::BoardColumnWidget* columnWidget(const BoardColumn& column);
    boards::BoardColumnActions columnActions();
    void showPageDots(std::optional<int> page = std::nullopt);
    void pagerScrolled(int value);
    int nearestPage() const;
    void placePager(int value);
    QList<Card> filtered(const BoardColumn& column) const;
    QList<Card> filterColumn(const BoardColumn& column) const;
    void readManagedIds();
    int pageStride() const;
    // The strip's viewport as it shows (also before the strip's first show).
    QSize stripViewportSize() const;
    void settlePage();
    // The narrow layout's click areas over the neighbours' visible edges.
    void placePageEdges();
    // Fills the columns still waiting (at once: a user's input or a caller
    // reaches them next).
    void fillWaitingColumns();
    // The inputs of the shown column `index`, and their giving to its widget
    // (a waiting one shows then).
    boards::BoardColumnInputs columnInputs(qsizetype index) const;
    void fillColumn(boards::BoardColumnWidget* widget, boards::BoardColumnInputs inputs);
    void waitForInput(bool waiting);
    QString boardId() const { return board_->id; }
    QStringList sortedColumnIds() const;

    Board board_;
    CardFilter filter_;
    ManagedCardIds managed_;
    BoardPageEnvironment environment_;
    QList<BoardColumn> shown_;
    // The cards each column passes under filter_, found by refresh.
    std::map<QString, std::pair<BoardColumn, QList<Card>>> passing_;
    QColor boardColor_;
    QColor foreground_;
    bool wide_ = false;
    bool canEdit_ = false;
    bool admin_ = false;

    int currentPage_ = 0;
    QWidget* edgeBefore_ = nullptr;
    QWidget* edgeAfter_ = nullptr;
    bool isDragging_ = false;
    QTimer* autoScrollTimer_ = nullptr;
    std::optional<QPoint> dragPointer_;
    bool pageScrollLocked_ = false;
    bool laidOut_ = false;
    // Until the first frame is painted, the columns out of view keep their
    // place hidden and empty (their cards are neither laid out nor built);
    // the ids of those waiting.
    bool firstFramePainted_ = false;
    QSet<QString> waiting_;
    bool fillPosted_ = false;
    bool watchingInput_ = false;
    bool restylePending_ = false;
    bool placingPager_ = false;
    // The narrow pager turns a page per notch of a sideways wheel (or of the
    // wheel with Shift held); a touchpad's small steps add up to one.
    bool pageByWheel(QWheelEvent* event);
    int wheelTravel_ = 0;
    QTimer* settleTimer_ = nullptr;

    QWidget* appBar_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* email_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QToolButton* filterButton_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    boards::ArchiveDropZone* archiveZone_ = nullptr;
    QPointer<boards::ArchivedMatchesSection> archived_;
    QWidget* filterBar_ = nullptr;
    QLabel* filterCount_ = nullptr;
    QWidget* body_ = nullptr;
    QScrollArea* strip_ = nullptr;
    QWidget* row_ = nullptr;
    QHBoxLayout* rowLayout_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* addSlot_ = nullptr;
    QPropertyAnimation* pageAnimation_ = nullptr;
    std::map<QString, QPointer<boards::BoardColumnWidget>> columns_;
    std::optional<boards::BoardColumnActions> columnActions_;
    boards::ColumnReorder reorder_;
    QPointer<boards::ColumnReorderOverlay> reorderOverlay_;
};

} // namespace qm
