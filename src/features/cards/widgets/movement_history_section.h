#pragma once

// The card's movement history: a table of hours per column and a timeline of
// the card's stays in the board's columns, the current one marked. Read-only.
// The timeline is painted in one widget (a card may have hundreds of stays).

#include "core/models/card_parts.h"

#include <QList>
#include <QWidget>

namespace qm::cards {

// Working hours as minutes under an hour, 7-hour days from 7 hours, else
// hours with one decimal: 0.5 gives "30m", 6.5 "6.5h", 10.5 "1.5d".
QString formatWorking(double hours);
// The same with 24-hour days: 36 gives "1.5d", 12 "12.0h".
QString formatCalendar(double hours);

// The texts of one timeline row, as painted.
struct StayTexts {
    QString column;              // the column's name, or "Unknown"
    QString badge;               // "Paused", "Current" or empty
    QString movedBy;             // empty when none
    QString when;                // "Since …", "… → …", the entry alone, or empty
    QStringList metrics;         // working and calendar durations shown
    bool current = false;
    bool paused = false;
};
StayTexts stayTexts(const QList<MovementHistory>& stays, int index);

class MovementTimeline : public QWidget {
    Q_OBJECT
public:
    explicit MovementTimeline(QList<MovementHistory> stays, QWidget* parent = nullptr);
    int rowCount() const { return int(stays_.size()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rowHeight(int index) const;

    QList<MovementHistory> stays_;
    QList<StayTexts> texts_;
};

// The section: nothing when there are neither stays nor a summary.
class MovementHistorySection : public QWidget {
    Q_OBJECT
public:
    MovementHistorySection(const QList<MovementHistory>& stays, const QList<MovementHistorySummary>& summary,
                           QWidget* parent = nullptr);
    QWidget* summaryTable() const { return table_; }
    MovementTimeline* timeline() const { return timeline_; }

private:
    QWidget* table_ = nullptr;
    MovementTimeline* timeline_ = nullptr;
};

} // namespace qm::cards
