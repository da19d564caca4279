/*
 * Supplies the building blocks shared by the ads pages: the card surface and its titled wrapper,
 * the strip of KPI chips, and the daily charts in a small and a full form. The cards prepare their
 * data on construction and create child widgets from it, while Sparkline and MetricChartArea keep
 * a series and draw it on each paint. Their setData compares first and repaints only on a change.
 * Labels take font and colour from the theme when they are built, whereas the card surface and
 * dividers read it at each paint.
 */
#include "features/ads/widgets/ads_widgets.h"

#include "features/ads/screens/ads_charts_screen.h"
#include "features/ads/state/ads_format.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qm::ads {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// Changes a copy of the role's font, so the theme's own font keeps its weight.
QFont weighted(theme::TextRole role, int weight)
{
    QFont f = t().font(role);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// A label in the outline colour over a value (chips and chart rows).
QLabel* outlineLabel(const QString& text, theme::TextRole role, QWidget* parent)
{
    return ui::plainText(text, t().font(role), t().colors.onSurfaceVariant, parent);
}

} // namespace

// Derives a readable text colour from a status colour. Qt's factors are percentages of brightness:
// on a dark theme a brightness of 100 rises to 150, on a light one 185 falls to 100.
QColor chipInk(const QColor& status)
{
    return t().dark() ? status.lighter(150) : status.darker(185);
}

// ---- AdsCardFrame ----

AdsCardFrame::AdsCardFrame(QWidget* parent) : QWidget(parent) {}

void AdsCardFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t().colors.surfaceContainerHighest);
    // Filled without a pen, so the shape reaches the widget's edges. Subclasses such as KpiChip
    // inherit this surface and add only their contents.
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

AdsDivider::AdsDivider(int height, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(height);
}

void AdsDivider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The widget's height is the spacing and the line is always 1 thick: a divider 16 high draws
    // it at y = 8, with the rest left clear.
    p.fillRect(QRect(0, height() / 2, width(), 1), t().colors.outlineVariant);
}

// Wraps a box in the outer margins shared by the cards. The returned card has no parent, so the
// caller must place it in a layout or otherwise own it.
QWidget* adsTitledCard(const QString& title, QWidget* box, const QString& objectName)
{
    auto* card = new QWidget;
    card->setObjectName(objectName);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);
    // An empty title adds no label at all, so no blank line or spacing is left above the box.
    if (!title.isEmpty())
        column->addWidget(ui::plainText(title, t().font(theme::TextRole::titleSmall), t().colors.onSurface, card));
    // Adding the box to the layout makes the card its parent, which is why callers can create it
    // without one.
    column->addWidget(box);
    return card;
}

// ---- KPI chips ----

KpiChip::KpiChip(const QString& label, const QString& value, QWidget* parent) : AdsCardFrame(parent)
{
    setObjectName(QStringLiteral("kpiChip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    label_ = outlineLabel(label, theme::TextRole::bodySmall, this);
    value_ = ui::plainText(value, weighted(theme::TextRole::titleMedium, 600), t().colors.onSurface, this);
    column->addWidget(label_);
    column->addWidget(value_);
}

QString KpiChip::label() const
{
    // Read back from the label widget, so the text shown is the only copy kept.
    return label_->text();
}

QString KpiChip::value() const
{
    return value_->text();
}

KpiRow::KpiRow(const boost::json::object* insights, const std::optional<QString>& currency, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("kpiRow"));
    setFrameShape(QFrame::NoFrame);
    // The strip grows to the width of the viewport when there is room, and the stretch after the
    // chips takes the surplus. When the chips need more than that, the strip keeps its minimum
    // width and scrolls sideways.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    for (const KpiValue& k : kpiValues(insights, currency)) {
        auto* chip = new KpiChip(k.label, k.value, strip);
        chips_.append(chip);
        row->addWidget(chip);
    }
    row->addStretch(1);
    // Set once the strip has its layout and chips; the scroll area takes ownership of the strip.
    setWidget(strip);
    viewport()->setAutoFillBackground(false);
    // Needs the strip in place, because sizeHint() measures it through widget().
    setFixedHeight(sizeHint().height());
}

QSize KpiRow::sizeHint() const
{
    const QSize inner = widget() ? widget()->sizeHint() : QSize();
    // The scroll bar's height is reserved whether or not it shows, so its appearing does not cover
    // the chips: a strip 70 high with a bar of 14 gives 84.
    return {inner.width(), inner.height() + horizontalScrollBar()->sizeHint().height()};
}

QSize KpiRow::minimumSizeHint() const
{
    // A minimum width of 0 lets the page become narrower than the chips, which then scroll instead
    // of forcing the page wider.
    return {0, sizeHint().height()};
}

// ---- Sparkline ----

Sparkline::Sparkline(ChartValues values, QColor color, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), color_(color)
{
    setObjectName(QStringLiteral("sparkline"));
    setFixedHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Returns whether anything changed. Equal values and colour leave the widget alone, so repeating
// the same data costs no repaint.
bool Sparkline::setData(ChartValues values, QColor color)
{
    if (values == values_ && color == color_)
        return false;
    values_ = std::move(values);
    color_ = color;
    update();
    return true;
}

void Sparkline::paintEvent(QPaintEvent*)
{
    // No series and an empty one both draw nothing, while the widget keeps its height of 40.
    if (!values_ || values_->isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF line = sparklinePoints(*values_, QSizeF(size()));
    QPainterPath area;
    area.addPolygon(line);
    // Extends the open line from its last point to the bottom right and bottom left corners;
    // closing the path leads back to the first point and gives the fill its shape.
    area.lineTo(width(), height());
    area.lineTo(0, height());
    area.closeSubpath();
    p.fillPath(area, theme::withAlpha(color_, 0.15));
    // The line is drawn after the fill so that it lies on top of the tint at full strength.
    p.setPen(QPen(color_, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
}

// ---- DailyChartsCard ----

DailyChartsCard::DailyChartsCard(const QList<AdsInsightDaily>& series, AdsPlatform platform, QWidget* parent)
    : QWidget(parent), charts_(dailyCharts(series, platform))
{
    setObjectName(QStringLiteral("dailyChartsCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(12);
    // With no charts the card shows only this message and returns early, so sparklines_ stays
    // empty.
    if (charts_.isEmpty()) {
        auto* none = ui::centredText(QStringLiteral("No activity in the selected window"), t().font(theme::TextRole::bodyMedium),
                                     t().colors.onSurfaceVariant, this);
        none->setContentsMargins(0, 16, 0, 16);
        column->addWidget(none);
        return;
    }
    for (const DailyChart& chart : charts_) {
        auto* block = new QWidget(this);
        auto* inner = new QVBoxLayout(block);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(4);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(outlineLabel(chart.label, theme::TextRole::bodySmall, block));
        row->addStretch(1);
        row->addWidget(ui::plainText(chart.headline, weighted(theme::TextRole::bodyMedium, 600), t().colors.onSurface, block));
        inner->addLayout(row);
        auto* line = new Sparkline(chart.values, chart.color, block);
        // Appended in the order of charts_, so the same index gives a chart and its sparkline.
        sparklines_.append(line);
        inner->addWidget(line);
        column->addWidget(block);
    }
}

// ---- FullChartsButton ----

FullChartsButton::FullChartsButton(QString title, QList<AdsInsightDaily> series, AdsPlatform platform, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), series_(std::move(series)), platform_(platform)
{
    setObjectName(QStringLiteral("fullChartsButton"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    // Without a series there is nothing to open: the widget collapses to height 0 and no button is
    // made, so the page shows no gap.
    if (series_.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    row->addStretch(1);
    button_ = new QPushButton(ui::makeIcon(ui::Icon::showChart, t().colors.primary), QStringLiteral("Ver gráficas completas"), this);
    button_->setIconSize(QSize(18, 18));
    theme::styleButton(button_, theme::ButtonKind::text);
    button_->setCursor(Qt::PointingHandCursor);
    connect(button_, &QPushButton::clicked, this, &FullChartsButton::open);
    row->addWidget(button_);
}

void FullChartsButton::open()
{
    // The charts screen takes the platform as a yes or no for meta, not as the enum.
    AdsChartsScreen::openOver(this, title_, series_, platform_ == AdsPlatform::meta);
}

// ---- MetricChartCard ----

MetricChartCard::MetricChartCard(const MetricChart& chart, QWidget* parent) : AdsCardFrame(parent), chart_(chart)
{
    setObjectName(QStringLiteral("metricChartCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->addWidget(outlineLabel(chart_.label, theme::TextRole::titleSmall, this));
    row->addStretch(1);
    row->addWidget(ui::plainText(chart_.summary, weighted(theme::TextRole::titleMedium, 600), t().colors.onSurface, this));
    column->addLayout(row);
    // drawsChart() reads chart_, which the initialiser list has already filled by this point.
    if (drawsChart()) {
        auto* area = new MetricChartArea(this);
        area->setData(chart_.values, chart_.dates, chart_.color, chart_.format);
        column->addWidget(area);
    } else {
        auto* none = ui::centredText(QStringLiteral("Sin datos"), t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, this);
        none->setObjectName(QStringLiteral("noChartData"));
        // The same height as MetricChartArea, so cards with and without data line up.
        none->setFixedHeight(160);
        column->addWidget(none);
    }
}

bool MetricChartCard::drawsChart() const
{
    const auto& v = chart_.values;
    // One point makes no line and an all-zero series would be flat, so both count as no data: {5}
    // and {0, 0, 0} give false, {0, 3} gives true.
    return v && v->size() >= 2 && std::any_of(v->begin(), v->end(), [](double x) { return x != 0.0; });
}

// ---- MetricChartArea ----

MetricChartArea::MetricChartArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("metricChartArea"));
    setFixedHeight(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool MetricChartArea::setData(ChartValues values, ChartDates dates, QColor color, std::function<QString(double)> format)
{
    // Functions cannot be compared, so the format is taken over on every call and has no part in
    // the result; only values, dates and colour decide about the repaint.
    format_ = std::move(format);
    if (values == values_ && dates == dates_ && color == color_)
        return false;
    values_ = std::move(values);
    dates_ = std::move(dates);
    color_ = color;
    update();
    return true;
}

void MetricChartArea::paintEvent(QPaintEvent*)
{
    if (!values_ || values_->isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    // The bottom 18 are kept for the dates: at a height of 160 the plot is 142 high, with guide
    // lines at 0, 71 and 142.
    const double plot = height() - 18.0;
    const ValueRange range = valueRange(*values_);

    p.setPen(QPen(t().colors.outlineVariant, 0.5));
    for (double y : {0.0, plot / 2, plot})
        p.drawLine(QPointF(4, y), QPointF(w, y));

    const qsizetype n = values_->size();
    QPolygonF line;
    for (qsizetype i = 0; i < n; ++i) {
        // Spreads the points evenly from x = 4 to the right edge: five points in a width of 404
        // fall at 4, 104, 204, 304 and 404. A single point goes to the middle, which also avoids
        // dividing by n - 1 = 0.
        const double x = n > 1 ? 4 + double(i) * (w - 4) / double(n - 1) : 4 + (w - 4) / 2;
        // Widget y grows downwards, so the fraction is subtracted from the bottom: with a plot of
        // 142, a fraction of 0.25 lands at 106.5 and one of 1 at the top.
        line << QPointF(x, plot - rangeFraction((*values_)[i], range) * plot);
    }
    QPainterPath area;
    area.addPolygon(line);
    // Drops from the last point to the bottom line and returns below the first, so the fill is
    // exactly as wide as the line.
    area.lineTo(line.last().x(), plot);
    area.lineTo(line.first().x(), plot);
    area.closeSubpath();
    p.fillPath(area, theme::withAlpha(color_, 0.12));
    p.setPen(QPen(color_, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);

    // Labels of 10-point text in the outline colour.
    QFont f = font();
    f.setPointSizeF(10);
    p.setFont(f);
    p.setPen(t().colors.onSurfaceVariant);
    const QFontMetricsF fm(f);
    // Takes the top of the text as y; drawText at a point expects the baseline, hence the added
    // ascent.
    const auto label = [&](const QString& text, double x, double y) { p.drawText(QPointF(x, y + fm.ascent()), text); };
    label(format_ ? format_(range.hi) : QString(), 6, 0);
    // Placed one text height above the bottom line, so the low value stays inside the plot and
    // clear of the dates below it.
    label(format_ ? format_(range.lo) : QString(), 6, plot - fm.height());
    // Dates are optional independently of the values; without them the curve and range labels are
    // still drawn.
    if (dates_ && !dates_->isEmpty()) {
        label(fmtChartDate(dates_->first()), 4, plot + 4);
        const QString last = fmtChartDate(dates_->last());
        // Shifted left by its own width so that the last date ends at the right edge.
        label(last, w - fm.horizontalAdvance(last), plot + 4);
    }
}

} // namespace qm::ads
