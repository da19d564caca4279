#pragma once

// Pieces of the board's own pages (settings, rotation, archived columns,
// members, duplication): the page frame filling the page, a scrolling column
// of rows or of form fields as the frame's content, the frame's loading and
// failure states, and F5 to fetch again.

#include "framework/state/async_value.h"
#include "shared/widgets/page_frame.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QVBoxLayout;
class QWidget;

namespace qm::state {
class Container;
}

namespace qm::boards {

// A page frame titled `title` that fills `page`; `back` runs for its back arrow.
ui::PageFrame* fillWithFrame(QWidget* page, const QString& title, std::function<void()> back);
// Gives `frame` a scrolling column as its content; returns the column's
// layout (rows are added to it) and sets `list` to the column's widget.
QVBoxLayout* setScrollingRows(ui::PageFrame* frame, QWidget*& list);
// The same for a form: fields 12 px apart inside 16 px margins. The fields'
// parent is the layout's parentWidget().
QVBoxLayout* setScrollingForm(ui::PageFrame* frame);
// Takes every row out and deletes it.
void clearRows(QVBoxLayout* rows);
// F5 on `page` (or inside it) runs `refresh`: the pull to refresh of touch screens.
void onRefreshKey(QWidget* page, std::function<void()> refresh);
// Runs `refetch` on the container of `page`, while the page is there.
std::function<void()> refetchFrom(QWidget* page, std::function<void(state::Container&)> refetch);

// Shows `value`'s loading or failure on `frame` (the failure's text, or
// `errorText` when given, with `retry`); true when there is a value to show.
template <class T>
bool showLoadState(ui::PageFrame* frame, const state::AsyncValue<T>& value, std::function<void()> retry,
                   const std::optional<QString>& errorText = std::nullopt)
{
    if (value.hasValue())
        return true;
    if (value.hasError())
        frame->showError(errorText.value_or(value.errorMessage()), std::move(retry));
    else
        frame->showLoading();
    return false;
}

} // namespace qm::boards
