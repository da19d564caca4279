/*
 * Takes a picture from the user's choice to an image in a rich-text editor. insertPickedImage
 * drives the path: pickImage gives a file path, prepare reads and shrinks the file, the bytes are
 * posted, and readUploadAnswer yields the address to insert. The steps report trouble by throwing,
 * and insertPickedImage catches it all in one place and shows it as a message. The only shared
 * state is the replaceable picker.
 */
#include "features/cards/widgets/editor_images.h"

#include "core/api_client.h"
#include "engine/plugin_channel_names.h"
#include "features/boards/api/failure_text.h"
#include "framework/channels/method_channel.h"
#include "framework/richtext/rich_text_editor_controller.h"
#include "shared/media/picture_decoder.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/snack_bar.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QToolButton>

#include <stdexcept>

namespace qm::cards {

namespace {

constexpr int kMaxWidth = 1920;
constexpr int kQuality = 85;

// Starts out empty, which pickImage reads as "use the desktop's chooser". Being a function-local
// static, it is built on first use.
ImagePicker& picker()
{
    static ImagePicker current;
    return current;
}

QString fileSelectionChannel()
{
    return QString::fromUtf8(engine::channel::kFileSelection.data(), qsizetype(engine::channel::kFileSelection.size()));
}

QCoro::Task<std::optional<QString>> pickFromDesktop(QWidget* context, ImageSource source)
{
    Q_UNUSED(context);
    // Thrown inside a coroutine, so it reaches the caller at its co_await.
    if (source == ImageSource::camera)
        throw std::runtime_error("No camera is available on this computer");
    const channels::MethodChannel channel(fileSelectionChannel());
    const QVariant args = QVariant(QVariantMap());
    const QVariant path = co_await channel.invokeMethod(QStringLiteral("pickImage"), args);
    // A null or empty reply counts as a cancelled choice, not as a failure.
    if (path.toString().isEmpty())
        co_return std::nullopt;
    co_return path.toString();
}

struct PreparedImage {
    QByteArray data;
    QString fileName;
    QString contentType;
};

// The picked file's bytes, scaled down and compressed when it is wider than
// the limit; as picked otherwise.
PreparedImage prepare(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Could not read the picture");
    PreparedImage out{file.readAll(), pickedFileName(path), QMimeDatabase().mimeTypeForFile(path).name()};
    // Judged by the bytes read, not by the file's extension.
    if (pictureFormatOf(out.data) == PictureFormat::none)
        throw std::runtime_error("Only PNG, JPEG, GIF or WebP pictures can be added");
    QImage image = decodePicture(out.data);
    // Only the width counts: 3840x2160 becomes 1920x1080, while 1920x4000 goes up as picked. A
    // null image has width 0, so its original bytes are kept too.
    if (image.width() > kMaxWidth) {
        image = image.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
        QByteArray scaled;
        QBuffer target(&scaled);
        target.open(QIODevice::WriteOnly);
        // Data and content type change together, and only after a successful encode; otherwise the
        // picked bytes go up under their own type.
        if (image.save(&target, "JPEG", kQuality)) {
            out.data = scaled;
            out.contentType = QStringLiteral("image/jpeg");
        }
    }
    return out;
}

} // namespace

QToolButton* editorIconButton(ui::Icon icon, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(ui::makeIcon(icon, theme::currentTheme().colors.onSurfaceVariant));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

// Rethrows the failure to tell its type: an AppException gives its own text, and anything else
// falls through to the general wording. `failure` must not be null.
QString fullFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppException& e) {
        return e.text();
    } catch (...) {
    }
    return boards::failureText(failure);
}

QString pickedFileName(const QString& path)
{
    // The later separator wins: "C:\pics/a.png" has them at 2 and 7, so the name starts at 8,
    // "a.png". With neither, both searches give -1 and the whole path is kept.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

UploadAnswer readUploadAnswer(const ApiResponse& response)
{
    // Tested before the body, so a refusal with any kind of body is reported as refused instead of
    // throwing.
    if (response.status != 200 && response.status != 201)
        return UploadAnswer{std::nullopt, true};
    const auto* body = response.json.if_object();
    if (!body)
        throw AppException(QStringLiteral("The upload's answer is not an object"));
    const auto* url = body->if_contains("url");
    // Neither an address nor a refusal: insertPickedImage then inserts nothing and shows no
    // message.
    if (!url || url->is_null())
        return {};
    if (!url->is_string())
        throw AppException(QStringLiteral("The upload's \"url\" is not a text"));
    return UploadAnswer{QString::fromUtf8(url->get_string().data(), qsizetype(url->get_string().size())), false};
}

void setImagePicker(ImagePicker next)
{
    picker() = std::move(next);
}

QCoro::Task<std::optional<QString>> pickImage(QWidget* context, ImageSource source)
{
    if (picker())
        return picker()(context, source);
    return pickFromDesktop(context, source);
}

// Host and editor are guarded pointers, as either may be destroyed during a wait. `api` is a plain
// pointer, so the caller must keep it alive until the upload has ended.
QCoro::Task<void> insertPickedImage(QPointer<QWidget> host, ApiClient* api,
                                    QPointer<richtext::RichTextEditorController> editor, ImageSource source,
                                    std::function<void(bool)> uploading)
{
    // Kept outside the try so that success and failure share the same ending below.
    std::exception_ptr failure;
    bool started = false;
    try {
        const std::optional<QString> path = co_await pickImage(host, source);
        if (!path || !host)
            co_return;
        // Set together with uploading(true), so the closing uploading(false) runs only after a
        // start. A picker that throws shows its message without touching the flag.
        started = true;
        uploading(true);
        const PreparedImage image = prepare(*path);
        QList<ApiMultipartPart> parts;
        parts.append(ApiMultipartPart{QStringLiteral("file"), image.data, image.fileName, image.contentType});
        auto request = api->postMultipart(QStringLiteral("/trix_uploads"), parts);
        const ApiResponse response = co_await std::move(request);
        const UploadAnswer answer = readUploadAnswer(response);
        if (host && answer.refused)
            SnackBar::show(host, QStringLiteral("Image upload failed"));
        else if (host && editor && answer.url)
            editor->insertImageUrl(*answer.url);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the host gone, neither the message nor the callback is used, since the callback may
    // belong to what was destroyed with it.
    if (!host)
        co_return;
    if (failure)
        SnackBar::show(host, QStringLiteral("Error: ") + boards::failureText(failure));
    if (started)
        uploading(false);
}

} // namespace qm::cards
