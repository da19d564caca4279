#pragma once

// The platform's push-messaging and local-notification services as the push
// service sees them. The application reaches them over the firebase plugin's
// channel "quelmar/firebase_core"; what the platform tells on its own (a new
// token, a notice that was tapped) arrives as calls on the application's
// channel "quelmar/firebase_core/events". On this desktop the plugin answers
// that the service is unavailable, so the first step fails and push stays
// inert.

#include "framework/channels/method_channel.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {

// One push notice: its data map (string keys).
struct PushMessage {
    QVariantMap data;
};

class PushMessaging : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Each step's result holds the platform's refusal (or the missing
    // plugin) when it does not go through; none of them throws it.
    virtual QCoro::Task<channels::Status> initialize() = 0;
    virtual QCoro::Task<channels::Status> setBackgroundHandler() = 0;
    virtual QCoro::Task<channels::Status> initializeLocalNotifications() = 0;
    virtual QCoro::Task<channels::Status> setForegroundPresentation() = 0;
    // The notice that launched the program, if any.
    virtual QCoro::Task<channels::Result<std::optional<PushMessage>>> initialMessage() = 0;
    // Whether the user lets this device receive notices.
    virtual QCoro::Task<channels::Result<bool>> requestPermission() = 0;
    virtual QCoro::Task<channels::Result<std::optional<QString>>> token() = 0;
    virtual QCoro::Task<channels::Status> deleteToken() = 0;

signals:
    void tokenRefreshed(const QString& token);
    void foregroundMessage(const qm::PushMessage& message);
    void messageOpened(const qm::PushMessage& message);
    // A tapped local notification, with its payload (a location).
    void localNotificationTapped(const QString& payload);
};

inline constexpr auto kPushChannel = "quelmar/firebase_core";
inline constexpr auto kPushEventsChannel = "quelmar/firebase_core/events";

// The services over the plugin channel. It answers the events channel while
// it lives: "onTokenRefresh" (the token), "onMessage" and "onMessageOpenedApp"
// (the data map), "onLocalNotificationTap" (the payload).
class ChannelPushMessaging : public PushMessaging {
    Q_OBJECT
public:
    explicit ChannelPushMessaging(QObject* parent = nullptr);
    ~ChannelPushMessaging() override;

    QCoro::Task<channels::Status> initialize() override;
    QCoro::Task<channels::Status> setBackgroundHandler() override;
    QCoro::Task<channels::Status> initializeLocalNotifications() override;
    QCoro::Task<channels::Status> setForegroundPresentation() override;
    QCoro::Task<channels::Result<std::optional<PushMessage>>> initialMessage() override;
    QCoro::Task<channels::Result<bool>> requestPermission() override;
    QCoro::Task<channels::Result<std::optional<QString>>> token() override;
    QCoro::Task<channels::Status> deleteToken() override;

private:
    QCoro::Task<channels::MethodResult> call(QString method, QVariant args = {});
    // A call whose answer is only whether it went through.
    QCoro::Task<channels::Status> step(QString method, QVariant args = {});
};

} // namespace qm

Q_DECLARE_METATYPE(qm::PushMessage)
