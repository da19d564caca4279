#pragma once

// The week and agenda views: a list of days, each under a shaded heading
// ("lun 3 feb") with its demos as DemoTiles, or "—" for a day without demos.
// The headings and dashes are painted; a demo's tile is made only when its
// row first comes into view, so a long period opens as fast as a short one.

#include "core/models/demo.h"
#include "features/demos/widgets/demo_tile.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace qm::calendar {

using DemoColorFn = std::function<QColor(const Demo&)>;

class DayGroupedList : public QAbstractScrollArea {
    Q_OBJECT

public:
    // `days` given: exactly those days in that order (the week); none: the
    // days that have demos, in date order (the agenda). `tileOptions` is the
    // base of every tile (navigation, link opening); the list sets the accent,
    // shows the card and offers no cancel action.
    DayGroupedList(QList<Demo> demos, DemoColorFn color, std::optional<QList<QDate>> days,
                   demos::DemoTile::Options tileOptions, QWidget* parent = nullptr);

    // What the list holds, top to bottom: one heading per day, and under it
    // the day's demos by id ("—" for a day without any).
    QStringList headings() const;
    QList<QStringList> dayContents() const;
    // The tiles made so far.
    QList<demos::DemoTile*> builtTiles() const;
    // The full height of the content at the current width.
    int contentHeight() const { return total_; }

    QSize sizeHint() const override { return {480, 400}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Kind { heading, demo, dash };
    struct Row {
        Kind kind = Kind::demo;
        QString text;             // the heading's text
        qsizetype demo = -1;      // index into demos_
        int y = 0;
        int height = 0;
        int measuredWidth = -1;   // the width the height was measured at; -1: estimated
        QPointer<demos::DemoTile> tile;
    };

    static Row makeRow(Kind kind, QString text);
    void layoutRows();
    // Makes and measures the tiles of the rows in view, then places them.
    void fillViewport();
    int estimate(const Demo& demo) const;

    QList<Demo> demos_;
    DemoColorFn color_;
    demos::DemoTile::Options tileOptions_;
    std::vector<Row> rows_;
    int total_ = 0;
    bool filling_ = false;
    int overscan_ = 0;          // rows made beyond the view: none for the first frame
    bool marginPending_ = false;
};

} // namespace qm::calendar
