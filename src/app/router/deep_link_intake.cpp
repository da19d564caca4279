#include "app/router/deep_link_intake.h"

#include "app/router/deep_link_source.h"
#include "core/router/deep_links.h"
#include "core/router/pending_deep_link_provider.h"
#include "framework/log/log.h"
#include "framework/routing/router.h"

#include <QTimer>

namespace qm {

namespace {
bool g_initialLinkHandled = false;
} // namespace

DeepLinkIntake::DeepLinkIntake(state::Container& container, DeepLinkSource* source, Session session, QObject* parent)
    : QObject(parent)
    , container_(container)
    , source_(source)
    , session_(std::move(session))
{
}

void DeepLinkIntake::forgetInitialLinkHandled()
{
    g_initialLinkHandled = false;
}

void DeepLinkIntake::start()
{
    if (!g_initialLinkHandled && source_) {
        g_initialLinkHandled = true;
        handleInitialLink(QPointer<DeepLinkIntake>(this), source_);
    }
    if (source_)
        connect(source_, &DeepLinkSource::linkArrived, this, &DeepLinkIntake::handleDeepLink);
    QPointer<DeepLinkIntake> self(this);
    pendingWatch_ = container_.listen(pendingDeepLinkProvider,
        [self](const std::optional<std::optional<QString>>&, const std::optional<QString>& next) {
            if (self && next && self->session_.signedIn())
                self->consumePendingDeepLink();
        });
}

QCoro::Task<void> DeepLinkIntake::handleInitialLink(QPointer<DeepLinkIntake> self, QPointer<DeepLinkSource> source)
{
    std::optional<QString> link;
    try {
        link = co_await source->initialLink();
    } catch (const std::exception& e) {
        log::debug(QStringLiteral("deeplink"), QStringLiteral("launching link not read: ") + QString::fromUtf8(e.what()));
    }
    if (self && link)
        self->handleDeepLink(*link);
}

void DeepLinkIntake::handleDeepLink(const QString& link)
{
    const std::optional<QUrl> uri = parseLink(link);
    const std::optional<QString> location = uri ? extractPath(*uri) : std::nullopt;
    if (!location)
        return;
    if (session_.signedIn()) {
        if (routing::Router* router = session_.router())
            router->go(*location);
        return;
    }
    container_.notifier(pendingDeepLinkProvider).set(*location);
}

void DeepLinkIntake::consumePendingDeepLink()
{
    const std::optional<QString> pending = container_.read(pendingDeepLinkProvider);
    if (!pending)
        return;
    QPointer<DeepLinkIntake> self(this);
    QTimer::singleShot(0, this, [self, expected = *pending] {
        if (!self)
            return;
        // A newer link stored meanwhile leads to its own consumption.
        if (self->container_.read(pendingDeepLinkProvider) != expected)
            return;
        self->container_.notifier(pendingDeepLinkProvider).clear();
        if (routing::Router* router = self->session_.router())
            router->go(expected);
        log::debug(QStringLiteral("push"), QStringLiteral("consumed pending deep link → ") + expected);
    });
}

} // namespace qm
