#pragma once

// The demo calendar of the workspace ("/calendar") or of one board
// ("/boards/:id/calendar"): a week, month or four-week agenda of the demos
// the server has booked, stepped period by period, narrowed by the filter
// sheet and coloured by board or host.

#include "features/calendar/state/calendar_filters.h"
#include "features/calendar/state/calendar_provider.h"
#include "framework/state/consumer_widget.h"
#include "shared/widgets/push_button.h"

#include <QDate>
#include <QPointer>

#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qm::ui {
class PageFrame;
class ProgressCircle;
} // namespace qm::ui

namespace qm::calendar {

class DayGroupedList;
class MonthView;

// How the page navigates: push a location over itself, go back. Either left
// empty goes through the router of the page's container.
struct CalendarNavigation {
    std::function<void(const QString& location)> push;
    std::function<void()> back;
    // Opens a demo's link; none: the desktop's browser.
    std::function<bool(const QString& link)> openLink;
};

class CalendarScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    enum class Shown { nothing, loading, error, empty, week, month, agenda };

    explicit CalendarScreen(std::optional<QString> boardId = std::nullopt, CalendarNavigation navigation = {},
                            QWidget* parent = nullptr);

    // The page's state.
    const std::optional<QString>& boardId() const { return boardId_; }
    const QString& view() const { return view_; }
    QDate anchor() const { return date_; }
    std::optional<QDate> selectedDay() const { return selectedDay_; }
    const CalendarFilters& filters() const { return filters_; }
    bool hasFilters() const { return filters_.any(); }
    // The key of the answer the page shows now.
    CalendarQuery query() const;
    QString periodLabel() const;

    // What the user does.
    void setView(const QString& view);
    void step(int delta);
    void today();
    void selectDay(const QDate& day);
    void applyFilters(const CalendarFilters& filters);
    void openFilters();
    // Fetches the shown period again (F5, the refresh button, "Reintentar").
    void refresh();

    // What the page shows.
    Shown shown() const { return shown_; }
    bool refreshing() const { return busy_; }
    // Whether what is shown belongs to the current key (no change waits for its build).
    bool showsCurrentQuery() const { return !dirty_ && shownQuery_ && *shownQuery_ == query(); }
    QString emptyText() const;
    QString errorText() const;
    DayGroupedList* dayList() const;
    MonthView* monthView() const;
    ui::PageFrame* frame() const { return frame_; }
    QToolButton* todayButton() const { return today_; }
    QToolButton* filterButton() const { return filter_; }
    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* viewButton(const QString& view) const;
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QLabel* periodLabelView() const { return period_; }
    ui::PushButton* retryButton() const { return retry_; }

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followTheme();
    // A change of the page's own state: a new key, and the body drawn anew.
    void changed();
    void applyTheme();
    void showLoading();
    void showError(const QString& message);
    void showPayload(const CalendarPayload& payload);
    void setBody(QWidget* body, Shown shown);
    void push(const QString& location);

    std::optional<QString> boardId_;
    CalendarNavigation navigation_;
    QString view_;
    CalendarFilters filters_;
    QDate date_;
    std::optional<QDate> selectedDay_;
    // The payload shown, for the filter sheet's hosts and boards.
    std::optional<CalendarPayload> payload_;

    Shown shown_ = Shown::nothing;
    std::optional<CalendarQuery> shownQuery_;
    bool dirty_ = true;
    bool retrying_ = false;
    bool busy_ = false;
    bool themedDark_ = false;  // the brightness the header was coloured for
    bool themePending_ = false;

    ui::PageFrame* frame_;
    QToolButton* today_;
    QToolButton* filter_;
    QToolButton* refresh_;
    ui::ProgressCircle* spinner_;
    QButtonGroup* views_;
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* period_;
    QStackedWidget* stack_;
    QPointer<QWidget> body_;
    QPointer<QLabel> message_;
    QPointer<ui::PushButton> retry_;
};

} // namespace qm::calendar
