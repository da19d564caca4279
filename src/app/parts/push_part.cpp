// The push service in start-up: one per process, given to every root
// container, initialised last at start-up, asked to register when a user
// signs in.
#include "app/app_container.h"
#include "app/app_parts.h"
#include "features/push/push_service.h"

#include <QCoreApplication>

namespace qm {

namespace {

PushService*& processPushService()
{
    static PushService* service = nullptr;
    return service;
}

PushService* pushServiceOfProcess()
{
    PushService*& service = processPushService();
    if (!service) {
        auto* messaging = new ChannelPushMessaging(QCoreApplication::instance());
        service = new PushService(messaging, [] { return AppContainer::current(); }, QCoreApplication::instance());
        QObject::connect(service, &QObject::destroyed, [] { processPushService() = nullptr; });
    }
    return service;
}

QCoro::Task<> initPushOf(state::Container* container)
{
    if (PushService* push = container->read(pushServiceProvider))
        co_await push->init();
}

const AppPartRegistration pushPart([](AppParts& parts) {
    parts.processObjects.push_back([] { return state::overrideWithValue(pushServiceProvider, pushServiceOfProcess()); });
    parts.initPush = [](state::Container& container) { return initPushOf(&container); };
    parts.onSignIn.push_back([](state::Container& container) {
        if (PushService* push = container.read(pushServiceProvider))
            push->registerDevice();
    });
});

} // namespace

} // namespace qm
