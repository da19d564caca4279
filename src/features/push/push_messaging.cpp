#include "features/push/push_messaging.h"

#include "framework/channels/method_channel.h"

#include <QPointer>

namespace qm {

ChannelPushMessaging::ChannelPushMessaging(QObject* parent) : PushMessaging(parent)
{
    QPointer<ChannelPushMessaging> self(this);
    channels::ChannelRegistry::instance().setSyncHandler(
        QString::fromLatin1(kPushEventsChannel), [self](const QString& method, const QVariant& args) -> QVariant {
            if (!self)
                throw channels::MethodNotImplemented();
            if (method == QLatin1String("onTokenRefresh"))
                emit self->tokenRefreshed(args.toString());
            else if (method == QLatin1String("onMessage"))
                emit self->foregroundMessage(PushMessage{args.toMap()});
            else if (method == QLatin1String("onMessageOpenedApp"))
                emit self->messageOpened(PushMessage{args.toMap()});
            else if (method == QLatin1String("onLocalNotificationTap"))
                emit self->localNotificationTapped(args.toString());
            else
                throw channels::MethodNotImplemented();
            return {};
        });
}

ChannelPushMessaging::~ChannelPushMessaging()
{
    channels::ChannelRegistry::instance().removeHandler(QString::fromLatin1(kPushEventsChannel));
}

QCoro::Task<QVariant> ChannelPushMessaging::call(QString method, QVariant args)
{
    const channels::MethodChannel channel(QString::fromLatin1(kPushChannel));
    co_return co_await channel.invokeMethod(method, args);
}

QCoro::Task<void> ChannelPushMessaging::initialize()
{
    co_await call(QStringLiteral("initializeApp"));
}

QCoro::Task<void> ChannelPushMessaging::setBackgroundHandler()
{
    co_await call(QStringLiteral("setBackgroundMessageHandler"));
}

QCoro::Task<void> ChannelPushMessaging::initializeLocalNotifications()
{
    co_await call(QStringLiteral("initializeLocalNotifications"));
}

namespace {

// Built outside the coroutine: GCC 12 cannot keep a braced list in its frame.
QVariant presentationOptions()
{
    QVariantMap options;
    options.insert(QStringLiteral("alert"), true);
    options.insert(QStringLiteral("badge"), true);
    options.insert(QStringLiteral("sound"), true);
    return options;
}

} // namespace

QCoro::Task<void> ChannelPushMessaging::setForegroundPresentation()
{
    co_await call(QStringLiteral("setForegroundNotificationPresentationOptions"), presentationOptions());
}

QCoro::Task<std::optional<PushMessage>> ChannelPushMessaging::initialMessage()
{
    const QVariant answer = co_await call(QStringLiteral("getInitialMessage"));
    if (!answer.isValid() || answer.isNull())
        co_return std::nullopt;
    co_return PushMessage{answer.toMap()};
}

QCoro::Task<bool> ChannelPushMessaging::requestPermission()
{
    const QVariant answer = co_await call(QStringLiteral("requestPermission"));
    co_return answer.toBool();
}

QCoro::Task<std::optional<QString>> ChannelPushMessaging::token()
{
    const QVariant answer = co_await call(QStringLiteral("getToken"));
    if (!answer.isValid() || answer.isNull())
        co_return std::nullopt;
    co_return answer.toString();
}

QCoro::Task<void> ChannelPushMessaging::deleteToken()
{
    co_await call(QStringLiteral("deleteToken"));
}

} // namespace qm
