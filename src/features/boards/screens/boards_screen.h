#pragma once

// The first page of the boards branch: the user's boards with a search field,
// a floating button that creates a board, and the way into each board.

#include "core/models/board.h"
#include "framework/state/consumer_widget.h"

#include <QPointer>

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QAction;
class QStackedWidget;

namespace qm {
class EmptyState;
class ErrorRetry;
class LoadingIndicator;
} // namespace qm

namespace qm::ui {
class PushButton;
}

namespace qm::boards {

class BoardListModel;
class BoardListView;
class CreateBoardSheet;

// The location of a board's page: "/boards/" and the id as one path segment.
QString boardLocation(const QString& boardId);

class BoardsScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    // Called with the board's id when the user opens a board; the router goes
    // to boardLocation(id) with it.
    using OpenBoard = std::function<void(const QString& boardId)>;
    explicit BoardsScreen(OpenBoard openBoard, QWidget* parent = nullptr);
    ~BoardsScreen() override;

    QString query() const { return query_; }
    QLineEdit* searchField() const { return search_; }
    BoardListView* listView() const { return list_; }
    BoardListModel* listModel() const { return model_; }
    // What the body shows now: one of the four states' widgets.
    QWidget* currentBody() const;
    ErrorRetry* errorView() const { return error_; }
    EmptyState* emptyView() const { return empty_; }
    LoadingIndicator* loadingView() const { return loading_; }
    QLabel* noMatchLabel() const { return noMatch_; }
    QWidget* addButton() const { return addButton_; }
    // The create sheet while it is open.
    CreateBoardSheet* createSheet() const;

    // Opens the create sheet (the floating button, the empty state's action, Ctrl+N).
    void openCreateSheet();
    // Fetches the list again (F5).
    void refresh();

protected:
    void rebuild() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setQuery(const QString& query);
    void showList();
    void open(const QString& boardId);
    void placeAddButton();

    OpenBoard openBoard_;
    QString query_;
    QList<Board> allBoards_;
    QStackedWidget* body_;
    LoadingIndicator* loading_;
    EmptyState* empty_;
    ErrorRetry* error_ = nullptr;
    QWidget* listPage_;
    QLineEdit* search_;
    QAction* clearAction_;
    QStackedWidget* listArea_;
    BoardListView* list_;
    BoardListModel* model_;
    QLabel* noMatch_;
    QWidget* addButton_;
    QPointer<CreateBoardSheet> sheet_;
};

} // namespace qm::boards
