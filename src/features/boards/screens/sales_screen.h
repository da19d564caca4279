#pragma once

// What the four sales views of a board share: the page with its app bar
// (back, title, refresh, filter), the body that shows a provider's state
// (loading, the list, the notice for a board without a sales view, an error
// with retry), and the filters with their sheet and chips.

#include "features/boards/state/sales_filters.h"
#include "features/boards/state/sales_provider.h"
#include "framework/state/consumer_widget.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace qm::ui {
class ProgressCircle;
}

namespace qm::boards {

// How a sales page navigates: push a location over itself, go back.
struct SalesNavigation {
    std::function<void(const QString& location)> push;
    std::function<void()> back;
};

// The body of a sales view by the state of its provider.
class SalesBody : public QWidget {
    Q_OBJECT

public:
    enum class Shown { nothing, loading, items, disabled, error };

    explicit SalesBody(std::function<void()> refresh, QWidget* parent = nullptr);

    void showLoading();
    // The items, top to bottom, padded 12 at the sides, 8 above and 32 below;
    // the scroll position is kept across new items.
    void showItems(const QList<QWidget*>& items);
    void showDisabled();
    void showError(const QString& message);

    // Shows a state: a record (also while it is fetched again) as the
    // builder's items; SalesViewDisabled as the notice; any other failure
    // with its text; loading as the placeholder, except that a retry keeps the
    // notice or the error on screen until its answer arrives.
    template <typename T, typename Build>
    void show(const state::AsyncValue<T>& value, bool retrying, Build&& build)
    {
        if (const T* record = value.valueOrNull()) {
            showItems(build(*record));
        } else if (value.hasError()) {
            if (isSalesViewDisabled(value.error()))
                showDisabled();
            else
                showError(salesFailureText(value.error()));
        } else if (!(retrying && (shown_ == Shown::error || shown_ == Shown::disabled))) {
            showLoading();
        }
    }

    Shown shown() const { return shown_; }
    // The widget that holds the items (valid while they are shown).
    QWidget* itemsArea() const { return items_; }
    QScrollArea* scrollArea() const { return scroll_; }
    ErrorRetry* errorView() const { return error_; }
    EmptyState* disabledView() const { return disabled_; }

private:
    void place(QWidget* content, Shown shown);

    std::function<void()> refresh_;
    QStackedLayout* stack_;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> current_;
    QPointer<QWidget> items_;
    QPointer<ErrorRetry> error_;
    QPointer<EmptyState> disabled_;
    Shown shown_ = Shown::nothing;
};

// A sales page. Subclasses watch their provider in rebuild() and pass its
// state to present(); refresh() invalidates the watched member.
class SalesScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    const QString& boardId() const { return boardId_; }
    const SalesFilters& filters() const { return filters_; }
    const SalesFilterOptions& filterOptions() const { return options_; }
    // Replaces the filters; the page watches the member of its new query.
    void setFilters(const SalesFilters& filters);

    SalesBody* body() const { return body_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* refreshButton() const { return refresh_; }
    QToolButton* filterButton() const { return filter_; }  // none without filters
    // The count badge of the filter button ("" when hidden).
    QString filterBadgeText() const;
    bool refreshing() const;

    // Fetches the watched member again (F5, the refresh button, Retry).
    void refresh();
    // Opens the filter sheet; its result becomes the filters.
    void openFilters();

protected:
    SalesScreen(QString boardId, const QString& title, SalesNavigation navigation, bool filterable,
                bool offersCreator, QWidget* parent);

    // Invalidates the member that rebuild() watches.
    virtual void invalidateWatched(state::Container& container) = 0;

    // Shows the watched state: records update the filter options, the refresh
    // indicator follows the fetch, the body shows the state.
    template <typename T, typename Build>
    void present(const state::AsyncValue<T>& value, Build&& build)
    {
        if (const T* record = value.valueOrNull())
            options_ = record->filters;
        presentFetch(value.isLoading(), value.hasValue());
        body_->show(value, retrying_, std::forward<Build>(build));
        if (!value.isLoading())
            retrying_ = false;
    }
    // The same for an answer without filter options.
    template <typename T, typename Build>
    void presentPlain(const state::AsyncValue<T>& value, Build&& build)
    {
        presentFetch(value.isLoading(), value.hasValue());
        body_->show(value, retrying_, std::forward<Build>(build));
        if (!value.isLoading())
            retrying_ = false;
    }

    // The row of active filter chips, or none when no filter is set.
    QWidget* activeFilters();
    // Space under the app bar, above the body (the Informe period control).
    QVBoxLayout* header() const { return header_; }

    // Pushes a location over this page.
    void push(const QString& location);
    // Opens a card's page over this one; nothing for a card without an id.
    void openCard(const QString& cardId);

    void keyPressEvent(QKeyEvent* event) override;

private:
    void presentFetch(bool loading, bool hasValue);
    void updateBadge();

    QString boardId_;
    SalesNavigation navigation_;
    bool offersCreator_;
    SalesFilters filters_;
    SalesFilterOptions options_;
    bool retrying_ = false;
    bool busy_ = false;
    QToolButton* back_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QToolButton* filter_ = nullptr;
    QLabel* badge_ = nullptr;
    ui::ProgressCircle* spinner_ = nullptr;
    QVBoxLayout* header_ = nullptr;
    SalesBody* body_ = nullptr;
};

} // namespace qm::boards
