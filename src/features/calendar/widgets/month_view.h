#pragma once

// The month view: a painted grid of six weeks from the Monday on or before
// the 1st, each day with up to four coloured dots for its demos and a frame
// round the chosen day, and below it the chosen day's demos.

#include "core/models/calendar_records.h"
#include "features/calendar/widgets/day_grouped_list.h"

#include <QDate>
#include <QList>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace qm::calendar {

class MonthGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int headerHeight = 20;
    static constexpr int cellHeight = 52;
    static constexpr int cellMargin = 1;
    static constexpr int maxDots = 4;

    // `dots`: the colours of each of the 42 days' first demos (at most four
    // are drawn).
    MonthGrid(QDate anchor, std::optional<QDate> selected, QList<QList<QColor>> dots, QWidget* parent = nullptr);

    QDate firstDay() const { return first_; }
    QDate dayAt(int cell) const { return first_.addDays(cell); }
    // The cell's rectangle (inside its margin), 0 to 41.
    QRect cellRect(int cell) const;
    // The dots drawn in a cell.
    QList<QColor> dotsAt(int cell) const;
    std::optional<QDate> selected() const { return selected_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A click on a cell, or Enter / Space on the keyboard's cell.
    void dayTapped(const QDate& day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int cellAt(const QPoint& pos) const;

    QDate anchor_;
    QDate first_;
    std::optional<QDate> selected_;
    QList<QList<QColor>> dots_;
    int focusCell_ = 0;
};

class MonthView : public QScrollArea {
    Q_OBJECT

public:
    MonthView(const CalendarPayload& payload, QDate anchor, std::optional<QDate> selected,
              std::function<void(const QDate&)> onDayTapped, DemoColorFn color,
              demos::DemoTile::Options tileOptions, QWidget* parent = nullptr);

    MonthGrid* grid() const { return grid_; }
    // "Toca un día para ver sus demos." with no chosen day; empty otherwise.
    QString hintText() const;
    // The chosen day's heading ("sáb 1 mar"); empty with no chosen day.
    QString headingText() const;
    // "Ninguna demo." for a chosen day without demos.
    bool showsNoDemos() const { return none_ != nullptr; }
    QList<demos::DemoTile*> dayTiles() const { return tiles_; }

private:
    MonthGrid* grid_;
    QLabel* hint_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* none_ = nullptr;
    QList<demos::DemoTile*> tiles_;
};

} // namespace qm::calendar
