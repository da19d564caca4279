#pragma once

#include <QRectF>
#include <QWidget>

#include <vector>

namespace qm {

// The loading placeholders: grey blocks under a moving shine that show where
// content will appear. They never scroll and take no input.
class Shimmer : public QWidget {
    Q_OBJECT

public:
    struct Block {
        QRectF rect;
        qreal radius = 4;
        bool frame = false;  // a card around other blocks, drawn fainter
    };

    // Light themes: grey 0xE0E0E0 shining to 0xF5F5F5; dark: 0x616161 to 0x757575.
    static QColor baseColor(bool dark);
    static QColor highlightColor(bool dark);

    // The blocks for a given width, top to bottom.
    virtual std::vector<Block> blocks(qreal width) const = 0;
    QSize sizeHint() const override;

protected:
    explicit Shimmer(QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    qreal phase_ = 0;
};

class ShimmerList : public Shimmer {
    Q_OBJECT

public:
    explicit ShimmerList(int count, QWidget* parent = nullptr);
    int count() const { return count_; }
    std::vector<Block> blocks(qreal width) const override;

private:
    int count_;
};

// Always the list placeholder with 4 items.
class LoadingIndicator : public ShimmerList {
    Q_OBJECT

public:
    explicit LoadingIndicator(QWidget* parent = nullptr) : ShimmerList(4, parent) {}
};

class ShimmerCardDetail : public Shimmer {
    Q_OBJECT

public:
    explicit ShimmerCardDetail(QWidget* parent = nullptr) : Shimmer(parent) {}
    std::vector<Block> blocks(qreal width) const override;
};

class ShimmerBoardDetail : public Shimmer {
    Q_OBJECT

public:
    explicit ShimmerBoardDetail(QWidget* parent = nullptr) : Shimmer(parent) {}
    std::vector<Block> blocks(qreal width) const override;
};

} // namespace qm
