/*
 * Tells whether an address may be launched and launches it through the desktop's handler. Both
 * calls ask the same isLaunchableUrl, so "launch" refuses whatever "canLaunch" answers false for,
 * even when the caller did not ask first.
 */
#include "plugins/url_launcher/url_launcher_plugin.h"

#include "engine/launchable_url.h"
#include "plugins/common/plugin_channel.h"

#include <QDesktopServices>
#include <QJsonObject>
#include <QUrl>

#include <cstdio>

namespace {

class UrlLauncherPlugin {
public:
    explicit UrlLauncherPlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, qm::engine::channel::kUrlLauncher, [](const auto& call, const auto& result) {
            // Strict parsing leaves a malformed address invalid instead of letting Qt repair it
            // into something else.
            const QUrl url(call.args.toObject().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
            if (call.method == QLatin1String("canLaunch")) {
                result.success(qm::engine::isLaunchableUrl(url));
            } else if (call.method == QLatin1String("launch")) {
                if (!qm::engine::isLaunchableUrl(url)) {
                    // Only the scheme is printed, since the rest of an address may hold private
                    // data.
                    std::fprintf(stderr, "[url-launcher] refused an address of scheme \"%s\"\n",
                                 qPrintable(url.scheme()));
                    result.success(false);
                    return;
                }
                result.success(QDesktopServices::openUrl(url));
            } else {
                result.notImplemented();
            }
        })
    {
    }

private:
    qm::plugins::PluginChannel channel_;
};

} // namespace

void UrlLauncherPluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<UrlLauncherPlugin>(registrar));
}
