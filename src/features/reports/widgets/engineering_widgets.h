#pragma once

// The pieces of the engineering pages: panels, metric tiles, the team's
// blocks, a person's card of figures, the weekly throughput chart, a card's
// tile and the activity rows. Colours are taken from the theme when painted
// or built, so a page that builds its items again follows a theme change.

#include "core/models/engineering_records.h"
#include "shared/widgets/tap_frame.h"

#include <QFrame>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace qm::reports {

// A card: a rounded frame painted on the theme's low surface, with a
// vertical layout; `outline` (when valid) draws its border in that colour.
class EngPanel : public QFrame {
    Q_OBJECT

public:
    explicit EngPanel(QWidget* parent = nullptr, int spacing = 8);
    QVBoxLayout* column() const { return column_; }
    void setOutline(const QColor& color) { outline_ = color; }
    QColor outline() const { return outline_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
    QColor outline_;
};

// A figure: the value in a medium bold style (in the error colour when
// highlighted), an optional caption and the label, both small and dim.
class EngMetric : public QWidget {
    Q_OBJECT

public:
    EngMetric(const QString& label, const QString& value, bool highlight = false,
              const std::optional<QString>& caption = std::nullopt, QWidget* parent = nullptr);
    QString labelText() const;
    QString valueText() const;
    QString captionText() const;  // "" without one
    QColor valueColor() const;

private:
    QLabel* value_;
    QLabel* caption_ = nullptr;
    QLabel* label_;
};

// The team's figures, in order, each only when its data is there.
struct TeamBlock {
    QString label;
    QString value;
    QString caption;
};
QList<TeamBlock> teamBlocks(const EngineeringReport& report);

// The blocks side by side (wrapping on a narrow page); nothing without blocks.
class TeamBlocksView : public QWidget {
    Q_OBJECT

public:
    explicit TeamBlocksView(const EngineeringReport& report, QWidget* parent = nullptr);
    const QList<TeamBlock>& blocks() const { return blocks_; }

private:
    QList<TeamBlock> blocks_;
};

// One figure of a person's card.
struct StatMetric {
    QString label;
    QString value;
    bool highlight = false;  // drawn in the error colour
};
QList<StatMetric> statMetrics(const EngineeringStat& stat);

// One person's figures, painted (a long team is one widget per person): the
// avatar, the name (or the e-mail) and, when both are set, the e-mail under
// it, then the seven figures flowing in rows. A tap opens the person.
class StatCard : public ui::TapFrame {
    Q_OBJECT

public:
    StatCard(const EngineeringStat& stat, std::function<void()> onTap, QWidget* parent = nullptr);
    const EngineeringStat& stat() const { return stat_; }
    QString titleText() const;
    QString subtitleText() const;  // "" when not shown
    const QList<StatMetric>& metrics() const { return metrics_; }
    // The colour a figure's value is painted in.
    QColor valueColor(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The top-left corner of each figure's cell at a width.
    QList<QPoint> cells(int width) const;

    EngineeringStat stat_;
    QList<StatMetric> metrics_;
    int cell_;  // the width of one figure's cell
};

// The weekly throughput bars. Given w × h: a baseline 1 wide at y = h − 1;
// each of n points owns a slot w / n wide, its bar 0.6 of it, centred; a
// count above 0 rises count / largest × (h − 6) from the baseline, corners
// rounded by 2. Nothing at all without points or with largest 0.
class ThroughputChart : public QWidget {
    Q_OBJECT

public:
    ThroughputChart(QList<qint64> counts, qint64 largest, QWidget* parent = nullptr);

    // The bar of each point (an empty rectangle for a count of 0 or less).
    static QList<QRectF> bars(const QList<qint64>& counts, qint64 largest, qreal w, qreal h);
    QList<qint64> counts() const { return counts_; }

    QSize sizeHint() const override { return {320, 110}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<qint64> counts_;
    qint64 largest_;
};

// "Throughput semanal", its totals, the chart and the first and last week.
class ThroughputCard : public EngPanel {
    Q_OBJECT

public:
    explicit ThroughputCard(const QList<ThroughputPoint>& points, QWidget* parent = nullptr);
    // "<total> completados · máx <largest>".
    static QString totalsText(const QList<ThroughputPoint>& points);
    // A week's start in local time as "d MMM"; "" for none.
    static QString weekText(const std::optional<QDateTime>& weekStart);
    ThroughputChart* chart() const { return chart_; }
    QString firstWeekText() const;
    QString lastWeekText() const;

private:
    ThroughputChart* chart_;
    QLabel* first_;
    QLabel* last_;
};

// A card of a bucket or of the delayed list, painted: the parent's title
// (small, dim, one line), the title (wrapping), a wrapping line of the hours,
// the overage of a delayed card (bold, error colour) and the completion
// date, then the assignees on one line. A delayed card has an error border.
class EngCardTile : public QWidget {
    Q_OBJECT

public:
    EngCardTile(const EngineeringCard& card, bool delayed, QWidget* parent = nullptr);
    // "<est>h est" or "— est", " · ", "<actual>h real".
    static QString hoursText(const EngineeringCard& card);
    // "Completado <d MMM>" of the date as parsed; "" without one.
    static QString completedText(const EngineeringCard& card);
    QString overageText() const;  // "+1.5h", "" when not shown
    bool delayed() const { return delayed_; }
    QColor outline() const;       // invalid without a border of its own
    // Every text the tile shows, top to bottom.
    QStringList texts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Piece {
        QString text;
        bool strong = false;
    };
    // Lays the tile out at a width; with a painter it also draws it.
    int layout(int width, QPainter* painter) const;

    bool delayed_;
    QString parent_;
    QString title_;
    QList<Piece> pieces_;
    QString assignees_;
    QString overage_;
    // The last two widths asked for and their heights.
    mutable int measuredWidth_[2] = {-1, -1};
    mutable int measuredHeight_[2] = {0, 0};
};

// A titled list of cards: nothing when empty.
QWidget* bucketSection(const QString& title, const QList<EngineeringCard>& cards, QWidget* parent = nullptr);
// The delayed cards under a warning header, in the error colour.
QWidget* delayedSection(const QList<EngineeringCard>& cards, QWidget* parent = nullptr);

// The activity card's content: the header with the total hours, the first 20
// rows and, beyond them, "… y N más". None when there are no rows.
class ActivityPanel : public EngPanel {
    Q_OBJECT

public:
    explicit ActivityPanel(const UserActivity& activity, QWidget* parent = nullptr);
    int shownRows() const { return shown_; }
    QString moreText() const;

private:
    int shown_ = 0;
    QLabel* more_ = nullptr;
};

} // namespace qm::reports
