/*
 * Shows a daily series as a column of chart cards on a widget that covers its host. openOver finds
 * the host, creates the screen as its child, fits it and installs it as the host's event filter,
 * so that it follows later resizes. The frame's back callback and Escape both end in close(),
 * which returns the focus and deletes the screen.
 */
#include "features/ads/screens/ads_charts_screen.h"

#include "features/ads/widgets/ads_widgets.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/page_frame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm::ads {

AdsChartsScreen::AdsChartsScreen(const QString& title, const QList<AdsInsightDaily>& series, bool meta, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("adsChartsScreen"));
    // A child widget does not paint its own background by default, and the page underneath would
    // show through.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(title, [this] { close(); }, this);
    layout->addWidget(frame_);

    const QList<MetricChart> charts = metricCharts(series, meta);
    // metricCharts may leave nothing to draw; the screen then shows the empty view and cards_
    // stays empty.
    if (charts.isEmpty()) {
        frame_->setEmptyView(new EmptyState(ui::Icon::showChart, QStringLiteral("Sin datos para graficar")));
        frame_->showEmpty();
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("adsChartsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(12);
    for (const MetricChart& chart : charts) {
        auto* card = new MetricChartCard(chart, list);
        cards_.append(card);
        column->addWidget(card);
    }
    // Takes the spare height, so a few cards stay at the top instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(list);
    frame_->setContent(scroll);
    frame_->showContent();
}

AdsChartsScreen* AdsChartsScreen::openOver(QWidget* from, const QString& title, const QList<AdsInsightDaily>& series,
                                           bool meta)
{
    if (!from)
        return nullptr;
    QWidget* host = from->window();
    // The search starts at `from` itself and stops at the nearest widget carrying the "adsPage"
    // property, which AdsPage sets in its constructor.
    for (QWidget* w = from; w; w = w->parentWidget())
        if (w->property("adsPage").toBool()) {
            host = w;
            break;
        }
    auto* screen = new AdsChartsScreen(title, series, meta, host);
    screen->setGeometry(host->rect());
    host->installEventFilter(screen);
    screen->show();
    screen->raise();
    screen->setFocus();
    return screen;
}

void AdsChartsScreen::close()
{
    if (QWidget* host = parentWidget())
        host->setFocus();
    hide();
    // Deletion waits for the event loop because close() can run inside this screen's key handler
    // or its frame's callback.
    deleteLater();
}

void AdsChartsScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AdsChartsScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Only the host's resize is acted on; the event then goes on, so the host still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace qm::ads
