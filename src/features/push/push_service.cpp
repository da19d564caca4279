/*
 * Runs the platform's push set-up once, keeps the device token at the server in step with the
 * platform's, and routes tapped notices. Set-up sets two flags: initDone_ releases the waiting
 * callers whatever the outcome, while ready_ says that the platform's steps went through and gates
 * registering and unregistering. lastToken_ holds the token the server last accepted and
 * suppresses repeated posts. Coroutines hold a weak pointer to the service and check it after
 * waits, because it may be destroyed meanwhile. Failures end up in the log rather than with the
 * caller.
 */
#include "features/push/push_service.h"

#include "core/api_error.h"
#include "core/api_providers.h"
#include "core/humanize_error.h"
#include "core/models/json_writer.h"
#include "core/router/deep_links.h"
#include "core/router/pending_deep_link_provider.h"
#include "core/router/router_provider.h"
#include "features/auth/auth_notifier.h"
#include "framework/async/time_limit.h"
#include "framework/log/log.h"

#include <QJsonDocument>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <chrono>

namespace qm {

// Reads as null in a container that was given no service, so readers must allow for that.
const state::Provider<PushService*> pushServiceProvider{
    QStringLiteral("pushServiceProvider"), [](state::Ref&) -> PushService* { return nullptr; }};

namespace json = boost::json;

namespace {

const QString kTag = QStringLiteral("push");

QString mapText(const QVariantMap& data)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(data).toJson(QJsonDocument::Compact));
}

json::value registerBody(const QString& token)
{
    return json::object{{"token", jsonText(token)}, {"platform", "android"}};
}

json::value unregisterBody(const QString& token)
{
    return json::object{{"token", jsonText(token)}};
}

QString failureText(std::exception_ptr failure)
{
    return humanizeError(failure);
}

// The same text as the refusal, had it been thrown.
template <class T>
QString failureText(const channels::Result<T>& refused)
{
    // Call this only with a refused result: the failure is dereferenced unchecked.
    return humanizeError(*refused.failure());
}

} // namespace

void RemoteLog::log(const QString& tag, const QString& line)
{
    log::debug(tag, line);
}

PushService::PushService(PushMessaging* messaging, std::function<state::Container*()> currentContainer, QObject* parent)
    : QObject(parent), messaging_(messaging), current_(std::move(currentContainer))
{
    // Connected from the start but gated by ready_, so a tap before the platform's steps have gone
    // through is dropped, not queued.
    connect(messaging_, &PushMessaging::localNotificationTapped, this, [this](const QString& payload) {
        if (ready_)
            navigateToPath(payload);
    });
}

QCoro::Task<void> PushService::init()
{
    QPointer<PushService> self(this);
    // The flag is set before the run starts, because runInit executes at once up to its first real
    // wait and a nested init call must not start a second run. The returned task is dropped; the
    // run continues without it.
    if (!initStarted_) {
        initStarted_ = true;
        runInit();
    }
    // A run that finished without waiting has already emitted initFinished, so waiting for the
    // signal then would never end.
    if (self && !initDone_)
        co_await qCoro(this, &PushService::initFinished);
}

QCoro::Task<void> PushService::runInit()
{
    QPointer<PushService> self(this);
    std::optional<QString> skipped;
    try {
        skipped = co_await doInit();
    } catch (...) {
        // An exception becomes the same kind of text as a refusal, so both reach the lines below
        // and still release the waiters.
        skipped = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (skipped)
        RemoteLog::log(kTag, QStringLiteral("init skipped: ") + *skipped);
    // Set before the signal, so that whoever wakes on it already sees the run as done.
    initDone_ = true;
    emit initFinished();
}

QCoro::Task<std::optional<QString>> PushService::doInit()
{
    QPointer<PushService> self(this);
    // The platform's refusal of a step ends the initialisation (on this
    // desktop, the first one): it comes back as a value, never thrown.
    channels::Status step = co_await messaging_->initialize();
    // Each step runs only if the one before succeeded. If the second is refused, the third and
    // fourth are skipped and step still holds that refusal for the check below.
    if (step)
        step = co_await messaging_->setBackgroundHandler();
    if (step)
        step = co_await messaging_->initializeLocalNotifications();
    if (step)
        step = co_await messaging_->setForegroundPresentation();
    if (!step)
        co_return failureText(step);
    if (!self)
        co_return std::nullopt;
    connect(messaging_, &PushMessaging::messageOpened, this, &PushService::onMessageTap, Qt::UniqueConnection);
    // Set before the wait for the launching notice: if that answer is late or refused, registering
    // and taps still work.
    ready_ = true;
    // The notice that launched the program, waited for at most 5 seconds.
    const auto launched = co_await async::withinTimeLimit(messaging_->initialMessage(), std::chrono::seconds(5));
    // An empty launched means the time ran out, which is no failure and counts as no notice. Only
    // an answer that came and was a refusal returns a reason.
    if (launched && !*launched)
        co_return failureText(*launched);
    if (!self)
        co_return std::nullopt;
    const std::optional<PushMessage> message = launched ? launched->value() : std::nullopt;
    RemoteLog::log(kTag, QStringLiteral("init done; initialMessage=") +
                             (message ? mapText(message->data) : QStringLiteral("null")));
    if (message)
        onMessageTap(*message);
    co_return std::nullopt;
}

QCoro::Task<void> PushService::registerDevice()
{
    QPointer<PushService> self(this);
    const auto failed = [](const QString& why) { log::debug(kTag, QStringLiteral("register failed: ") + why); };
    try {
        co_await init();
        // init also returns after a failed set-up, so ready_ must be checked separately.
        if (!self || !ready_)
            co_return;
        const channels::Result<bool> allowed = co_await messaging_->requestPermission();
        if (!allowed) {
            failed(failureText(allowed));
            co_return;
        }
        if (!self || !allowed.value())
            co_return;
        // One listener for the life of the service, however often this runs.
        if (!listening_) {
            listening_ = true;
            // Connected before the token is asked for, so a refresh arriving during that wait is
            // not missed.
            connect(messaging_, &PushMessaging::tokenRefreshed, this, &PushService::sendRefreshed);
        }
        const channels::Result<std::optional<QString>> token = co_await messaging_->token();
        if (!token) {
            failed(failureText(token));
            co_return;
        }
        if (!self)
            co_return;
        co_await sendToken(token.value());
    } catch (...) {
        failed(failureText(std::current_exception()));
    }
}

void PushService::sendRefreshed(const QString& token)
{
    // The task can be dropped: sendToken catches and logs its own failures.
    sendToken(token);
}

QCoro::Task<void> PushService::sendToken(std::optional<QString> token)
{
    QPointer<PushService> self(this);
    // Nothing is posted for a missing or empty token, or one the server already accepted. After
    // "a" is registered, a refresh with "a" stops here, while "b" is posted.
    if (!token || token->isEmpty() || token == lastToken_)
        co_return;
    try {
        // Asked for on each call and not stored, because a restart replaces the root container.
        state::Container* c = current_ ? current_() : nullptr;
        if (!c)
            co_return;
        ApiClient* api = c->read(apiClientProvider);
        const ApiResponse answer = co_await api->post(QStringLiteral("/device_tokens.json"), registerBody(*token));
        if (!self)
            co_return;
        // The throw lands in the catch below and leaves lastToken_ as it was, so a later call with
        // the same token tries again.
        if (!answer.ok())
            throw AppException(QStringLiteral("status ") + QString::number(answer.status));
        lastToken_ = token;
        // The token itself is a secret: no part of it is printed.
        log::debug(kTag, QStringLiteral("device token registered"));
    } catch (...) {
        log::debug(kTag, QStringLiteral("token register failed: ") + failureText(std::current_exception()));
    }
}

QCoro::Task<void> PushService::unregisterDevice()
{
    QPointer<PushService> self(this);
    if (!ready_)
        co_return;
    const auto failed = [](const QString& why) { log::debug(kTag, QStringLiteral("unregister failed: ") + why); };
    try {
        // Without a token registered in this run, the platform is asked for its current one, so an
        // earlier registration can still be removed.
        std::optional<QString> token = lastToken_;
        if (!token) {
            const channels::Result<std::optional<QString>> current = co_await messaging_->token();
            if (!current) {
                failed(failureText(current));
                co_return;
            }
            token = current.value();
        }
        if (!self)
            co_return;
        state::Container* c = current_ ? current_() : nullptr;
        // With no token or no container the server request is skipped, but the platform's token is
        // still deleted below.
        if (token && !token->isEmpty() && c) {
            ApiClient* api = c->read(apiClientProvider);
            co_await api->del(QStringLiteral("/device_tokens.json"), unregisterBody(*token));
            if (!self)
                co_return;
        }
        const channels::Status deleted = co_await messaging_->deleteToken();
        if (!deleted) {
            failed(failureText(deleted));
            co_return;
        }
        // Forgotten only once the platform has deleted it; the next registerDevice then posts even
        // if it gets the same token again.
        if (self)
            lastToken_.reset();
    } catch (...) {
        failed(failureText(std::current_exception()));
    }
}

void PushService::onMessageTap(const PushMessage& message)
{
    QString location = message.data.value(QStringLiteral("route")).toString();
    if (location.isEmpty())
        location = message.data.value(QStringLiteral("card_url")).toString();
    RemoteLog::log(kTag, QStringLiteral("TAP data=") + mapText(message.data) + QStringLiteral(" route=") +
                             (location.isEmpty() ? QStringLiteral("null") : location));
    navigateToPath(location);
}

void PushService::navigateToPath(const QString& path)
{
    if (path.isEmpty())
        return;
    try {
        state::Container* c = current_ ? current_() : nullptr;
        if (!c)
            return;
        // A web address of the server opens what its path names (a card);
        // a plain path is a location of this program.
        QString location = path;
        // "/cards/7" is used as it stands. Anything else must parse as a link that extractPath
        // accepts; otherwise the throw ends in the catch below and nothing is opened.
        if (!path.startsWith(QLatin1Char('/'))) {
            const std::optional<QUrl> link = parseLink(path);
            const std::optional<QString> extracted = link ? extractPath(*link) : std::nullopt;
            if (!extracted)
                throw AppException(QStringLiteral("not a location of this program"));
            location = *extracted;
        }
        const auto session = c->read(authProvider);
        // Two levels: hasValue says the session state holds a result, has_value that this result
        // is a signed-in session. While the session is still loading, the location is therefore
        // stashed.
        const bool signedIn = session.hasValue() && session.value().has_value();
        RemoteLog::log(kTag, QStringLiteral("navigate path=") + location + QStringLiteral(" loggedIn=") +
                                 (signedIn ? QStringLiteral("true") : QStringLiteral("false")));
        if (signedIn) {
            if (routing::Router* router = c->read(routerProvider))
                router->go(location);
            RemoteLog::log(kTag, QStringLiteral("router.go done → ") + location);
        } else {
            c->notifier(pendingDeepLinkProvider).set(location);
            RemoteLog::log(kTag, QStringLiteral("stashed as pending deep link (not logged in yet)"));
        }
    } catch (...) {
        RemoteLog::log(kTag, QStringLiteral("navigate FAILED: ") + failureText(std::current_exception()));
    }
}

} // namespace qm
