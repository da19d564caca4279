#include "plugins/deep_links/deep_links_plugin.h"

#include "plugins/common/plugin_channel.h"

#include <QUrl>

namespace {

// A launch word is a link when it is an absolute address of the application's
// own scheme or of the web; what it points at is checked by the router.
bool isLink(const QString& word)
{
    const QUrl url(word, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("telmis"))
        return true;
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

class DeepLinksPlugin {
public:
    explicit DeepLinksPlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, qm::engine::channel::kDeepLinks,
                   [this](const auto& call, const auto& result) { handle(call, result); })
    {
        const char* const* argv = nullptr;
        const int argc = QmPluginRegistrarGetArguments(registrar, &argv);
        for (int i = 0; i < argc; ++i) {
            const QString word = QString::fromUtf8(argv[i]);
            // "--server URL" names the server the application talks to: its
            // address is no link to open.
            if (word == QLatin1String("--server")) {
                ++i;
                continue;
            }
            if (isLink(word)) {
                initial_ = word;
                break;
            }
        }
    }

private:
    void handle(const qm::engine::codec::MethodCall& call, const qm::plugins::MethodResult& result)
    {
        if (call.method == QLatin1String("getInitialLink")) {
            result.success(initial_.isEmpty() ? QJsonValue() : QJsonValue(initial_));
            return;
        }
        result.notImplemented();
    }

    qm::plugins::PluginChannel channel_;
    QString initial_;
};

} // namespace

void DeepLinksPluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<DeepLinksPlugin>(registrar));
}
