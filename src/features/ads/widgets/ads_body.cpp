/*
 * Switches one stack between a loading page, a failure page and the page's content, with shown_
 * recording which one is current. The loading page lives as long as the body, while at most one
 * failure page and one content page are held, each deleted when its successor arrives.
 */
#include "features/ads/widgets/ads_body.h"

#include "core/humanize_error.h"
#include "features/ads/api/ads_api.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/shimmer.h"

namespace qm::ads {

EmptyState* notConnectedState(const QString& platformLabel, QWidget* parent)
{
    auto* state = new EmptyState(ui::Icon::linkOff, QStringLiteral("No ") + platformLabel + QStringLiteral(" connection"),
                                 QStringLiteral("Connect a ") + platformLabel
                                     + QStringLiteral(" account from the web dashboard to view ad data here."),
                                 std::nullopt, nullptr, parent);
    state->setObjectName(QStringLiteral("adsNotConnected"));
    return state;
}

QString adsRateLimitText()
{
    return QStringLiteral("Meta está limitando las solicitudes ahora mismo. Espera un momento y vuelve a intentar.");
}

AdsBody::AdsBody(AdsPlatform platform, std::function<void()> retry, QWidget* parent)
    : QStackedWidget(parent), platform_(platform), retry_(std::move(retry)), loading_(new LoadingIndicator(this))
{
    setObjectName(QStringLiteral("adsBody"));
    addWidget(loading_);
    setCurrentWidget(loading_);
}

void AdsBody::showLoading()
{
    setCurrentWidget(loading_);
    shown_ = Shown::loading;
}

void AdsBody::replaceFailure(QWidget* view)
{
    // Deletion waits for the event loop, because the old view may be the one whose Retry click led
    // here and its handler may still be running.
    if (failure_) {
        removeWidget(failure_);
        failure_->deleteLater();
    }
    failure_ = view;
    addWidget(view);
    setCurrentWidget(view);
}

void AdsBody::showFailure(std::exception_ptr failure)
{
    const auto retry = [this] {
        if (retry_)
            retry_();
    };
    if (isAdsNotConnected(failure)) {
        // The same state again keeps its widget. After loading or content shown_ differs, so a new
        // view is built and made current.
        if (shown_ == Shown::notConnected && notConnected_)
            return;
        notConnected_ = notConnectedState(adsPlatformLabel(platform_));
        replaceFailure(notConnected_);
        shown_ = Shown::notConnected;
        return;
    }
    QString message;
    Shown kind = Shown::error;
    if (isAdsRateLimited(failure)) {
        message = adsRateLimitText();
        kind = Shown::rateLimited;
    } else {
        message = humanizeError(failure);
    }
    // The message is compared too, so a different error replaces the view while a repeated one
    // leaves it alone.
    if (shown_ == kind && error_ && error_->message() == message)
        return;
    error_ = new ErrorRetry(message, retry);
    replaceFailure(error_);
    shown_ = kind;
}

void AdsBody::showContent(QWidget* content)
{
    // The widget passed in must be a new one: handing over the current content again would
    // schedule it for deletion while it is shown.
    if (content_) {
        removeWidget(content_);
        content_->deleteLater();
    }
    content_ = content;
    addWidget(content);
    setCurrentWidget(content);
    shown_ = Shown::content;
}

} // namespace qm::ads
