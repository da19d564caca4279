#pragma once

// The full charts of a page's daily series: one card per metric that has a
// non-zero day, oldest day first. A page laid over the ads page it was opened
// from (not a route): back, or Escape, closes it. It keeps the series it was
// given and does not follow later reloads of the page.

#include "core/models/ads_records.h"
#include "features/ads/state/ads_charts_data.h"

#include <QWidget>

namespace qm::ui {
class PageFrame;
}

namespace qm::ads {

class MetricChartCard;

class AdsChartsScreen : public QWidget {
    Q_OBJECT
public:
    AdsChartsScreen(const QString& title, const QList<AdsInsightDaily>& series, bool meta, QWidget* parent = nullptr);

    // Opens the page over the ads page that holds `from` (the window when
    // there is none) and gives it the focus.
    static AdsChartsScreen* openOver(QWidget* from, const QString& title, const QList<AdsInsightDaily>& series, bool meta);

    ui::PageFrame* frame() const { return frame_; }
    QList<MetricChartCard*> cards() const { return cards_; }
    void close();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::PageFrame* frame_;
    QList<MetricChartCard*> cards_;
};

} // namespace qm::ads
