#pragma once

// What the three broadcast pages share: the app bar with its back arrow, a
// ring while the page fetches again and a refresh button (F5), a scrolling
// body that is laid out anew for each value and keeps its scroll position,
// an optional floating button, and a fresh look when the app's colours change.

#include "framework/state/consumer_widget.h"
#include "shared/widgets/icons.h"

#include <QColor>
#include <QPointer>

#include <functional>

class QPushButton;
class QScrollArea;
class QToolButton;

namespace qm::ui {
class PageFrame;
class ProgressCircle;
} // namespace qm::ui

namespace qm::broadcast {

class BroadcastPage : public state::ConsumerWidget {
    Q_OBJECT
public:
    ui::PageFrame* frame() const { return frame_; }
    QWidget* body() const { return body_; }
    QToolButton* refreshButton() const { return refresh_; }

protected:
    BroadcastPage(const QString& objectName, const QString& title, QWidget* parent);

    // Fetches the page's value again (the refresh button and F5).
    virtual void refresh() = 0;
    // The refresh button and its ring follow the page's provider.
    void showFetching(bool firstFetch, bool refetching);
    // Shows a new body in place of the old one, at the same scroll position.
    void showBody(QWidget* body);
    // The floating button at the page's bottom right.
    QPushButton* addFloatingButton(const QString& text, ui::Icon icon);

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Gives the page the current theme's colours, once per theme.
    void recolour();

    QColor recolouredFor_;
    ui::PageFrame* frame_;
    ui::ProgressCircle* spinner_;
    QToolButton* refresh_;
    QScrollArea* scroll_;
    QPointer<QWidget> body_;
    QPointer<QPushButton> floating_;
};

// Runs a page's coroutine member from a click; nothing once the page is gone.
template <class Page, class... Args>
QCoro::Task<void> runOnPage(QPointer<Page> page, QCoro::Task<void> (Page::*member)(Args...), Args... args)
{
    if (page)
        co_await (page.data()->*member)(std::move(args)...);
}

} // namespace qm::broadcast
