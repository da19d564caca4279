#pragma once

// The engineering report of one board: the active date range under the app
// bar, the team's blocks and one card of figures per person. The user picks
// a range (the app bar's calendar or the range bar), filters by the report's
// labels, refreshes with F5, and opens a person's detail from their card.
// Every choice of range and labels is its own cached report.

#include "features/reports/state/engineering_provider.h"
#include "features/reports/screens/report_page.h"

#include <QPair>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace qm::ui {
class IconView;
class TapFrame;
} // namespace qm::ui

namespace qm::reports {

class StatCard;

using DateRange = QPair<QDateTime, QDateTime>;

// How a range is picked: the picker's bounds and start range in, the chosen
// range out (none when cancelled). The date-range dialog unless a test
// stands in.
using RangePicker = std::function<QCoro::Task<std::optional<DateRange>>(QWidget* parent, QDateTime first, QDateTime last,
                                                                        DateRange initial)>;
void setRangePicker(RangePicker picker);

class EngineeringReportScreen : public ReportPage {
    Q_OBJECT

public:
    explicit EngineeringReportScreen(QString boardId, QWidget* parent = nullptr);

    // Opens a person's detail. By default it pushes the detail onto the
    // router's stack over this page, at this page's own location (the
    // location does not change).
    using OpenDetail = std::function<void(const EngineeringUserArgs& args)>;
    void setOpenDetail(OpenDetail open) { openDetail_ = std::move(open); }

    EngineeringReportArgs args() const;
    const std::optional<DateRange>& range() const { return range_; }
    const QStringList& labelIds() const { return labelIds_; }
    void setRange(const std::optional<DateRange>& range);
    void setLabelIds(const QStringList& ids);

    QString rangeHeaderText() const;
    QToolButton* labelButton() const { return labels_; }  // hidden while the report has no labels
    QToolButton* rangeButton() const { return rangeButton_; }
    ui::TapFrame* rangeBar() const { return rangeBar_; }
    QString badgeText() const;  // "" when the badge is hidden
    QList<StatCard*> statCards() const;

    // Shows a report's list (or the empty state) at once.
    void showReport(const EngineeringReport& report);
    // The range picker with today's bounds; a confirmed range becomes the choice.
    QCoro::Task<void> pickRange();
    // The label sheet for the loaded report's labels.
    void showLabelFilter();
    // Opens a person; nothing for a person without an id.
    void openDetail(const EngineeringStat& stat);

protected:
    void rebuild() override;
    void invalidateWatched(state::Container& container) override;
    void restyle() override;

private:
    void updateHeader();

    QString boardId_;
    std::optional<DateRange> range_;
    QStringList labelIds_;
    std::optional<EngineeringReport> report_;
    OpenDetail openDetail_;
    bool picking_ = false;
    QToolButton* labels_;
    QLabel* badge_;
    QToolButton* rangeButton_;
    ui::TapFrame* rangeBar_;
    QLabel* rangeText_;
    ui::IconView* rangeIcon_;
};

} // namespace qm::reports
