#pragma once

// The strip across the top of the board page while a card is dragged: a card
// dropped on it goes to the top of the board's first shown closing column,
// which is what archiving means on the board page.

#include "features/boards/widgets/card_drag.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace qm::boards {

class ArchiveDropZone : public QWidget {
    Q_OBJECT

public:
    ArchiveDropZone(QColor background, QColor foreground, std::function<void(const CardDragData&)> onDrop,
                    QWidget* parent = nullptr);

    void setColors(QColor background, QColor foreground);
    bool isHovering() const { return hovering_; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHovering(bool hovering);

    QColor background_;
    QColor foreground_;
    std::function<void(const CardDragData&)> onDrop_;
    bool hovering_ = false;
};

} // namespace qm::boards
