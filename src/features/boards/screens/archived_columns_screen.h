#pragma once

#include <functional>

// "/boards/<id>/archived-columns": the board's archived columns, each with
// "Restaurar", which brings it back to the board after a confirmation.

#include "core/models/archived_column.h"
#include "framework/state/consumer_widget.h"

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace qm::ui {
class PageFrame;
}

namespace qm::boards {

class ArchivedColumnsScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit ArchivedColumnsScreen(QString boardId, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    // The names shown, in order.
    QStringList shownNames() const;
    // Asks, then restores (what a row's "Restaurar" does).
    QCoro::Task<void> restore(ArchivedColumn column);

protected:
    void rebuild() override;

private:
    void showColumns(const QList<ArchivedColumn>& columns);

    QString boardId_;
    std::function<void()> refetch_;
    ui::PageFrame* frame_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QList<ArchivedColumn> shown_;
};

} // namespace qm::boards
