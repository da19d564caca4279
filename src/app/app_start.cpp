#include "app/app_start.h"

#include "core/api_interceptors.h"
#include "core/api_providers.h"
#include "app/app_container.h"
#include "app/app_parts.h"
#include "app/next_frame.h"
#include "app/router/deep_link_source.h"
#include "core/server_url.h"
#include "features/auth/session_services.h"
#include "app/splash_screens.h"
#include "app/telmis_app.h"
#include "framework/async/later.h"
#include "framework/log/log.h"
#include "framework/state/provider_scope.h"
#include "framework/state/providers.h"
#include "shared/widgets/app_icon.h"
#include "shared/widgets/focus_ring.h"
#include "shared/widgets/wheel_guard.h"

#include <QApplication>
#include <QFutureInterface>
#include <QPixmapCache>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qm {
namespace {

const QString kAppTag = QStringLiteral("app");
constexpr int kStylePictureCacheKiB = 1024;

struct Process {
    // The frame that holds the application's view in the host or in a window.
    QPointer<QWidget> frame;
    bool ownWindow = false;
    ApiClientAndJar client;
    QMetaObject::Connection quitHook;
    bool exitHook = false;
    QPointer<DeepLinkSource> links;
};

// Never destroyed: what it holds (the client, the jar) goes in
// stopApplication(), before the application object; nothing of Qt may be
// destroyed by a static destructor after main.
Process& process()
{
    static Process* p = new Process;
    return *p;
}

// The last chance to end the application while Qt still runs: the
// application object's destructor calls this first. The program's message
// loop is not Qt's, so "about to quit" may never come; a window closed by the
// user or a stop signal ends here.
void stopAtExit()
{
    stopApplication();
    // No event loop turns again: what the stop left queued runs now (work
    // resumed later, then what it released with deleteLater: sockets,
    // replies, clients), so nothing is left half done.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Puts `view` in the frame in place of what it showed. What showed stays
// over it until the event loop has run what the new view queued (the root
// view's first rebuilds: its theme, the session gate's face): a frame drawn
// in between would show the new view half made, in the default palette.
void mount(QWidget* view)
{
    QWidget* frame = process().frame;
    if (!frame) {
        delete view;
        return;
    }
    QLayout* layout = frame->layout();
    QList<QPointer<QWidget>> shown;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget())
            shown.append(old);
        delete item;
    }
    layout->addWidget(view);
    view->show();
    for (const QPointer<QWidget>& old : shown)
        old->raise();
    QMetaObject::invokeMethod(
        frame,
        [shown] {
            for (const QPointer<QWidget>& old : shown) {
                if (old) {
                    old->hide();
                    old->deleteLater();
                }
            }
        },
        Qt::QueuedConnection);
}

QWidget* makeFrame(QWidget* host)
{
    auto* frame = new QWidget(host);
    frame->setObjectName(QStringLiteral("applicationFrame"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (host && host->layout()) {
        host->layout()->addWidget(frame);
        process().ownWindow = false;
    } else if (!host) {
        frame->setWindowTitle(TelmisApp::kTitle);
        frame->resize(1280, 720);
        process().ownWindow = true;
    }
    return frame;
}

// Ends once the application's frame has drawn its next frame (at once when
// there is no frame; when the frame goes first, with it).
QCoro::Task<> untilNextFrameDrawn()
{
    QWidget* frame = process().frame;
    if (!frame)
        co_return;
    QFutureInterface<void> drawn;
    drawn.reportStarted();
    // Its end reports the frame drawn: after the frame, or with the frame.
    auto* marker = new QObject(frame);
    QObject::connect(marker, &QObject::destroyed, [drawn]() mutable { drawn.reportFinished(); });
    afterNextFrame(frame, [marker = QPointer<QObject>(marker)] { delete marker.data(); });
    auto watched = qCoro(drawn.future());
    QCoro::Task<> finished = watched.waitForFinished();
    co_await finished;
}

// The container current then (the first, unless a restart replaced it).
QCoro::Task<> initPushAfterFirstFrame()
{
    co_await untilNextFrameDrawn();
    if (state::Container* container = AppContainer::current())
        co_await initPush(container);
}

} // namespace

AppRoot::AppRoot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appRoot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AppContainer::setFrameWidget(this);
    connect(&AppContainer::notifier(), &RootContainerNotifier::valueChanged, this,
            [this](state::Container* container) { show(container); });
    show(AppContainer::current());
}

void AppRoot::show(state::Container* container)
{
    if (scope_) {
        // Out of the tree at once: nothing under it rebuilds against the old
        // container, which is disposed after the next frame.
        layout()->removeWidget(scope_);
        scope_->hide();
        scope_->setParent(nullptr);
        scope_->deleteLater();
        scope_ = nullptr;
        app_ = nullptr;
    }
    if (!container)
        return;
    auto* scope = new state::ProviderScope(container, this);
    scope->setObjectName(QStringLiteral("rootScope"));
    app_ = new TelmisApp(scope);
    scope->setChild(app_);
    layout()->addWidget(scope);
    scope_ = scope;
}

void followCurrentContainer(ApiClient& client)
{
    AuthInterceptor* interceptor = client.interceptor<AuthInterceptor>();
    if (!interceptor)
        return;
    interceptor->setContainer(AppContainer::current());
    // The client is the connection's context: the interceptor dies with it.
    QObject::connect(&AppContainer::notifier(), &RootContainerNotifier::valueChanged, &client,
                     [interceptor](state::Container* container) {
                         if (container)
                             interceptor->setContainer(container);
                     });
}

QCoro::Task<> initPush(state::Container* container)
{
    log::debug(kAppTag, QStringLiteral("cold start — push init begins"));
    try {
        const auto& init = AppParts::instance().initPush;
        if (init && container) {
            QCoro::Task<> started = init(*container);
            co_await started;
        }
    } catch (const std::exception& e) {
        log::debug(QStringLiteral("push"), QStringLiteral("init skipped: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        log::debug(QStringLiteral("push"), QStringLiteral("init skipped: unknown failure"));
    }
}

QCoro::Task<> startApplication(StartOptions options)
{
    Process& p = process();
    delete p.links;
    p.links = new DeepLinkSource(options.arguments);
    // 1, 2: the binding exists (the program made the QApplication); the splash.
    // The style draws a widget's decorations (a drop-down's arrow) once and
    // keeps the picture under a key that holds the widget's palette; the
    // style sheet gives every widget it styles a palette of its own, so the
    // pictures of widgets gone with their page are never used again. A
    // screen's worth is all the cache needs (Qt's own bound is 10 MiB).
    QPixmapCache::setCacheLimit(kStylePictureCacheKiB);
    p.frame = makeFrame(options.host);
    mount(new SplashScreen);
    if (p.ownWindow)
        p.frame->show();
    ui::installWheelGuard();
    ui::installFocusRing();
    if (!p.quitHook)
        p.quitHook = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { stopApplication(); });
    if (!p.exitHook) {
        p.exitHook = true;
        qAddPostRoutine(stopAtExit);
    }

    ApiClientSetup setup = std::move(options.client);
    if (setup.baseUrl.isEmpty()) {
        const ServerUrlResolution server = resolveServerUrlFromProcess(options.arguments);
        if (!server.ok()) {
            log::debug(kAppTag, server.error);
            mount(new StartupFailureScreen(server.error));
            co_return;
        }
        setup.baseUrl = *server.url;
    }

    // 3: the client and its cookie jar.
    ApiClientAndJar made = co_await createApiClient(std::move(setup));
    if (!p.frame)
        co_return; // stopped meanwhile
    p.client = made;

    // 4, 5: the process-wide objects and the first container.
    std::vector<state::Override> overrides{state::overrideWithValue(apiClientProvider, made.client.get()),
                                           state::overrideWithValue(cookieJarProvider, made.jar.get()),
                                           // The first screen is painted before the check sets
                                           // up the network stack.
                                           state::overrideWithValue(sessionCheckStartProvider,
                                                                    SessionCheckStart(&untilNextFrameDrawn))};
    for (const auto& object : AppParts::instance().processObjects)
        overrides.push_back(object());
    AppContainer::start([overrides] { return std::make_unique<state::Container>(overrides); });

    // 6: the 401 rule follows the current container.
    followCurrentContainer(*made.client);

    // 7: the root builder in place of the splash.
    mount(new AppRoot);

    // 8: push, last and not awaited, once the first frame is drawn: its
    // first calls (which this desktop's plugin refuses) need not delay it.
    initPushAfterFirstFrame();
}

DeepLinkSource* linkSource()
{
    return process().links;
}

QWidget* applicationView()
{
    QWidget* frame = process().frame;
    if (!frame || !frame->layout() || frame->layout()->count() == 0)
        return nullptr;
    return frame->layout()->itemAt(0)->widget();
}

void listenForLaterStarts()
{
    if (DeepLinkSource* links = process().links)
        links->listenForLaterStarts();
}

void releaseStartMemory()
{
    log::debug(QStringLiteral("app"), QStringLiteral("start settled"));
    releaseAppIconSource();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void stopApplication()
{
    Process& p = process();
    QObject::disconnect(p.quitHook);
    if (QWidget* frame = p.frame) {
        p.frame = nullptr;
        delete frame;
    }
    AppContainer::setFrameWidget(nullptr);
    AppContainer::shutdown();
    p.client = {};
    delete p.links;
    p.links = nullptr;
    // Waits that ended with the windows (a sheet or dialog still open) end
    // now, while Qt still runs.
    async::finishPending();
}

} // namespace qm
