#pragma once

// One person's part of a board's engineering report for a period and label
// choice: the header with the range, the totals, the weekly throughput, the
// activity per card, the delayed cards and the person's cards in six
// buckets. F5 renews the detail (not the activity).

#include "features/reports/state/engineering_provider.h"
#include "features/reports/widgets/engineering_widgets.h"
#include "features/reports/screens/report_page.h"
#include "framework/state/consumer_widget.h"

#include <QPointer>

#include <optional>

class QLabel;

namespace qm::reports {


// The six buckets in the order they are shown: key and title.
const QList<QPair<QString, QString>>& bucketTitles();

// The range under the person's name: the given dates win over the detail's own.
QString detailRangeText(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
                        const EngineeringUserDetail& detail);

// The activity card: reads the person's activity itself and shows nothing
// while it loads, when it fails and when it has no rows.
class ActivityCard : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit ActivityCard(EngineeringUserArgs args, QWidget* parent = nullptr);
    ActivityPanel* panel() const { return panel_; }

protected:
    void rebuild() override;

private:
    EngineeringUserArgs args_;
    QPointer<ActivityPanel> panel_;
};

class EngineeringUserDetailScreen : public ReportPage {
    Q_OBJECT

public:
    EngineeringUserDetailScreen(QString boardId, QString userId, std::optional<QDateTime> from,
                                std::optional<QDateTime> to, QStringList labelIds, QWidget* parent = nullptr);
    explicit EngineeringUserDetailScreen(const EngineeringUserArgs& args, QWidget* parent = nullptr);

    const EngineeringUserArgs& args() const { return args_; }
    QString titleText() const;
    QString rangeLabelText() const;

    // Shows a detail's list at once.
    void showDetail(const EngineeringUserDetail& detail);

protected:
    void rebuild() override;
    void invalidateWatched(state::Container& container) override;
    void restyle() override;

private:
    EngineeringUserArgs args_;
    std::optional<EngineeringUserDetail> detail_;
    QPointer<QLabel> range_;
};

} // namespace qm::reports
