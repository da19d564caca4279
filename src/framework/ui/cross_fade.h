#pragma once

#include <QPixmap>
#include <QWidget>

class QPropertyAnimation;

namespace qm::ui {

// A picture of what a widget showed, laid over it and faded out, so the
// widget's new content appears to cross-fade in. Take the picture before the
// change (snapshot) and start the fade after it; the overlay lets every input
// through and deletes itself when the fade ends.
class CrossFade : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    // Returns the running animation (owned by the overlay), or none when the
    // target is not visible or the duration is not positive.
    static QPropertyAnimation* start(QWidget* target, const QPixmap& before, int durationMs);
    static QPixmap snapshot(QWidget* target);

    qreal opacity() const { return opacity_; }
    void setOpacity(qreal value);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CrossFade(QWidget* target, QPixmap before);

    QPixmap before_;
    qreal opacity_ = 1.0;
};

} // namespace qm::ui
