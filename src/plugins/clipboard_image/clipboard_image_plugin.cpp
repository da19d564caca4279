/*
 * Serves two calls on one channel: whether the clipboard holds an image, and that image saved as a
 * PNG whose path is the answer. Both read the clipboard afresh through the same helper, so an
 * image seen by the first call may be gone by the second. The engine owns the plugin object once
 * it is registered.
 */
#include "plugins/clipboard_image/clipboard_image_plugin.h"

#include "plugins/common/plugin_channel.h"

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSaveFile>

namespace {

QImage clipboardImage()
{
    // An image that is announced but cannot be converted comes out null as well, so callers need
    // only test isNull().
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasImage())
        return {};
    return qvariant_cast<QImage>(mime->imageData());
}

// Writes the image as a PNG file of its own in the temporary folder.
QString savePng(const QImage& image)
{
    QDir dir(QDir::temp().filePath(QStringLiteral("quelmar-clipboard")));
    if (!dir.mkpath(QStringLiteral(".")))
        return {};
    // Two pastes within one millisecond get the same time stamp; the counter still tells them
    // apart.
    static int counter = 0;
    const QString name = QStringLiteral("pasted-%1-%2.png")
                             .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")))
                             .arg(++counter);
    // The file gets its final name only at commit(), so a failed write leaves no half-written PNG
    // under it.
    QSaveFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return {};
    return dir.filePath(name);
}

class ClipboardImagePlugin {
public:
    explicit ClipboardImagePlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, qm::engine::channel::kClipboardImage, [](const auto& call, const auto& result) {
            if (call.method == QLatin1String("hasImage")) {
                result.success(!clipboardImage().isNull());
            } else if (call.method == QLatin1String("getImage")) {
                const QImage image = clipboardImage();
                if (image.isNull()) {
                    // No image is a success with null, told apart from write_failed.
                    result.success();
                    return;
                }
                const QString path = savePng(image);
                if (path.isEmpty())
                    result.error(QStringLiteral("write_failed"), QStringLiteral("the pasted image could not be saved"));
                else
                    result.success(path);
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

void ClipboardImagePluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<ClipboardImagePlugin>(registrar));
}
