#pragma once

// One column of the kanban board: its header (closing mark, name, entry
// lock, card count, total estimation, menu), its cards as tiles, the
// add-card field (text cards and voice-note cards) and the page dots.
// Server changes go through the actions the board page gives it, which are
// the board notifier's operations (see boardColumnActions).
//
// The whole column is a drop target for card drags: editors pick a card up
// with a 250 ms press and drag it with the platform's drag and drop (Escape
// cancels); the gap under the floating card's top edge opens, the column
// under the pointer is outlined, and near the column's top or bottom edge
// its list scrolls by itself (phone layout). The drops go to the page's
// handlers (CardDragHandlers); board_column_drag.cpp holds this half.
//
// Editors reorder the columns by dragging a column's header: the column
// reports the drag's start, moves and end to the page, which shows the
// reorder overlay (board_column_reorder.cpp).

#include "features/boards/screens/audio_note_result.h"
#include "features/boards/widgets/card_drag.h"
#include "features/boards/widgets/card_tile.h"

#include <QColor>
#include <QSet>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace qm::state {
class Container;
}

namespace qm::boards {

class CardListView;
class ColumnAudioControls;

struct BoardColumnInputs {
    QString boardId;
    BoardColumn column;
    QList<Card> cards;          // the column's cards that pass the filter, in the record's order
    QList<BoardColumn> columns; // the columns the page shows
    bool canEdit = false;
    bool projectsEnabled = false;
    int pageIndex = 0;
    int pageCount = 1;
    bool isDragging = false;
    bool isDark = false;
    BoardDateContext board;
};

struct BoardColumnActions {
    std::function<QCoro::Task<void>(QString columnId, QString title, std::optional<QString> description)> createCard;
    std::function<QCoro::Task<void>(QString columnId, QString cardId)> toggleHold;
    std::function<void(const Card& card)> openCard;
    // A card leaves this column for (target, position) as a drop would move it:
    // the card, its column, its index among the shown cards.
    std::function<void(const Card& card, QString sourceColumnId, int index, QString targetColumnId, int position)>
        moveCard;
    // Opens the voice-note recorder; none when cancelled.
    std::function<QCoro::Task<std::optional<AudioNoteResult>>(QWidget* context)> recordAudioNote;
    // Opens the column's menu at a point of the screen; without it the
    // header offers no menu button.
    std::function<void(const BoardColumn& column, QPoint globalPos)> openColumnMenu;
};

// The board notifier's operations for one board of the container, and the
// recorder sheet uploading through the container's HTTP client. The page's
// drop handling (moveCard) and openCard are the page's own and stay empty.
BoardColumnActions boardColumnActions(state::Container& container, const QString& boardId);

// "#" (the first one) removed and trimmed: six hexadecimal digits give an
// opaque colour, anything else none.
std::optional<QColor> parseColumnHex(const std::optional<QString>& text);
// 7 h or more in days of 7 hours, below 1 h in minutes, else hours.
QString formatEstimationTotal(double hours);
double totalEstimation(const QList<Card>& cards);
// "MM:SS" of a recording (hours not shown).
QString formatAudioDuration(std::chrono::milliseconds duration);

class BoardColumnWidget : public QWidget {
    Q_OBJECT

public:
    explicit BoardColumnWidget(QWidget* parent = nullptr);
    ~BoardColumnWidget() override;

    static constexpr int wideWidth = 300;

    void setInputs(BoardColumnInputs inputs, BoardColumnActions actions);
    const BoardColumnInputs& inputs() const { return inputs_; }
    // The shown cards: the inputs' cards sorted by position.
    const QList<Card>& shownCards() const { return shown_; }

    QColor background() const;
    QColor foreground() const;

    // Parts, for the page and for tests.
    CardListView* list() const { return list_; }
    QLabel* emptyLabel() const { return empty_; }
    QPushButton* addCardButton() const { return addButton_; }
    QLineEdit* titleField() const { return titleField_; }
    QWidget* addCardField() const { return field_; }
    QWidget* micButton() const { return micButton_; }
    QWidget* submitButton() const { return submitButton_; }
    QWidget* closeFieldButton() const { return closeButton_; }
    QWidget* menuButton() const { return menuButton_; }
    // The voice-note controls of the header (shown while the cards carry notes).
    ColumnAudioControls* audioControls() const { return audio_; }
    bool isAdding() const { return adding_; }
    bool isCreating() const { return creating_; }
    // What the header shows.
    QString countText() const;
    std::optional<QString> estimationText() const;
    std::optional<QString> lockTooltip() const;
    bool showsClosingMark() const;
    int dotCount() const { return inputs_.pageCount; }
    // Where the page dot `index` is drawn, and the dot a point is on (its
    // cell, a little larger than the dot, so that it is easy to hit).
    QRectF dotRect(int index) const;
    std::optional<int> dotAt(QPoint point) const;

    void openAddCard();
    void closeAddCard();
    QCoro::Task<void> submitCard();
    QCoro::Task<void> recordAudioNote();

    // The page's page dot (cheaper than new inputs).
    void setPageIndex(int pageIndex);
    // The board's columns for the tiles' move sheet, when nothing else of
    // the inputs changed (nothing is painted again).
    void setColumnChoices(QList<BoardColumn> columns);

    // ---- card drag and drop ----

    void setDragHandlers(CardDragHandlers handlers) { handlers_ = std::move(handlers); }
    // The page's drag state (as the `isDragging` input): starts and stops
    // the list auto-scroll; its end closes the gaps.
    void setDragging(bool dragging);
    std::optional<int> insertIndex() const;
    bool isHovering() const { return hovering_; }
    QTimer* listScrollTimer() const { return listTimer_; }
    // The text shown in place of the list ("No cards", "Drop here"), empty when the list shows.
    QString placeholderText() const;
    // The gap a drag at `pos` (column coordinates) opens, for a floating card
    // grabbed at `grabOffset` from its top-left corner.
    int insertIndexAt(QPoint pos, QPoint grabOffset) const;
    // One tick of the list auto-scroll.
    void autoScrollList();
    // Picks card `index` up as a long press does, without running the
    // platform drag (the drag's own loop then delivers the drag events).
    void beginDrag(int index, QPoint grabOffset = {});
    // Drops `payload` at card slot `slot` (none: on the column itself).
    void dropAt(const CardDragData& payload, std::optional<int> slot);

signals:
    void menuRequested(const QPoint& globalPos);
    // The header's drag (editors): started past the drag distance, moved,
    // and ended by the release or cancelled by Escape.
    void reorderStarted(const QString& columnId, const QPoint& globalPos);
    void reorderMoved(const QPoint& globalPos);
    void reorderEnded(bool cancelled);
    // A click on a page dot: the page to show.
    void pageChosen(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild(bool repaintWhole = true);
    void setHovering(bool hovering);
    void draggingChanged(bool wasDragging);
    void startPlatformDrag(int index, QPoint grabOffset);
    std::optional<int> slotAt(QPoint pos) const;
    void setCreating(bool creating);
    // After a creation: the field clears and closes, and `confirmation` shows.
    void createdCard(const QString& confirmation);
    // Remembers the card asked for, so the list can show it once it arrives.
    void expectCreatedCard(const QString& title);
    void revealCreatedCard();
    QRect headerRect() const;
    // Whether the header offers the column menu (editors, once there is one).
    bool offersMenu() const { return inputs_.canEdit && bool(actions_.openColumnMenu); }
    QRect bottomRect() const;
    int dotsHeight(int width) const;

    BoardColumnInputs inputs_;
    BoardColumnActions actions_;
    QList<Card> shown_;
    bool adding_ = false;
    bool creating_ = false;
    // The card being created: its title and the cards shown before it was asked for.
    struct ExpectedCard {
        QString title;
        QSet<QString> before;
    };
    std::optional<ExpectedCard> expected_;
    bool hovering_ = false;
    CardDragHandlers handlers_;
    QTimer* listTimer_ = nullptr;
    // The header press that may become a reorder drag, and whether it has.
    std::optional<QPoint> headerPress_;
    bool reordering_ = false;
    void endReorder(bool cancelled);

    CardListView* list_;
    QLabel* empty_;
    QPushButton* addButton_;
    QColor addIconColor_;
    QWidget* field_;
    QLineEdit* titleField_;
    GlyphButton* micButton_;
    GlyphButton* submitButton_;
    GlyphButton* closeButton_;
    GlyphButton* menuButton_;
    ColumnAudioControls* audio_;
};

} // namespace qm::boards
