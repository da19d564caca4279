#pragma once

#include <QLayout>
#include <QList>

namespace qm::ui {

// Lays its items out in rows, left to right, starting a new row when the
// next item would not fit; `gap` apart in both directions. An item wider than
// the whole row gets the row's width.
class WrapLayout : public QLayout {
public:
    WrapLayout(QWidget* parent, int gap);
    ~WrapLayout() override;

    // The last item takes what its row has left (a field after chips): at
    // least its minimum width, else it starts a row of its own.
    void setLastFillsRow(bool fills) { lastFills_ = fills; invalidate(); }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int gap_;
    bool lastFills_ = false;
};

} // namespace qm::ui
