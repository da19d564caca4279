/*
 * Carries push requests to the platform over one method channel and turns the platform's own calls
 * on a second one into Qt signals. Requests go out through call; step keeps only whether one went
 * through, while optionalAnswer also tells a missing value from a refusal. Refusals travel back
 * inside the results, so callers check those before reading a value. The constructor installs the
 * events handler and the destructor removes it, which ties incoming events to the object's life.
 */
#include "features/push/push_messaging.h"

#include "framework/channels/method_channel.h"

#include <QPointer>

namespace qm {

ChannelPushMessaging::ChannelPushMessaging(QObject* parent) : PushMessaging(parent)
{
    // The registry holds this closure, not the object, so a weak pointer shows when the object has
    // gone; a call arriving then is answered as not implemented.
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
            // Handled events answer with an empty value. Slots connected directly have already run
            // by now, inside the platform's call.
            return {};
        });
}

ChannelPushMessaging::~ChannelPushMessaging()
{
    channels::ChannelRegistry::instance().removeHandler(QString::fromLatin1(kPushEventsChannel));
}

// The parameters come by value so that they live in the coroutine frame while the answer is
// pending; references could dangle once the caller returns.
QCoro::Task<channels::MethodResult> ChannelPushMessaging::call(QString method, QVariant args)
{
    const channels::MethodChannel channel(QString::fromLatin1(kPushChannel));
    co_return co_await channel.call(method, args);
}

QCoro::Task<channels::Status> ChannelPushMessaging::step(QString method, QVariant args)
{
    const channels::MethodResult answer = co_await call(std::move(method), std::move(args));
    // Only the refusal is passed on; the value of a successful answer is dropped.
    if (!answer)
        co_return answer.failed<std::monostate>();
    co_return channels::Status(std::monostate{});
}

QCoro::Task<channels::Status> ChannelPushMessaging::initialize()
{
    return step(QStringLiteral("initializeApp"));
}

QCoro::Task<channels::Status> ChannelPushMessaging::setBackgroundHandler()
{
    return step(QStringLiteral("setBackgroundMessageHandler"));
}

QCoro::Task<channels::Status> ChannelPushMessaging::initializeLocalNotifications()
{
    return step(QStringLiteral("initializeLocalNotifications"));
}

namespace {

// An answer that may be nothing (an invalid or null value) as an optional.
template <class T, class Convert>
channels::Result<std::optional<T>> optionalAnswer(const channels::MethodResult& answer, Convert convert)
{
    if (!answer)
        return answer.failed<std::optional<T>>();
    // A success without a value becomes an empty optional, which callers can tell apart from the
    // refusal above.
    if (!answer.value().isValid() || answer.value().isNull())
        return std::optional<T>();
    return std::optional<T>(convert(answer.value()));
}

QVariant presentationOptions()
{
    QVariantMap options;
    options.insert(QStringLiteral("alert"), true);
    options.insert(QStringLiteral("badge"), true);
    options.insert(QStringLiteral("sound"), true);
    return options;
}

} // namespace

QCoro::Task<channels::Status> ChannelPushMessaging::setForegroundPresentation()
{
    return step(QStringLiteral("setForegroundNotificationPresentationOptions"), presentationOptions());
}

QCoro::Task<channels::Result<std::optional<PushMessage>>> ChannelPushMessaging::initialMessage()
{
    const channels::MethodResult answer = co_await call(QStringLiteral("getInitialMessage"));
    // An answer that cannot be read as a map gives a notice with empty data, not a failure.
    co_return optionalAnswer<PushMessage>(answer, [](const QVariant& value) { return PushMessage{value.toMap()}; });
}

QCoro::Task<channels::Result<bool>> ChannelPushMessaging::requestPermission()
{
    const channels::MethodResult answer = co_await call(QStringLiteral("requestPermission"));
    if (!answer)
        co_return answer.failed<bool>();
    // An answer without a value counts as false, since toBool of an invalid QVariant is false.
    co_return channels::Result<bool>(answer.value().toBool());
}

QCoro::Task<channels::Result<std::optional<QString>>> ChannelPushMessaging::token()
{
    const channels::MethodResult answer = co_await call(QStringLiteral("getToken"));
    co_return optionalAnswer<QString>(answer, [](const QVariant& value) { return value.toString(); });
}

QCoro::Task<channels::Status> ChannelPushMessaging::deleteToken()
{
    return step(QStringLiteral("deleteToken"));
}

} // namespace qm
