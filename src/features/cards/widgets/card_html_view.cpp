#include "features/cards/widgets/card_html_view.h"

#include "engine/launchable_url.h"
#include "engine/plugin_channel_names.h"
#include "framework/channels/method_channel.h"
#include "framework/log/log.h"
#include "shared/theme/theme.h"

#include <QVariantMap>

namespace qm::cards {

namespace {

CardHtmlView::LinkOpener& opener()
{
    static CardHtmlView::LinkOpener current;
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

// Built outside the coroutine: GCC 12 cannot keep braced lists of literals in a coroutine frame.
QCoro::Task<void> launch(QUrl url)
{
    const channels::MethodChannel channel(urlLauncherChannel());
    const QVariant args = launchArguments(url);
    const QString scheme = url.scheme();
    try {
        co_await channel.invokeMethod(QStringLiteral("launch"), args);
    } catch (...) {
        log::debug(QStringLiteral("card"), QStringLiteral("could not open a link of scheme %1").arg(scheme));
    }
}

} // namespace

bool isOpenableLink(const QUrl& url)
{
    return engine::isLaunchableUrl(url);
}

CardHtmlView::CardHtmlView(const QString& html, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setFont(theme::currentTheme().font(theme::TextRole::bodyMedium));
    setText(html);
    connect(this, &QLabel::linkActivated, this, [](const QString& link) { openLink(QUrl(link, QUrl::StrictMode)); });
}

void CardHtmlView::setLinkOpener(LinkOpener next)
{
    opener() = std::move(next);
}

bool CardHtmlView::openLink(const QUrl& url)
{
    if (!isOpenableLink(url))
        return false;
    if (opener())
        opener()(url);
    else
        launch(url);
    return true;
}

} // namespace qm::cards
