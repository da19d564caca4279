/*
 * Connects rich text to the application: it gives the rich-text classes a picture loader and a
 * link dialog, and opens tapped links. The two hooks are installed during static initialisation,
 * without a call from elsewhere. openHtmlUrl parses and checks a link's text before the
 * replaceable launcher or the plugin's channel sees it.
 */
#include "shared/media/html_links.h"

#include "engine/launchable_url.h"
#include "engine/plugin_channel_names.h"
#include "framework/channels/method_channel.h"
#include "framework/log/log.h"
#include "framework/richtext/rich_text_document.h"
#include "framework/richtext/rich_text_editor.h"
#include "shared/media/media_fetch.h"
#include "shared/media/media_headers.h"
#include "shared/media/picture_decoder.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/push_button.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace qm {

namespace {

HtmlUrlLauncher& launcher()
{
    static HtmlUrlLauncher current;
    return current;
}

QString urlLauncherChannel()
{
    return QString::fromUtf8(engine::channel::kUrlLauncher.data(), qsizetype(engine::channel::kUrlLauncher.size()));
}

QVariant launchArguments(const QUrl& url)
{
    QVariantMap args;
    args.insert(QStringLiteral("url"), url.toString());
    return args;
}

// Pictures of rich text come from the workspace server only: an address
// elsewhere would tell a stranger who reads the card, and when.
void loadEditorImage(const QUrl& url, QObject* context, std::function<void(QImage)> done)
{
    // A foreign address is answered with a null image at once, before this function returns, and
    // no request is made.
    if (!isServerOrigin(url)) {
        done(QImage());
        return;
    }
    // A failed download ends in the same null image, so the caller has one case to handle; the
    // error text is dropped here.
    fetchMedia(url, context, [done](QByteArray data, QString error) {
        done(error.isEmpty() ? decodePicture(data) : QImage());
    }, pictureAccept);
}

// The editor's link question, in the application's dialog.
void askForLink(QWidget* parent, QString current, std::function<void(std::optional<QString>)> done)
{
    auto* dialog = new ui::AppDialog(parent, QStringLiteral("Link"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* field = new QLineEdit(current, dialog);
    field->setPlaceholderText(QStringLiteral("https://"));
    field->setMinimumWidth(360);
    dialog->contentLayout()->addWidget(field);
    QObject::connect(dialog->addAction(QStringLiteral("Cancel"), theme::ButtonKind::text), &QPushButton::clicked, dialog,
                     &QDialog::reject);
    QObject::connect(dialog->addAction(QStringLiteral("Save"), theme::ButtonKind::filled), &QPushButton::clicked, dialog,
                     &QDialog::accept);
    // Cancel and every other way of finishing without Accepted give nullopt, while saving an
    // emptied field gives an empty string, so the two stay distinct. The field can still be read
    // here because WA_DeleteOnClose deletes the dialog later, from the event loop.
    QObject::connect(dialog, &QDialog::finished, dialog, [field, done](int result) {
        done(result == QDialog::Accepted ? std::optional<QString>(field->text()) : std::nullopt);
    });
    dialog->open();
    field->setFocus();
}

// The constant exists so that its initialiser runs the lambda; its value is not read, hence
// maybe_unused.
[[maybe_unused]] const bool installed = [] {
    richtext::RichTextDocument::setImageLoader(&loadEditorImage);
    richtext::RichTextEditor::setLinkPrompt(&askForLink);
    return true;
}();

} // namespace

void setHtmlUrlLauncher(HtmlUrlLauncher next)
{
    launcher() = std::move(next);
}

QCoro::Task<bool> openHtmlUrl(QString text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    // Text without a scheme is refused, not completed: "example.com/a" parses as a valid relative
    // path with an empty scheme.
    if (!url.isValid() || url.scheme().isEmpty())
        co_return false;
    if (!engine::isLaunchableUrl(url)) {
        log::debug(QStringLiteral("links"), QStringLiteral("refused a link of scheme %1").arg(url.scheme()));
        co_return false;
    }
    // The replacement comes after the checks, so it receives accepted addresses only.
    if (launcher())
        co_return launcher()(url);
    const channels::MethodChannel channel(urlLauncherChannel());
    const QVariant args = launchArguments(url);
    try {
        const QVariant result = co_await channel.invokeMethod(QStringLiteral("launch"), args);
        co_return result.toBool();
    } catch (...) {
        // A failed channel call counts as not opened, so the caller needs no handler for it.
        co_return false;
    }
}

} // namespace qm
