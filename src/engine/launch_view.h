#pragma once

// The launch screen (QmLaunchScreen): what the engine's view shows until the
// application has started in it. Painted by the engine alone, from the
// picture and colours the program gives, with the geometry of the
// application's first frame: the picture and the arc below it centred as one
// column, a surplus pixel of height going above them.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

namespace qm::engine {

struct LaunchScreen {
    QColor background;
    QString imagePath;
    int imageSize = 0;
    int gap = 0;
    int arcDiameter = 0;
    qreal arcStroke = 0;
    QColor arcColor;
};

class LaunchView : public QWidget {
public:
    // `shown` runs (on a later turn) once the view has been drawn while shown.
    LaunchView(LaunchScreen screen, std::function<void()> shown, QWidget* parent);

    // Where the picture and the arc go on a page of `size`.
    static QRect pictureRect(const LaunchScreen& screen, QSize size);
    static QRect arcRect(const LaunchScreen& screen, QSize size);

    // Reads the picture for the pixel ratio `ratio` ahead of the first paint.
    void prepare(qreal ratio) { (void)picture(ratio); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap& picture(qreal ratio);

    LaunchScreen screen_;
    std::function<void()> shown_;
    QPixmap picture_;
    bool read_ = false;
};

} // namespace qm::engine
