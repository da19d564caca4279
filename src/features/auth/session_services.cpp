/*
 * Wires the session's side effects to the services of one container. A set of no-op steps is made
 * first and then overwritten with steps that look their service up in the container when they run,
 * not when they are built. Each step that reads the container first checks that it still exists,
 * because a step can be called long after the set was made. The check's settings come from here
 * too, with an environment override for the probe address.
 */
#include "features/auth/session_services.h"

#include "features/push/push_service.h"
#include "features/widget/widget_service.h"
#include "shared/media/media_headers.h"

#include <QPointer>

namespace qm {

const state::Provider<SessionServices> sessionServicesProvider{
    QStringLiteral("sessionServicesProvider"), &sessionServicesFor};
// The default is an empty function, so a caller must test it before calling: calling an empty
// std::function throws.
const state::Provider<SessionCheckStart> sessionCheckStartProvider{
    QStringLiteral("sessionCheckStartProvider"), [](state::Ref&) { return SessionCheckStart{}; }};
const state::Provider<SessionCheckSettings> sessionCheckSettingsProvider{
    QStringLiteral("sessionCheckSettingsProvider"), [](state::Ref&) { return defaultSessionCheckSettings(); }};

namespace {

// The co_return makes this a coroutine that is finished at once, so an unused step can be awaited
// like a real one.
QCoro::Task<> nothingToAwait() { co_return; }

// The container may be gone (restarted) by the time a step runs; then there
// is nothing left to prime.
QCoro::Task<> refreshWidgetOf(state::Container* container, QPointer<QObject> alive)
{
    if (!alive)
        co_return;
    // The shared pointer is held in the coroutine's frame, so the service outlives the await even
    // if the container goes away meanwhile.
    const std::shared_ptr<WidgetService> widget = container->read(widgetServiceProvider);
    co_await widget->refreshCredentials();
}

QCoro::Task<> clearWidgetOf(state::Container* container, QPointer<QObject> alive)
{
    if (!alive)
        co_return;
    const std::shared_ptr<WidgetService> widget = container->read(widgetServiceProvider);
    co_await widget->clearCredentials();
}

// The push service lives with the process; the container only hands it over.
QCoro::Task<> unregisterPushOf(state::Container* container, QPointer<QObject> alive)
{
    // A container that is gone and a null push service end the same way: the step finishes without
    // doing anything.
    PushService* push = alive ? container->read(pushServiceProvider) : nullptr;
    if (push)
        co_await push->unregisterDevice();
}

QCoro::Task<> primeHeadersOf(state::Container* container, QPointer<QObject> alive)
{
    if (alive)
        primeMediaHeaders(*container);
    co_return;
}

} // namespace

SessionServices defaultSessionServices()
{
    // Every member gets a callable, so the session can run any step without testing it for empty.
    SessionServices services;
    services.primeMediaHeaders = &nothingToAwait;
    services.resetMediaHeaders = [] {};
    services.clearMediaHeadersSnapshot = [] {};
    services.refreshWidgetCredentials = [] {};
    services.clearWidgetCredentials = &nothingToAwait;
    services.unregisterPush = &nothingToAwait;
    return services;
}

SessionServices sessionServicesFor(state::Ref& ref)
{
    SessionServices services = defaultSessionServices();
    state::Container* container = ref.container();
    // The raw container pointer cannot tell whether its target still exists. The QPointer turns
    // null when the context object is destroyed, so it must be tested before each use of the
    // container.
    const QPointer<QObject> alive = container->context();
    services.primeMediaHeaders = [container, alive] { return primeHeadersOf(container, alive); };
    services.resetMediaHeaders = [container, alive] {
        if (alive)
            container->read(mediaHeadersProvider)->reset();
    };
    // The snapshot belongs to the process, so this step needs no container and no check.
    services.clearMediaHeadersSnapshot = [] { setMediaHeadersSnapshot({}); };
    // The task is dropped rather than returned, so the caller goes on without waiting for the
    // widget.
    services.refreshWidgetCredentials = [container, alive] { refreshWidgetOf(container, alive); };
    services.clearWidgetCredentials = [container, alive] { return clearWidgetOf(container, alive); };
    services.unregisterPush = [container, alive] { return unregisterPushOf(container, alive); };
    return services;
}

SessionCheckSettings defaultSessionCheckSettings()
{
    SessionCheckSettings settings;
    const QString fromEnvironment = qEnvironmentVariable(kInternetProbeUrlEnvironmentVariable).trimmed();
    const QUrl candidate(fromEnvironment);
    // The scheme test matters because QUrl accepts relative text: "host/check" is valid but has no
    // scheme, so the default address is used. Blank or unset text falls back in the same way.
    settings.internetProbeUrl = !fromEnvironment.isEmpty() && candidate.isValid()
                                        && (candidate.scheme() == QLatin1String("https")
                                            || candidate.scheme() == QLatin1String("http"))
                                    ? candidate
                                    : QUrl(QString::fromLatin1(kDefaultInternetProbeUrl));
    return settings;
}

} // namespace qm
