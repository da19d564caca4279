#include "shared/links/launch_link.h"

#include "engine/launchable_url.h"
#include "engine/plugin_channel_names.h"
#include "framework/channels/method_channel.h"
#include "framework/log/log.h"

#include <QVariantMap>

namespace qm {

namespace {

LinkLauncher& standIn()
{
    static LinkLauncher current;
    return current;
}

QVariant launchArguments(const QUrl& url)
{
    QVariantMap args;
    args.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
    return args;
}

QString launcherChannel()
{
    return QString::fromUtf8(engine::channel::kUrlLauncher.data(), qsizetype(engine::channel::kUrlLauncher.size()));
}

} // namespace

QCoro::Task<bool> launchLink(QUrl url)
{
    if (!engine::isLaunchableUrl(url))
        co_return false;
    if (standIn())
        co_return standIn()(url);
    const channels::MethodChannel channel(launcherChannel());
    const QVariant args = launchArguments(url);
    const QString scheme = url.scheme();
    try {
        const QVariant answer = co_await channel.invokeMethod(QStringLiteral("launch"), args);
        co_return answer.toBool();
    } catch (...) {
        // Only the scheme is logged, which keeps mail addresses and phone numbers out of the log.
        // The failure itself becomes the false below.
        log::debug(QStringLiteral("links"), QStringLiteral("could not open an address of scheme %1").arg(scheme));
    }
    co_return false;
}

void setLinkLauncher(LinkLauncher launcher)
{
    standIn() = std::move(launcher);
}

} // namespace qm
