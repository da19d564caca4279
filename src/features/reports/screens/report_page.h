#pragma once

// The frame both engineering pages share: the app bar (back, title, a
// spinner while what is on screen is fetched again, the page's own actions,
// refresh) over a body that shows the watched provider's state: loading, its
// failure's text with "Retry", the page's empty view, or the page's list.
// F5 and the refresh button fetch the watched member again.

#include "framework/state/consumer_widget.h"
#include "shared/widgets/icons.h"

#include <QPointer>

class QScrollArea;
class QToolButton;

namespace qm::ui {
class PageFrame;
class ProgressCircle;
} // namespace qm::ui

namespace qm::reports {

class ReportPage : public state::ConsumerWidget {
    Q_OBJECT

public:
    enum class Shown { nothing, loading, error, empty, list };

    ui::PageFrame* frame() const { return frame_; }
    QToolButton* refreshButton() const { return refresh_; }
    Shown shown() const { return shown_; }
    bool refreshing() const { return busy_; }
    QWidget* listArea() const { return list_; }

    // Fetches the watched member again (F5, the refresh button, Retry); the
    // body keeps what it shows until the answer is in.
    void refresh();

protected:
    ReportPage(const QString& title, QWidget* parent);

    // Takes the theme's colours again when the app turns light or dark, once
    // the application's style sheet has polished the widgets again: the
    // bar's icons here; pages add their own and build their list again.
    void changeEvent(QEvent* event) override;
    virtual void restyle();

    // Drops the member that rebuild() watches, so it is fetched again.
    virtual void invalidateWatched(state::Container& container) = 0;

    // An app bar button; the page adds its own, then calls finishBar(),
    // which puts the refresh button last.
    QToolButton* addBarButton(ui::Icon icon, const QString& tip);
    void finishBar();

    // Shows the watched state. Answers the record when the page should build
    // its list for it: a new record, not the one already on screen while it
    // is fetched again.
    template <typename T>
    const T* present(const state::AsyncValue<T>& value)
    {
        const T* record = value.valueOrNull();
        busy_ = value.isLoading() && (value.hasValue() || retrying_);
        const T* build = nullptr;
        if (record) {
            if (!(value.isReloading() && (shown_ == Shown::list || shown_ == Shown::empty)))
                build = record;
        } else if (value.hasError()) {
            showFailure(value.errorMessage());
        } else if (!(retrying_ && shown_ == Shown::error)) {
            showLoading();
        }
        if (!value.isLoading())
            retrying_ = false;
        showBusy();
        return build;
    }

    // The list: the items top to bottom, 12 at the sides; the scroll
    // position is kept across new items.
    void showList(const QList<QWidget*>& items, int spacing);
    void showEmpty();

private:
    void showFailure(const QString& message);
    void showLoading();
    void showBusy();

    Shown shown_ = Shown::nothing;
    bool busy_ = false;
    bool retrying_ = false;
    ui::PageFrame* frame_;
    ui::ProgressCircle* spinner_;
    QToolButton* refresh_;
    QScrollArea* scroll_;
    QPointer<QWidget> list_;
    QList<QPair<QToolButton*, ui::Icon>> icons_;
    bool restylePending_ = false;
};

} // namespace qm::reports
