#pragma once

// The customer journey of a board: its sales funnel as specified, stage by
// stage, set against the limits configured on the board's columns.

#include "features/boards/screens/sales_screen.h"

#include <QFrame>

namespace qm::boards {

class RecorridoScreen : public SalesScreen {
    Q_OBJECT

public:
    RecorridoScreen(QString boardId, SalesNavigation navigation, QWidget* parent = nullptr);

protected:
    void rebuild() override;
    void invalidateWatched(state::Container& container) override;

private:
    QList<QWidget*> items(const RecorridoData& data);
};

// One stage: a numbered circle and a left border in its group's colour, its
// name with the limit badges, and its goal, entry, exit, requirements and rules.
class RecorridoStageCard : public QFrame {
    Q_OBJECT

public:
    // `openTiempos` runs when the configured-limit pill is clicked.
    RecorridoStageCard(const RecorridoStage& stage, std::function<void()> openTiempos, QWidget* parent = nullptr);

    // Grey for "salida", green for "cierre", the primary colour otherwise.
    static QColor groupColor(const QString& group);
    QColor color() const { return color_; }
    // "✓" for a stage without a number.
    static QString circleText(const RecorridoStage& stage);
    // The configured limit's text: its label, with " (sin gestión)" for that clock.
    static QString slaText(const RecorridoSla& sla);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace qm::boards
