#pragma once

// The card's subtasks: child cards on the same board, each in one of the
// board's columns. Editors add a subtask, move one to another column and
// delete one; a click on a row opens the subtask's own card page.

#include "core/models/board.h"
#include "core/models/card.h"
#include "features/cards/screens/card_header_editors.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace qm::ui {
class PushButton;
}

namespace qm::cards {

class StagedRows;

// The estimation a typed text gives a new subtask: the trimmed text read as
// a decimal with a point; none for anything else (the empty text, "1,5").
std::optional<double> subtaskEstimation(const QString& text);
// "3.0h": worked hours with exactly one decimal.
QString workedHoursText(double hours);

// "Add Subtask": title, column and estimation, and "Create Subtask".
class CreateSubtaskDialog : public ui::AppDialog {
    Q_OBJECT
public:
    CreateSubtaskDialog(CardEditorScope scope, QList<BoardColumn> columns, QWidget* parent = nullptr);
    QLineEdit* titleField() const { return title_; }
    QComboBox* columnBox() const { return column_; }
    QLineEdit* estimationField() const { return estimation_; }
    ui::PushButton* createButton() const { return create_; }
    QLabel* errorLabel() const { return error_; }
    bool creating() const { return creating_; }

    void accept() override;

private:
    QCoro::Task<void> create();

    CardEditorScope scope_;
    QLineEdit* title_;
    QComboBox* column_;
    QLineEdit* estimation_;
    QLabel* error_;
    ui::PushButton* create_;
    bool creating_ = false;
};

class SubtaskRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> open;
        std::function<void()> remove;                          // none: not offered
        std::function<void(QWidget* anchor)> pickColumn;       // none: the column as text
    };
    SubtaskRow(const ChildCard& subtask, Actions actions, QWidget* parent = nullptr);
    const ChildCard& subtask() const { return subtask_; }
    QToolButton* columnButton() const { return columnButton_; }
    QToolButton* deleteButton() const { return deleteButton_; }
    // The texts of the second line, in order.
    QStringList detailTexts() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ChildCard subtask_;
    Actions actions_;
    QToolButton* columnButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    QWidget* details_ = nullptr;
};

class SubtasksSection : public QWidget {
    Q_OBJECT
public:
    // `columns`: the board's columns by position (empty while the board is
    // not known); `push` opens a location over the card page.
    SubtasksSection(CardEditorScope scope, const Card& card, QList<BoardColumn> columns, bool editor,
                    std::function<void(const QString&)> push, QWidget* parent = nullptr);
    // Every row (those still waiting are built now).
    QList<SubtaskRow*> rows() const;
    ui::PushButton* addButton() const { return add_; }
    QString headerText() const;
    // Opens the column menu of a row (what its chip does).
    QMenu* columnMenu(const ChildCard& subtask, QWidget* anchor);

private:
    QCoro::Task<void> remove(ChildCard subtask, QPointer<SubtaskRow> row);
    SubtaskRow* findRow(const QString& id) const;

    CardEditorScope scope_;
    Card card_;
    QList<BoardColumn> columns_;
    QList<SubtaskRow*> rows_;
    StagedRows* staged_ = nullptr;
    ui::PushButton* add_ = nullptr;
    QLabel* title_ = nullptr;
};

} // namespace qm::cards
