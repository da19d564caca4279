#pragma once

// The calendar's filter sheet: whose demos, the host, the board (on the
// workspace's calendar only) and whether cancelled demos are included. The
// choices change only the sheet's own copy until "Aplicar"; "Limpiar"
// applies no filter at all; closing it otherwise applies nothing.

#include "core/models/basic_records.h"
#include "core/models/calendar_records.h"
#include "features/calendar/state/calendar_filters.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace qm::ui {
class BottomSheet;
class PushButton;
} // namespace qm::ui

namespace qm::calendar {

class CalendarFiltersSheet : public QWidget {
    Q_OBJECT

public:
    using Apply = std::function<void(const CalendarFilters& chosen)>;

    CalendarFiltersSheet(const CalendarFilters& current, const QList<User>& hosts, const QList<BoardRef>& boards,
                         bool showBoards, Apply onApply, QWidget* parent = nullptr);

    // Opens it over anchor's window.
    static CalendarFiltersSheet* open(QWidget* anchor, const CalendarFilters& current, const QList<User>& hosts,
                                      const QList<BoardRef>& boards, bool showBoards, Apply onApply);

    // The sheet's own choices.
    CalendarFilters chosen() const;

    QList<QPushButton*> whoChips() const { return chips_; }
    QComboBox* hostChoice() const { return host_; }
    QComboBox* boardChoice() const { return board_; }  // none on a board's calendar
    QCheckBox* cancelledSwitch() const { return cancelled_; }
    ui::PushButton* clearButton() const { return clear_; }
    ui::PushButton* applyButton() const { return apply_; }

private:
    void finish(const CalendarFilters& result);

    QList<QPushButton*> chips_;
    QButtonGroup* whoGroup_;
    QComboBox* host_;
    QComboBox* board_ = nullptr;
    QCheckBox* cancelled_;
    ui::PushButton* clear_;
    ui::PushButton* apply_;
    Apply onApply_;
    QPointer<ui::BottomSheet> frame_;
};

} // namespace qm::calendar
