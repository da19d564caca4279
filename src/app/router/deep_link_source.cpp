#include "app/router/deep_link_source.h"

#include "framework/channels/event_channel.h"
#include "framework/channels/method_channel.h"

#include <utility>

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
    // Options are not links: "--server URL" names the server, whatever its
    // address looks like.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        if (word == QLatin1String("--server")) {
            ++i;
            continue;
        }
        if (!word.startsWith(QLatin1Char('-')) && word.contains(QStringLiteral("://")))
            co_return word;
    }
    co_return std::nullopt;
}

QCoro::Task<> askToListen()
{
    try {
        const channels::MethodChannel channel(QString::fromLatin1(DeepLinkSource::channelName));
        co_await channel.invokeMethod(QStringLiteral("listen"));
    } catch (...) {
        // No plugin, or one that takes no links: the links of later starts
        // do not come here.
    }
}

} // namespace

DeepLinkSource::DeepLinkSource(QStringList launchArguments, QObject* parent)
    : QObject(parent)
    , arguments_(std::move(launchArguments))
{
    // Links that later starts of the program handed to this one.
    channels::EventRegistry::instance().listen(QString::fromLatin1(linksEventChannel), this, [this](const QVariant& event) {
        const QString link = event.toString();
        if (!link.isEmpty())
            deliver(link);
    });
}

QCoro::Task<std::optional<QString>> DeepLinkSource::initialLink() const
{
    return askPlugin(arguments_);
}

void DeepLinkSource::listenForLaterStarts()
{
    if (std::exchange(listening_, true))
        return;
    askToListen();
}

} // namespace qm
