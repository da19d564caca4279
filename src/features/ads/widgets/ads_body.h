#pragma once

// The body of an ads page by the load state of its provider: loading, the
// platform's "No … connection" state, the rate-limit message with "Retry",
// any other failure with "Retry", or the page's content.

#include "features/ads/state/ads_platform.h"
#include "features/ads/state/ads_providers.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"

#include <QPointer>
#include <QStackedWidget>

#include <exception>
#include <functional>

namespace qm {
class LoadingIndicator;
} // namespace qm

namespace qm::ads {

// The not-connected state: a broken-link icon, "No {label} connection" and
// what to do; no button.
EmptyState* notConnectedState(const QString& platformLabel, QWidget* parent = nullptr);

// The message of the rate-limited state (on Meta and Google pages alike).
QString adsRateLimitText();

class AdsBody : public QStackedWidget {
    Q_OBJECT
public:
    enum class Shown { loading, notConnected, rateLimited, error, content };

    AdsBody(AdsPlatform platform, std::function<void()> retry, QWidget* parent = nullptr);

    // Shows the provider's state; `build` makes the content of a record.
    // The previous content stays while an invalidation loads again (see
    // adsLoadView); a preset change shows loading.
    template <typename T, typename Build>
    void show(const state::AsyncValue<T>& value, const AdsPageLoads& loads, Build&& build)
    {
        const AdsLoadView view = adsLoadView(value, loads);
        switch (view.kind) {
        case AdsLoadView::Kind::loading: showLoading(); break;
        case AdsLoadView::Kind::failure: showFailure(view.failure); break;
        case AdsLoadView::Kind::record: showContent(build(value.value())); break;
        }
    }

    void showLoading();
    void showFailure(std::exception_ptr failure);
    // Takes the widget; the previous content is deleted.
    void showContent(QWidget* content);

    Shown shown() const { return shown_; }
    QWidget* content() const { return content_; }
    ErrorRetry* errorView() const { return error_; }
    EmptyState* notConnectedView() const { return notConnected_; }

private:
    void replaceFailure(QWidget* view);

    AdsPlatform platform_;
    std::function<void()> retry_;
    LoadingIndicator* loading_;
    QPointer<QWidget> content_;
    QPointer<QWidget> failure_;
    QPointer<ErrorRetry> error_;
    QPointer<EmptyState> notConnected_;
    Shown shown_ = Shown::loading;
};

} // namespace qm::ads
