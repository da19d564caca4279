#include "app/next_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace qm {
namespace {

// Waits on the window for the repaint pass that draws the next frame; the
// callback is queued behind it, so it runs once the pass has ended.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, std::function<void()> callback)
        : QObject(window), window_(window), callback_(std::move(callback))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::UpdateRequest && !fired_) {
            fired_ = true;
            window_->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                auto callback = std::move(callback_);
                deleteLater();
                callback();
            });
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> callback_;
    bool fired_ = false;
};

} // namespace

void afterNextFrame(QWidget* widget, std::function<void()> callback)
{
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || !window->isVisible()) {
        QTimer::singleShot(0, widget ? static_cast<QObject*>(widget) : QCoreApplication::instance(),
                           std::move(callback));
        return;
    }
    new FrameWatch(window, std::move(callback));
    window->update();
}

} // namespace qm
