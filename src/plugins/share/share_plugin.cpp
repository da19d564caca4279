/*
 * Carries out share calls with what a desktop offers: opening a file's folder, or putting text on
 * the clipboard. Each successful answer is an object with a status the caller can branch on, a
 * message and, for files, the folder. The callback uses nothing of the plugin object, whose one
 * task is to keep the channel alive.
 */
#include "plugins/share/share_plugin.h"

#include "plugins/common/plugin_channel.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace {

QJsonObject outcome(const char* status, const QString& message, const QString& folder = QString())
{
    // The folder field is left out when there is none, so its presence means a file was shared.
    QJsonObject o{{QStringLiteral("status"), QLatin1String(status)}, {QStringLiteral("message"), message}};
    if (!folder.isEmpty())
        o.insert(QStringLiteral("folder"), folder);
    return o;
}

// This desktop has no share sheet. Files: their folder is opened so the user
// can take them anywhere; text: it is copied to the clipboard.
class SharePlugin {
public:
    explicit SharePlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, qm::engine::channel::kShare, [](const auto& call, const auto& result) {
            const QJsonObject args = call.args.toObject();
            if (call.method == QLatin1String("shareFiles")) {
                const QJsonArray paths = args.value(QStringLiteral("paths")).toArray();
                // Only the first path is looked at; an empty list gives an empty path, which is no
                // file and ends in "not_found".
                const QFileInfo first(paths.isEmpty() ? QString() : paths.first().toString());
                if (!first.isFile()) {
                    result.error(QStringLiteral("not_found"), QStringLiteral("there is no file to share"));
                    return;
                }
                const QString folder = first.absolutePath();
                // A folder that cannot be opened still counts as success, with status
                // "unavailable", because its location lets the user find the file.
                if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
                    result.success(outcome("unavailable", QStringLiteral("the file is in %1").arg(folder), folder));
                    return;
                }
                result.success(outcome("revealed", QStringLiteral("the file is shown in %1").arg(folder), folder));
            } else if (call.method == QLatin1String("shareText")) {
                QGuiApplication::clipboard()->setText(args.value(QStringLiteral("text")).toString());
                result.success(outcome("copied", QStringLiteral("the text was copied to the clipboard")));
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

void SharePluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<SharePlugin>(registrar));
}
