#pragma once

// The card filter sheet of the board page: the user edits a working copy of
// the application's card filter and applies it ("Apply") or clears it
// ("Clear All"); closing the sheet any other way keeps the filter as it was.

#include "core/models/board.h"
#include "features/boards/state/card_filter.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qm::state {
class Container;
}

namespace qm::boards {

class CardFilterSheet : public QWidget {
    Q_OBJECT

public:
    CardFilterSheet(Board board, CardFilter current, QWidget* parent = nullptr);

    const CardFilter& working() const { return filter_; }

    // Parts, for the keyboard and for tests; the optional ones are null when
    // the board does not offer them.
    QLineEdit* titleField() const { return title_; }
    QLineEdit* phoneField() const { return phone_; }
    QComboBox* monthBox() const { return month_; }
    QPushButton* createdButton() const { return created_; }
    QPushButton* managedButton() const { return managed_; }
    QComboBox* columnBox() const { return column_; }
    QComboBox* dueBox() const { return due_; }
    QComboBox* assigneeBox() const { return assignee_; }
    QComboBox* creatorBox() const { return creator_; }
    QComboBox* labelBox() const { return label_; }
    QComboBox* projectBox() const { return project_; }
    // "All", "On Hold", "Active".
    QList<QPushButton*> holdChips() const { return holdChips_; }
    QPushButton* fromButton() const { return from_; }
    QPushButton* toButton() const { return to_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* clearButton() const { return clear_; }

    // Sets "From" or "To" of the working copy (what the date picker does).
    void setDate(bool from, const QDate& date);
    // Opens the date picker for "From" or "To".
    void pickDate(bool from);

signals:
    // "Apply" (the working copy) or "Clear All" (the default filter).
    void chosen(const CardFilter& filter);

private:
    void showDates();

    Board board_;
    CardFilter filter_;
    QLineEdit* title_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QComboBox* month_ = nullptr;
    QPushButton* created_ = nullptr;
    QPushButton* managed_ = nullptr;
    QComboBox* column_ = nullptr;
    QComboBox* due_ = nullptr;
    QComboBox* assignee_ = nullptr;
    QComboBox* creator_ = nullptr;
    QComboBox* label_ = nullptr;
    QComboBox* project_ = nullptr;
    QList<QPushButton*> holdChips_;
    QPushButton* from_ = nullptr;
    QPushButton* to_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* clear_ = nullptr;
};

// Opens the sheet over `anchor`'s window for `board`; its choice goes into
// the container's card filter.
CardFilterSheet* showCardFilterSheet(QWidget* anchor, state::Container& container, const Board& board);

} // namespace qm::boards
