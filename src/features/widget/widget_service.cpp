/*
 * Builds a Cookie header from the jar's cookies for the server address and passes it, or an
 * explicit null, to the native side in one channel call. Both public calls end in send(), which
 * turns the answer or a thrown failure into a bool, so a missing plugin or a refusal reaches the
 * caller as false. The cookies are read anew for each refresh; none are cached here.
 */
#include "features/widget/widget_service.h"

#include "core/api_providers.h"
#include "framework/channels/method_channel.h"
#include "framework/log/log.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace qm {

const state::Provider<std::shared_ptr<WidgetService>> widgetServiceProvider{
    QStringLiteral("widgetServiceProvider"), &buildWidgetService};

std::optional<QString> WidgetService::sessionCookieHeader() const
{
    if (!jar_)
        return std::nullopt;
    QStringList parts;
    for (const QNetworkCookie& c : jar_->cookiesForUrl(base_))
        parts << QString::fromUtf8(c.name() + '=' + c.value());
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral("; "));
}

QCoro::Task<bool> WidgetService::refreshCredentials()
{
    const std::optional<QString> cookie = sessionCookieHeader();
    // A null jar also ends here, so jar_ is used below without a check.
    if (!cookie)
        co_return false;
    QVariantMap args;
    args.insert(QStringLiteral("baseUrl"), base_.toString());
    args.insert(QStringLiteral("cookie"), *cookie);
    QStringList secrets{*cookie};
    // The whole header stands first in the list, then the single values: "a=1; b=2" gives that
    // text, "1" and "2", so an echo of one value alone is replaced as well. Empty values are left
    // out, since replacing an empty string would insert the mark throughout the text.
    for (const QNetworkCookie& c : jar_->cookiesForUrl(base_))
        if (!c.value().isEmpty())
            secrets << QString::fromUtf8(c.value());
    co_return co_await send(std::move(args), std::move(secrets));
}

QCoro::Task<bool> WidgetService::clearCredentials()
{
    QVariantMap args;
    args.insert(QStringLiteral("cookie"), QVariant::fromValue(nullptr));
    co_return co_await send(std::move(args), {});
}

QCoro::Task<bool> WidgetService::send(QVariantMap args, QStringList secrets)
{
    try {
        const channels::MethodChannel channel(QString::fromLatin1(kWidgetChannel));
        const QVariant answer = co_await channel.invokeMethod(QStringLiteral("setWidgetColumn"), args);
        // A missing or null answer counts as a call not taken.
        co_return answer.isValid() && !answer.isNull() && answer.toBool();
    } catch (const channels::MissingPluginException&) {
        co_return false;  // no widget on this platform
    } catch (const std::exception& e) {
        QString text = QString::fromUtf8(e.what());
        // The native side may echo what it was given: the cookie stays out of the log.
        for (const QString& secret : secrets)
            text.replace(secret, QStringLiteral("[cookie]"));
        log::debug(QStringLiteral("widget"), QStringLiteral("setWidgetColumn failed: ") + text);
        co_return false;
    } catch (...) {
        log::debug(QStringLiteral("widget"), QStringLiteral("setWidgetColumn failed: unknown failure"));
        co_return false;
    }
}

std::shared_ptr<WidgetService> buildWidgetService(state::Ref& ref)
{
    ApiClient* api = ref.read(apiClientProvider);
    return std::make_shared<WidgetService>(ref.read(cookieJarProvider), api->baseUrl());
}

} // namespace qm
