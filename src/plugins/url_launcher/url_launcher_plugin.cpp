#include "plugins/url_launcher/url_launcher_plugin.h"

#include "plugins/common/plugin_channel.h"

#include <QDesktopServices>
#include <QJsonObject>
#include <QUrl>

#include <cstdio>

namespace {

// Only addresses of the web, mail and telephone are handed to the desktop: a
// link in text written by others must never start a program or open a file.
bool launchable(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel");
}

class UrlLauncherPlugin {
public:
    explicit UrlLauncherPlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, qm::engine::channel::kUrlLauncher, [](const auto& call, const auto& result) {
            const QUrl url(call.args.toObject().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
            if (call.method == QLatin1String("canLaunch")) {
                result.success(launchable(url));
            } else if (call.method == QLatin1String("launch")) {
                if (!launchable(url)) {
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
