#pragma once

// A date-range picker: one month calendar in which the first click picks the
// start and the second the end (a day before the start starts again from
// it), the chosen days marked, the range written above it. "Cancelar" keeps
// what was chosen before; "Guardar" answers the range.

#include "shared/widgets/app_dialog.h"

#include <QDate>
#include <QDateTime>
#include <QPair>

#include <qcoro/qcorotask.h>

#include <optional>

class QCalendarWidget;
class QLabel;

namespace qm::reports {

class DateRangeDialog : public ui::AppDialog {
    Q_OBJECT

public:
    // Days from `first` to `last` can be picked; `initial` is marked at first.
    DateRangeDialog(QWidget* parent, QDate first, QDate last, QPair<QDate, QDate> initial);

    QCalendarWidget* calendar() const { return calendar_; }
    ui::PushButton* saveButton() const { return save_; }
    ui::PushButton* cancelButton() const { return cancel_; }
    QString rangeText() const;
    // A click on a day, as the calendar gives it.
    void pick(QDate day);
    // The range marked now (the end none after a first click).
    QDate start() const { return start_; }
    std::optional<QDate> end() const { return end_; }

private:
    void mark();

    QCalendarWidget* calendar_;
    QLabel* range_;
    ui::PushButton* cancel_;
    ui::PushButton* save_;
    QDate start_;
    std::optional<QDate> end_;
    QList<QDate> marked_;
};

// Opens the dialog over `parent` and waits: the chosen range, start and end
// at local midnight, or none when it was cancelled or closed.
QCoro::Task<std::optional<QPair<QDateTime, QDateTime>>> pickDateRange(QWidget* parent, QDateTime first, QDateTime last,
                                                                      QPair<QDateTime, QDateTime> initial);

} // namespace qm::reports
