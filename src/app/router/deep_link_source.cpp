#include "app/router/deep_link_source.h"

#include "framework/channels/method_channel.h"

namespace qm {

namespace {

QCoro::Task<std::optional<QString>> askPlugin(QStringList arguments)
{
    try {
        const channels::MethodChannel channel(QString::fromLatin1(DeepLinkSource::channelName));
        const QVariant answer = co_await channel.invokeMethod(QStringLiteral("getInitialLink"));
        const QString link = answer.toString();
        co_return link.isEmpty() ? std::nullopt : std::optional<QString>(link);
    } catch (const channels::MissingPluginException&) {
        // No plugin here: read the launch arguments ourselves.
    }
    for (const QString& word : arguments)
        if (word.contains(QStringLiteral("://")))
            co_return word;
    co_return std::nullopt;
}

} // namespace

DeepLinkSource::DeepLinkSource(QStringList launchArguments, QObject* parent)
    : QObject(parent)
    , arguments_(std::move(launchArguments))
{
}

QCoro::Task<std::optional<QString>> DeepLinkSource::initialLink() const
{
    return askPlugin(arguments_);
}

} // namespace qm
