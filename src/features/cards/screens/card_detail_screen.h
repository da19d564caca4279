#pragma once

// The card page of "/cards/:id": one card of a board with its blocks in a
// fixed order, read-only until the card's board is known and for anyone
// whose board role is neither "admin" nor "editor".

#include "core/models/board.h"
#include "core/models/card.h"
#include "features/cards/state/card_page_rules.h"
#include "framework/state/consumer_widget.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace qm::ui {
class ProgressCircle;
}

namespace qm::cards {

// What the page needs from the application around it.
struct CardPageEnvironment {
    // Opens a location on top of this page (a parent card).
    std::function<void(const QString& location)> push;
    // Leaves the page: back to the previous page, or to the boards list.
    std::function<void()> back;
};

class CardDetailView;

class CardDetailScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    CardDetailScreen(QString cardId, CardPageEnvironment environment, QWidget* parent = nullptr);

    const QString& cardId() const { return cardId_; }
    // "Loading...", "Error" or "Card Detail".
    QString frameTitle() const;
    // The loaded page; null while loading or failed.
    CardDetailView* view() const { return view_; }
    QWidget* errorView() const { return error_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* holdButton() const { return hold_; }
    QToolButton* menuButton() const { return menuButton_; }
    QMenu* menu() const { return menu_; }
    // Fetches the card again (F5); completes when the fetch has ended.
    QCoro::Task<void> refresh();
    bool refreshing() const;

protected:
    void rebuild() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showLoading();
    void showError(const QString& message, bool retry);
    void showCard(const Card& card, const std::optional<Board>& board);
    void setTitle(const QString& title);
    void setEditorActions(const Card* card, bool editor);

    QString cardId_;
    CardPageEnvironment environment_;
    bool validId_ = true;
    bool silentRefreshed_ = false;
    // The last board seen for the card's board id: a failed refetch of the
    // board keeps the page's role and columns.
    std::optional<Board> lastBoard_;

    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* hold_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    ui::ProgressCircle* spinner_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QPointer<QWidget> loading_;
    QPointer<QWidget> error_;
    QPointer<CardDetailView> view_;
    int refreshes_ = 0;
};

// The loaded card: a scrolling column of blocks, at most 600 wide and
// centred once the body is 768 or wider. Each block is built once: the
// blocks the first frame shows at once, those below it one per turn of the
// event loop afterwards (or as soon as they are scrolled to). A new state
// updates the blocks in place: a section that takes it keeps its widgets,
// an unchanged block stays, only a changed one is built again where it was,
// so the scroll position, the focus and what is being typed stay.
class CardDetailView : public QWidget {
    Q_OBJECT
public:
    CardDetailView(state::Container* container, CardPageEnvironment environment, QWidget* parent = nullptr);
    ~CardDetailView() override;

    void setState(const Card& card, const std::optional<Board>& board);

    const Card& card() const { return card_; }
    const CardPageFacts& facts() const { return facts_; }
    QList<CardBlock> blocks() const { return blocks_; }
    // The widget of a shown block (built now if it was waiting); null when
    // the block is absent or empty.
    QWidget* blockWidget(CardBlock block) const;
    // Blocks still waiting to be built below the first frame.
    int pendingBlocks() const { return int(pending_.size()); }
    QWidget* content() const { return content_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QComboBox* columnBox() const { return columnBox_; }
    bool editor() const { return facts_.editor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the blocks of the new state; `unchanged` tells whether a built
    // block still shows the same.
    void placeBlocks(const std::function<bool(CardBlock)>& unchanged);
    QWidget* buildBlock(CardBlock block);
    // Builds the waiting blocks up to and including `block` (all with none).
    void buildPending(std::optional<CardBlock> upTo);
    void buildNextPending();
    void buildVisiblePending();
    void installBlock(CardBlock block, QWidget* widget);
    int visibleBottom() const;
    // Keeps what the user looks at in its place on the screen while blocks
    // above it grow or shrink (a new comment, a new subtask, a block built
    // again): the control last focused while it is in view, else, for a
    // moment after a new value while the layout settles, the block at the
    // top of the view.
    void holdPlace();
    void keepPlace();
    void followFocus();
    bool shownInView(const QWidget* w) const;
    void fitWidth();
    void moveTo(const QString& columnId);

    state::Container* container_;
    CardPageEnvironment environment_;
    Card card_;
    std::optional<Board> board_;
    CardPageFacts facts_;
    QList<CardBlock> blocks_;
    QMap<int, QPointer<QWidget>> widgets_;
    // Waiting blocks in page order, each with its empty placeholder.
    QList<CardBlock> pending_;
    QMap<int, QPointer<QWidget>> placeholders_;
    QTimer* pendingTimer_ = nullptr;
    // What the blocks were last built from (the card and board as JSON,
    // the role); empty before the first build.
    QString builtFrom_;    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QPointer<QComboBox> columnBox_;
    QPointer<QWidget> anchor_;
    QPointer<QWidget> lastFocus_;
    // Ended before the widget's own destructor (the focus moves while the
    // children go).
    QMetaObject::Connection focusWatch_;
    int anchorY_ = 0;
    QElapsedTimer anchorHeld_;
};

// The page's column width rule: the content's maximum width for a body width.
int cardContentMaxWidth(int bodyWidth);

} // namespace qm::cards
