#pragma once

// The ads pages' shared cards: KPI chips and their row, the sparkline, the
// card of four daily sparklines, the button that opens the full charts, and
// the metric chart card of the full charts page with its painter.

#include "core/models/ads_records.h"
#include "features/ads/state/ads_charts_data.h"
#include "features/ads/state/ads_platform.h"

#include <QColor>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace qm::ads {

// The ink of a status chip's label: the status colour darkened on a light
// theme, lightened on a dark one, so it reads on the chip's tint.
QColor chipInk(const QColor& status);

// A rounded box (radius 8) in the highest surface-container colour.
class AdsCardFrame : public QWidget {
    Q_OBJECT
public:
    explicit AdsCardFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A line across, in the middle of a space `height` high.
class AdsDivider : public QWidget {
    Q_OBJECT
public:
    explicit AdsDivider(int height, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A card of a detail page: `title` (small title style, left out when empty)
// over `box` with a gap of 8, inset 16 at the sides and 8 above and below.
QWidget* adsTitledCard(const QString& title, QWidget* box, const QString& objectName);

// A label over a value.
class KpiChip : public AdsCardFrame {
    Q_OBJECT
public:
    KpiChip(const QString& label, const QString& value, QWidget* parent = nullptr);
    QString label() const;
    QString value() const;

private:
    QLabel* label_;
    QLabel* value_;
};

// The six KPI chips of an insights map in a row that scrolls sideways.
class KpiRow : public QScrollArea {
    Q_OBJECT
public:
    KpiRow(const boost::json::object* insights, const std::optional<QString>& currency, QWidget* parent = nullptr);
    QList<KpiChip*> chips() const { return chips_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QList<KpiChip*> chips_;
};

// A small line chart, full width and 40 high, with the area under the line
// filled at 15 % opacity.
class Sparkline : public QWidget {
    Q_OBJECT
public:
    Sparkline(ChartValues values, QColor color, QWidget* parent = nullptr);
    // Schedules a repaint only for another list object or another colour;
    // true when it did.
    bool setData(ChartValues values, QColor color);
    const ChartValues& values() const { return values_; }
    QSize sizeHint() const override { return {120, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartValues values_;
    QColor color_;
};

// The four daily sparklines of a page (spend or cost, impressions, clicks,
// CTR), or "No activity in the selected window".
class DailyChartsCard : public QWidget {
    Q_OBJECT
public:
    DailyChartsCard(const QList<AdsInsightDaily>& series, AdsPlatform platform, QWidget* parent = nullptr);
    const QList<DailyChart>& charts() const { return charts_; }
    QList<Sparkline*> sparklines() const { return sparklines_; }

private:
    QList<DailyChart> charts_;
    QList<Sparkline*> sparklines_;
};

// "Ver gráficas completas", right-aligned; nothing for an empty series.
// Pressing it opens the full charts page over the page it sits in.
class FullChartsButton : public QWidget {
    Q_OBJECT
public:
    FullChartsButton(QString title, QList<AdsInsightDaily> series, AdsPlatform platform, QWidget* parent = nullptr);
    QPushButton* button() const { return button_; }
    // Opens the charts page over the ads page (or the window) holding this button.
    void open();

private:
    QString title_;
    QList<AdsInsightDaily> series_;
    AdsPlatform platform_;
    QPushButton* button_ = nullptr;
};

// One metric of the full charts page: its label and summary over a chart
// 160 high, or "Sin datos" with fewer than two values or only zeros.
class MetricChartCard : public AdsCardFrame {
    Q_OBJECT
public:
    explicit MetricChartCard(const MetricChart& chart, QWidget* parent = nullptr);
    const MetricChart& chart() const { return chart_; }
    bool drawsChart() const;

private:
    MetricChart chart_;
};

// The chart area of a MetricChartCard: three grid lines, the line with the
// area under it at 12 % opacity, the highest and lowest values and the first
// and last dates.
class MetricChartArea : public QWidget {
    Q_OBJECT
public:
    explicit MetricChartArea(QWidget* parent = nullptr);
    // Repaints only for other lists or another colour; true when it did.
    bool setData(ChartValues values, ChartDates dates, QColor color, std::function<QString(double)> format);
    QSize sizeHint() const override { return {240, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartValues values_;
    ChartDates dates_;
    QColor color_;
    std::function<QString(double)> format_;
};

} // namespace qm::ads
