/*
 * Keeps who is signed in and carries the session from the start-up check to the log-out. build
 * gathers its inputs and hands them to checkSession, which runs checkSessionOnce up to twice and
 * turns an unreachable server into SessionUnavailable, while a refused session becomes none.
 * verifyOtp sets the user once a code is accepted; logout and invalidateSession take the user away
 * and may restart the root container. Since the notifier can go while a request is pending, the
 * code that waits holds a guard and looks at it before it touches the state.
 */
#include "features/auth/auth_notifier.h"

#include "core/api_interceptors.h"
#include "core/api_providers.h"
#include "core/features_library.h"
#include "core/root_container.h"
#include "core/forget_account.h"
#include "core/humanize_error.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "core/tenant_slug.h"
#include "features/auth/reachability.h"
#include "features/auth/session_services.h"
#include "features/auth/session_unavailable.h"
#include "framework/async/sleep.h"
#include "framework/async/time_limit.h"
#include "framework/log/log.h"

#include <stdexcept>

namespace qm {

const state::AsyncNotifierProvider<AuthNotifier> authProvider{QStringLiteral("authProvider")};

using state::AsyncValue;

namespace {

const QString kTag = QStringLiteral("auth");

// All that the check needs, read once in build, so the coroutines never go back to the notifier's
// ref after a suspension. Passed by value: each attempt keeps its own copy in its frame.
struct CheckInputs {
    // The session's element: once it is gone, the check stops at its next step.
    state::Guard guard;
    ApiClient* api = nullptr;
    SessionServices services;
    SessionCheckSettings settings;
    SessionCheckStart start;
};

QString kindName(ApiFailure::Kind kind)
{
    using Kind = ApiFailure::Kind;
    switch (kind) {
    case Kind::ConnectionTimeout:
        return QStringLiteral("connectionTimeout");
    case Kind::SendTimeout:
        return QStringLiteral("sendTimeout");
    case Kind::ReceiveTimeout:
        return QStringLiteral("receiveTimeout");
    case Kind::ConnectionError:
        return QStringLiteral("connectionError");
    case Kind::BadCertificate:
        return QStringLiteral("badCertificate");
    case Kind::BadResponse:
        return QStringLiteral("badResponse");
    case Kind::Cancelled:
        return QStringLiteral("cancel");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// A failure that says the server was not reached at all.
bool isReachabilityFailure(const ApiFailure& failure)
{
    using Kind = ApiFailure::Kind;
    switch (failure.kind()) {
    case Kind::ConnectionTimeout:
    case Kind::SendTimeout:
    case Kind::ReceiveTimeout:
    case Kind::ConnectionError:
    case Kind::BadCertificate:
        return true;
    // Unknown counts only without a response: an answer, whatever it says, proves that the server
    // was reached.
    case Kind::Unknown:
        return !failure.response();
    default:
        return false;
    }
}

// Takes the server's own text from the "error" member. A body that is no object, or has no such
// member or a null one, gives an empty text, and the callers put their own in its place.
QString textOfError(const boost::json::value& body)
{
    if (const auto* map = body.if_object())
        if (const auto* error = map->if_contains("error"); error && !error->is_null())
            return jsonTextForm(*error);
    return {};
}

// One session check: the workspace header first, then whether the session
// reaches the boards, then who the user is.
QCoro::Task<std::optional<User>> checkSessionOnce(CheckInputs in)
{
    // The failures are carried out of the handlers because co_await is not allowed inside a catch
    // block, and the diagnosis further down has to wait.
    std::optional<ApiFailure> requestFailure;
    std::exception_ptr otherFailure;
    try {
        auto priming = in.services.primeMediaHeaders();
        co_await priming;
        auto loadingSlug = loadActiveTenantSlug();
        co_await loadingSlug;
        if (!in.guard)
            co_return std::nullopt;
        auto boardsRequest = in.api->get(QStringLiteral("/boards.json"));
        // Only the status counts: the list itself (large in a big workspace)
        // goes before the next request, not after it.
        int boardsStatus = 0;
        {
            const ApiResponse boards = co_await boardsRequest;
            boardsStatus = boards.status;
        }
        // A status other than 200 that arrives as an answer, not as a failure, counts as signed
        // out.
        if (boardsStatus != 200 || !in.guard)
            co_return std::nullopt;
        auto usersRequest = in.api->get(QStringLiteral("/users.json"));
        const ApiResponse users = co_await usersRequest;
        // The boards have already proved the session, so another status or an empty list here does
        // not end it; the placeholder stands in for the user.
        if (users.status == 200) {
            const auto* list = users.json.if_array();
            if (!list)
                throw AppException(QStringLiteral("La lista de usuarios del servidor no tiene la forma esperada."));
            if (!list->empty()) {
                const auto* first = list->front().if_object();
                if (!first)
                    throw AppException(QStringLiteral("La lista de usuarios del servidor no tiene la forma esperada."));
                co_return User::fromJson(*first);
            }
        }
        co_return placeholderSessionUser();
    } catch (const ApiFailure& failure) {
        requestFailure.emplace(failure);
    } catch (...) {
        otherFailure = std::current_exception();
    }

    if (!in.guard)
        co_return std::nullopt;
    // Anything but a request failure, such as a list of the wrong shape, says nothing about the
    // session, so it is reported as unavailable and not as signed out.
    if (!requestFailure)
        throw SessionUnavailable(humanizeError(otherFailure));
    const ApiFailure& failure = *requestFailure;
    if (isReachabilityFailure(failure)) {
        auto diagnosing = diagnoseReachability(in.api->baseUrl(), in.settings.internetProbeUrl, in.settings.probeLimit);
        const ReachabilityDiagnosis diagnosis = co_await diagnosing;
        // The probe tells a dead connection from an unreachable server: if the internet answers,
        // the text says so, otherwise the request's own failure is put into words.
        const QString message = diagnosis.internetAnswered
                                    ? QStringLiteral("Tu internet funciona, pero no se llega al servidor de Quelmar.")
                                    : humanizeError(failure);
        throw SessionUnavailable(message, kindName(failure.kind()) + QStringLiteral(" · ") + diagnosis.summary);
    }
    // Status 0 stands for no response. For example, 503 throws with the detail "HTTP 503", while
    // 401, 403 and 0 fall through to none, which is signed out.
    const int status = failure.response() ? failure.response()->status : 0;
    if (status > 0 && status != 401 && status != 403)
        throw SessionUnavailable(humanizeError(failure), QStringLiteral("HTTP ") + QString::number(status));
    co_return std::nullopt;
}

// Two attempts under a time limit each, with a short pause between them.
QCoro::Task<std::optional<User>> checkSession(CheckInputs in)
{
    // The optional start step runs once, outside the attempts' time limit, and a failure in it is
    // not retried.
    if (in.start) {
        auto starting = in.start();
        co_await starting;
        if (!in.guard)
            co_return std::nullopt;
    }
    const auto limit = in.settings.attemptLimit;
    try {
        auto first = async::withinTimeLimit(checkSessionOnce(in), limit);
        // Two layers: the outer optional is empty when the time ran out, the inner one is the
        // check's answer. A signed-out answer is therefore a result and ends the check without a
        // second attempt.
        const std::optional<std::optional<User>> result = co_await first;
        if (result)
            co_return *result;
        // Timed out: a SessionUnavailable with the detail "timeout", replaced
        // by the second attempt's outcome.
    } catch (const SessionUnavailable&) {
        // Kept only to try again; the second attempt's outcome decides.
    }

    async::Sleep pause(in.settings.retryPause);
    co_await pause;
    if (!in.guard)
        co_return std::nullopt;

    auto second = async::withinTimeLimit(checkSessionOnce(in), limit);
    const std::optional<std::optional<User>> result = co_await second;
    if (result)
        co_return *result;
    if (!in.guard)
        co_return std::nullopt;
    // Only a second timeout gets here, with no failure to describe, so the probe supplies the
    // detail. A limit of 8000 gives "timeout 8s · " and then the summary.
    auto diagnosing = diagnoseReachability(in.api->baseUrl(), in.settings.internetProbeUrl, in.settings.probeLimit);
    const ReachabilityDiagnosis diagnosis = co_await diagnosing;
    throw SessionUnavailable(QStringLiteral("No se llega al servidor de Quelmar."),
                             QStringLiteral("timeout ") + QString::number(limit.count() / 1000) +
                                 QStringLiteral("s · ") + diagnosis.summary);
}

// Runs one step of the log-out; its failure is logged and the log-out goes on.
QCoro::Task<> runLogoutStep(QString name, std::function<QCoro::Task<>()> step)
{
    try {
        // Called inside the try, so a step that throws before it returns its task is caught as
        // well.
        auto running = step();
        co_await running;
    } catch (...) {
        log::debug(kTag, QStringLiteral("log-out: %1 failed: %2").arg(name, humanizeError(std::current_exception())));
    }
}

QCoro::Task<> clearTenantSlug() { return setActiveTenantSlug(std::nullopt); }
// The chats' cache belongs to the signed-in screens; a log-out has them
// loaded (where they cannot be, the log has said so and the cache stays).
QCoro::Task<> clearWhatsappCache()
{
    if (const SignedInFeatures* features = signedInFeatures())
        co_await features->clearChatsCache();
}

QCoro::Task<> runUnawaited(std::function<QCoro::Task<>()> work)
{
    // Nobody awaits this task, so a failure has to end here. The callable is a parameter by value
    // and stays alive in the frame after the caller has returned.
    try {
        auto running = work();
        co_await running;
    } catch (...) {
        log::debug(kTag, QStringLiteral("background step failed: ") + humanizeError(std::current_exception()));
    }
}

// Request bodies are built outside the coroutines: GCC 12 cannot put a
// braced list with string literals into a coroutine frame.
boost::json::value emailBody(const QString& email)
{
    return boost::json::object{{"email", jsonText(email)}};
}

boost::json::value codeBody(const QString& email, const QString& otp)
{
    return boost::json::object{{"email", jsonText(email)}, {"otp", jsonText(otp)}};
}

// A text the server sends back must not carry the code the user typed.
QString withoutCode(QString text, const QString& code)
{
    // An empty search text would match at every position and fill the text with bullets. The six
    // bullets do not depend on the code's length.
    if (!code.isEmpty())
        text.replace(code, QStringLiteral("••••••"));
    return text;
}

} // namespace

User placeholderSessionUser()
{
    return User{QStringLiteral("session"), QStringLiteral("User"), QString(), std::nullopt};
}

QCoro::Task<std::optional<User>> AuthNotifier::build()
{
    CheckInputs in;
    in.guard = ref().guard();
    in.api = ref().read(apiClientProvider);
    in.services = ref().read(sessionServicesProvider);
    in.settings = ref().read(sessionCheckSettingsProvider);
    in.start = ref().read(sessionCheckStartProvider);
    return checkSession(std::move(in));
}

QCoro::Task<boost::json::object> AuthNotifier::requestOtp(QString email)
{
    ApiClient* api = ref().read(apiClientProvider);
    auto request = api->post(QStringLiteral("/login"), emailBody(email));
    const ApiResponse answer = co_await request;
    // A 200 whose body is no object still counts as sent and gives an empty object.
    if (answer.status == 200)
        co_return answer.json.is_object() ? answer.json.as_object() : boost::json::object{};
    QString message = textOfError(answer.json);
    throw ApiFailure(ApiFailure::Kind::BadResponse, message.isEmpty() ? QStringLiteral("Request failed") : message,
                     answer);
}

QCoro::Task<> AuthNotifier::verifyOtp(QString email, QString otp)
{
    // Everything needed later is taken before the first wait; afterwards the notifier may be gone,
    // and the guard tells.
    const state::Guard guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const SessionServices services = ref().read(sessionServicesProvider);
    setState(AsyncValue<std::optional<User>>::loading());

    std::exception_ptr failure;
    try {
        auto request = api->post(QStringLiteral("/login/verify_otp"), codeBody(email, otp));
        const ApiResponse answer = co_await request;
        if (!guard)
            co_return;
        if (answer.status == 200) {
            const auto* body = answer.json.if_object();
            const auto* user = body ? body->if_contains("user") : nullptr;
            if (!user || !user->is_object())
                throw AppException(QStringLiteral("La respuesta del servidor no trae el usuario."));
            setValue(User::fromJson(user->as_object()));
            services.refreshWidgetCredentials();
            // The old headers are dropped before new ones are primed. The priming is not awaited,
            // so signing in does not wait for it.
            services.resetMediaHeaders();
            runUnawaited(services.primeMediaHeaders);
            co_return;
        }
        const QString text = textOfError(answer.json);
        failure = std::make_exception_ptr(
            std::runtime_error(withoutCode(text.isEmpty() ? QStringLiteral("Verification failed") : text, otp).toStdString()));
    } catch (const ApiFailure& requestFailure) {
        failure = std::make_exception_ptr(ApiFailure(requestFailure.kind(), withoutCode(requestFailure.message(), otp),
                                                     requestFailure.response()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard)
        setState(AsyncValue<std::optional<User>>::error(failure));
}

QCoro::Task<> AuthNotifier::logout()
{
    const state::Guard guard = this->guard();
    state::Container* mine = ref().container();
    ApiClient* api = ref().read(apiClientProvider);
    PersistentCookieJar* jar = ref().read(cookieJarProvider);
    const SessionServices services = ref().read(sessionServicesProvider);

    // Device clean-up: each step runs whatever happened to the one before,
    // so a failing step never leaves the slug or the cached chats behind.
    auto widgetStep = runLogoutStep(QStringLiteral("widget credentials"), services.clearWidgetCredentials);
    co_await widgetStep;
    try {
        services.resetMediaHeaders();
        services.clearMediaHeadersSnapshot();
    } catch (...) {
        log::debug(kTag, QStringLiteral("log-out: media headers failed: ") + humanizeError(std::current_exception()));
    }
    auto slugStep = runLogoutStep(QStringLiteral("workspace"), &clearTenantSlug);
    co_await slugStep;
    auto cacheStep = runLogoutStep(QStringLiteral("WhatsApp cache"), &clearWhatsappCache);
    co_await cacheStep;

    // The push registration is taken back before the session ends on the server, and the cookies
    // are cleared only after both. A failure of either, for example offline, is dropped so that
    // the device is signed out all the same.
    try {
        auto unregistering = services.unregisterPush();
        co_await unregistering;
    } catch (...) {
    }
    try {
        auto request = api->del(QStringLiteral("/logout"));
        co_await request;
    } catch (...) {
    }
    if (jar)
        jar->clear();
    auto forgetting = forgetAccountOnDevice();
    co_await forgetting;
    forgetAtLogout();

    if (guard)
        setValue(std::nullopt);
    // A 401 to the server log-out may have restarted the container already.
    if (mine && RootContainer::current() == mine)
        RootContainer::restart();
}

void AuthNotifier::invalidateSession()
{
    state::Container* container = ref().container();
    if (!container)
        return;
    // Read before the value is overwritten below, as it decides on the restart. With several 401
    // answers in a row, the first finds a user and restarts; one that finds none leaves the
    // container alone.
    const AsyncValue<std::optional<User>> current = container->read(authProvider);
    const bool hadUser = current.hasValue() && current.value().has_value();
    setValue(std::nullopt);
    if (hadUser) {
        log::debug(kTag, QStringLiteral("session ended by the server (401)"));
        RootContainer::restart();
    }
}

void installSessionEnder()
{
    // The lambda captures nothing and works on the container it is handed, so it needs no new
    // installation after a restart replaces the root container.
    AuthInterceptor::setSessionEnder([](state::Container& container) {
        container.notifier(authProvider).invalidateSession();
    });
}

} // namespace qm
