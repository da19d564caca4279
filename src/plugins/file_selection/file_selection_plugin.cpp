/*
 * Answers calls on the file selection channel by running Qt's modal file dialogs over the engine's
 * window. Every call reaches one handler, which reads its arguments from a JSON object, shows at
 * most one dialog and answers through the result it was given. A cancelled dialog is answered with
 * null, not with an error, and what goes back is paths and file details, never contents. The
 * registration entry makes the plugin and gives up its ownership, to be kept for the engine's
 * life.
 */
#include "plugins/file_selection/file_selection_plugin.h"

#include "plugins/common/plugin_channel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QStandardPaths>

namespace {

// "png", "jpg" -> "Archivos (*.png *.jpg)"; no extensions: every file.
QString filterOf(const QJsonArray& extensions)
{
    QStringList patterns;
    for (const auto& e : extensions) {
        // ".jpg" and " jpg " both become "jpg"; an element that is not a string reads as empty and
        // is dropped below.
        const QString ext = e.toString().trimmed().remove(QLatin1Char('.'));
        if (!ext.isEmpty() && !ext.contains(QLatin1Char('/')))
            patterns << QStringLiteral("*.") + ext;
    }
    // Also no filter when every entry was dropped: [".png", "", "a/b"] leaves only "Archivos
    // (*.png)", and ["", "a/b"] leaves none.
    return patterns.isEmpty() ? QString() : QStringLiteral("Archivos (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QJsonObject describe(const QString& path)
{
    // The size travels as a double because that is how JSON carries numbers; whole bytes stay
    // exact up to 2^53.
    const QFileInfo info(path);
    return QJsonObject{{QStringLiteral("path"), info.absoluteFilePath()},
                       {QStringLiteral("name"), info.fileName()},
                       {QStringLiteral("size"), static_cast<double>(info.size())}};
}

class FileSelectionPlugin {
public:
    // The callback keeps the address of this object, so it is made on the heap and only its owning
    // pointer moves.
    explicit FileSelectionPlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, qm::engine::channel::kFileSelection,
                   [this](const auto& call, const auto& result) { handle(call, result); })
    {
    }

private:
    // Calls: pickFiles {allowMultiple, extensions, title} -> [{path, name, size}] or null;
    // pickImage {source: "gallery" | "camera"} -> path or null (no camera here); saveFile {suggestedName, title} -> path or null.
    void handle(const qm::engine::codec::MethodCall& call, const qm::plugins::MethodResult& result)
    {
        // Arguments that are not an object read as an empty one, so absent fields become empty
        // text, an empty list or false.
        const QJsonObject args = call.args.toObject();
        QWidget* parent = channel_.window();
        const QString title = args.value(QStringLiteral("title")).toString();
        const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
        if (call.method == QLatin1String("pickFiles")) {
            const QString filter = filterOf(args.value(QStringLiteral("extensions")).toArray());
            QStringList paths;
            if (args.value(QStringLiteral("allowMultiple")).toBool())
                paths = QFileDialog::getOpenFileNames(parent, title, home, filter);
            else if (const QString one = QFileDialog::getOpenFileName(parent, title, home, filter); !one.isEmpty())
                paths << one;
            // Null rather than an empty list tells the caller that nothing was chosen.
            if (paths.isEmpty()) {
                result.success();
                return;
            }
            QJsonArray files;
            for (const auto& p : paths)
                files.append(describe(p));
            result.success(files);
        } else if (call.method == QLatin1String("pickImage")) {
            // Taking a photo needs a camera capture this desktop program does not have.
            if (args.value(QStringLiteral("source")).toString() == QLatin1String("camera")) {
                result.error(QStringLiteral("camera_unavailable"), QStringLiteral("este equipo no toma fotos desde la aplicación"));
                return;
            }
            const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
            const QString path = QFileDialog::getOpenFileName(parent, title, pictures,
                                                              QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.gif *.webp)"));
            result.success(path.isEmpty() ? QJsonValue() : QJsonValue(path));
        } else if (call.method == QLatin1String("saveFile")) {
            // Only the last part of the suggestion is kept, so "../x/nota.pdf" proposes "nota.pdf"
            // in the home folder.
            const QString suggested = QFileInfo(args.value(QStringLiteral("suggestedName")).toString()).fileName();
            const QString path = QFileDialog::getSaveFileName(parent, title, home + QLatin1Char('/') + suggested);
            result.success(path.isEmpty() ? QJsonValue() : QJsonValue(path));
        } else {
            result.notImplemented();
        }
    }

    qm::plugins::PluginChannel channel_;
};

} // namespace

void FileSelectionPluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<FileSelectionPlugin>(registrar));
}
