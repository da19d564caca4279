#pragma once

// "/boards/<id>/segments": the board's lead segments, read-only, one row each
// in the server's order: enabled or not, cards, rules and priority.

#include "core/models/lead_segment.h"
#include "framework/state/consumer_widget.h"

#include <functional>

class QVBoxLayout;

namespace qm::ui {
class PageFrame;
}

namespace qm::boards {

class LeadSegmentsScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit LeadSegmentsScreen(QString boardId, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    // Each shown row as "name | subtitle", in order.
    QStringList shownRows() const;

protected:
    void rebuild() override;

private:
    void showSegments(const QList<LeadSegmentInfo>& segments);

    QString boardId_;
    std::function<void()> refetch_;
    ui::PageFrame* frame_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QList<LeadSegmentInfo> shown_;
    QStringList shownKey_;  // what the built rows show
};

} // namespace qm::boards
