#pragma once

// Pieces of the board's list pages (archived columns, members): a scrolling
// column of row widgets as a page frame's content, and F5 to fetch again.

#include <functional>

class QVBoxLayout;
class QWidget;

namespace qm::ui {
class PageFrame;
}

namespace qm::boards {

// Gives `frame` a scrolling column as its content; returns the column's
// layout (rows are added to it) and sets `list` to the column's widget.
QVBoxLayout* setScrollingRows(ui::PageFrame* frame, QWidget*& list);
// Takes every row out and deletes it.
void clearRows(QVBoxLayout* rows);
// F5 on `page` (or inside it) runs `refresh`: the pull to refresh of touch screens.
void onRefreshKey(QWidget* page, std::function<void()> refresh);

} // namespace qm::boards
