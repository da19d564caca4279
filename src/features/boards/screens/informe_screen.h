#pragma once

// The sales report of a board for a period: one breakdown per value an
// outcome column asks for, and the open cards of each sales agent.

#include "features/boards/screens/sales_screen.h"

#include <QFrame>

class QButtonGroup;
class QPushButton;

namespace qm::boards {

class InformeScreen : public SalesScreen {
    Q_OBJECT

public:
    // `periodo`: "todo", "mes" or "mes_pasado"; anything else (or none) is "todo".
    InformeScreen(QString boardId, std::optional<QString> periodo, SalesNavigation navigation, QWidget* parent = nullptr);

    // The periods in order: key and segment text.
    static const QList<QPair<QString, QString>>& periods();

    const QString& periodo() const { return periodo_; }
    void setPeriodo(const QString& key);
    SalesQuery query() const;
    QPushButton* periodButton(const QString& key) const;

protected:
    void rebuild() override;
    void invalidateWatched(state::Container& container) override;

private:
    QList<QWidget*> items(const InformeData& data);

    QString periodo_;
    QButtonGroup* periodGroup_ = nullptr;
};

// The figures of one breakdown row.
struct BreakdownLine {
    QString label;
    double fill = 0;   // the bar's share, 0 to 1
    QString figure;    // "<count> · <percent>%"
};

// The lines of a breakdown: percentages of `total` (of the rows' sum when the
// total is below 1), rounded half away from zero; bars against the largest count.
QList<BreakdownLine> breakdownLines(const InformeBreakdown& breakdown);
// "<n> tarjeta" or "<n> tarjetas".
QString cardCountText(qint64 n);

// One breakdown card; its colour by its position (blue, green, purple, again).
class BreakdownCard : public QFrame {
    Q_OBJECT

public:
    BreakdownCard(const InformeBreakdown& breakdown, int position, QWidget* parent = nullptr);
    static QColor colorFor(int position);
    QColor color() const { return color_; }

private:
    QColor color_;
};

// A horizontal bar: a rounded track filled from the left to a share.
class SalesBar : public QWidget {
    Q_OBJECT

public:
    SalesBar(double fill, const QColor& color, QWidget* parent = nullptr);
    double fill() const { return fill_; }
    QSize sizeHint() const override { return {120, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fill_;
    QColor color_;
};

} // namespace qm::boards
