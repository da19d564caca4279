// The engine on this desktop: a Qt widget view that hosts the application
// code library's root widget, named message channels between that code and
// the plugins, and the first-frame signal that shows the program's window.
#include "engine/engine_api.h"
#include "engine/engine_diagnostics.h"
#include "engine/launch_view.h"
#include "engine/library_preload.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#if !defined(_WIN32)
#include "runner/os/win32_layer.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cwchar>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct QmMessageResponseHandle {
    quint64 id;
};

namespace qm::engine {
namespace {

unsigned g_dpiOverride = 0;
std::string g_lastError;

void fail(const QString& text)
{
    g_lastError = text.toStdString();
    std::fprintf(stderr, "[engine] %s\n", g_lastError.c_str());
    std::fflush(stderr);
}

// A project path: either separator; relative to the program's own folder.
QString resolvePath(const wchar_t* path)
{
    if (!path)
        return {};
    QString p = QString::fromWCharArray(path);
#if !defined(_WIN32)
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    if (QDir::isRelativePath(p))
        p = QDir(QCoreApplication::applicationDirPath()).filePath(p);
    return QDir::cleanPath(p);
}

class Messenger;

// Runs `then` once, when the window system first exposes a window (not after
// the watch is gone).
class FirstExposeWatch : public QObject {
public:
    explicit FirstExposeWatch(std::function<void()> then)
        : then_(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() && then_) {
            QCoreApplication::instance()->removeEventFilter(this);
            std::exchange(then_, {})();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

#if !defined(_WIN32)
// Once a library is loaded, the loader never reads its relocation tables
// again, yet their pages stay in the process. The table of its calls
// (DT_JMPREL) is kept, as the loader binds those on their first use. Only
// pages that lie wholly inside a table are given back; they are never
// written, so a later read (none is expected) finds them as they were in the
// file.
void releaseRelocationTables(uintptr_t base, const ElfW(Dyn)* dynamic)
{
    struct Table {
        ElfW(Sxword) startTag;
        ElfW(Sxword) sizeTag;
        uintptr_t start = 0;
        uintptr_t size = 0;
    };
    Table tables[] = {{DT_RELA, DT_RELASZ}, {DT_RELR, DT_RELRSZ}};
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
        for (Table& t : tables) {
            if (d->d_tag == t.startTag)
                t.start = d->d_un.d_ptr;
            else if (d->d_tag == t.sizeTag)
                t.size = d->d_un.d_val;
        }
    }
    // The loader makes some addresses of the dynamic section absolute as it
    // reads it; the others are still offsets from the library's base.
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (const Table& t : tables) {
        if (!t.start || !t.size)
            continue;
        const uintptr_t start = t.start >= base ? t.start : base + t.start;
        const uintptr_t first = (start + page - 1) / page * page;
        const uintptr_t end = (start + t.size) / page * page;
        if (end > first)
            ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
    }
}
#endif

// Once the start has loaded what it needs, the relocation tables of every
// library in the process are given back: about 2.5 MB at the sign-in form,
// the application library's half a megabyte (its classes' virtual tables name
// Qt's functions one by one) and Qt Widgets' 600 kB the most of it.
void releaseRelocationTablesOfLoadedLibraries()
{
#if !defined(_WIN32)
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type == PT_DYNAMIC && info->dlpi_addr)
                    releaseRelocationTables(info->dlpi_addr, reinterpret_cast<const ElfW(Dyn)*>(
                                                                 info->dlpi_addr + info->dlpi_phdr[i].p_vaddr));
            }
            return 0;
        },
        nullptr);
#endif
}

} // namespace
} // namespace qm::engine

// The handle given out for a messenger outlives it, so that a late call from
// a widget being deleted finds nothing instead of freed memory.
struct QmMessenger {
    QPointer<QObject> impl;
};

namespace {

// What the engine keeps for the whole life of the process (messenger handles,
// the loaded application library) is held here, in a registry that is never
// destroyed: kept on purpose, not lost.
template <typename T>
T* keptForTheProcess(T* object)
{
    static auto* kept = new std::vector<std::unique_ptr<T>>;
    kept->emplace_back(object);
    return object;
}

} // namespace

namespace qm::engine {
namespace {

class Messenger : public QObject {
public:
    Messenger()
        : handle_(keptForTheProcess(new QmMessenger))
    {
        handle_->impl = this;
    }
    // Every call is answered exactly once, also the ones still on their way
    // when the engine ends: a call not delivered yet or left unanswered by its
    // plugin gets the answer of a channel without handler (nothing), one
    // answered already gets its answer. The caller's waiting coroutine then
    // ends instead of staying suspended for good.
    ~Messenger() override
    {
        handle_->impl = nullptr;
        for (auto& [id, q] : std::exchange(queued_, {}))
            if (q.pending.reply)
                q.pending.reply(nullptr, 0, q.pending.user);
        for (auto& [key, call] : std::exchange(pending_, {}))
            if (call.pending.reply)
                call.pending.reply(nullptr, 0, call.pending.user);
        for (auto& [id, a] : std::exchange(answers_, {}))
            a.pending.reply(reinterpret_cast<const uint8_t*>(a.bytes.constData()), static_cast<size_t>(a.bytes.size()),
                            a.pending.user);
    }

    QmMessengerRef handle() const { return handle_; }

    static Messenger* of(QmMessengerRef ref) { return ref ? static_cast<Messenger*>(ref->impl.data()) : nullptr; }

    // Delivery happens on a later turn of the event loop, so a handler set
    // after the send (plugins register after the application starts) still
    // receives it.
    void send(const std::string& channel, QByteArray bytes, QmBinaryReply reply, void* user)
    {
        const quint64 id = ++lastQueued_;
        queued_.emplace(id, Queued{channel, std::move(bytes), Pending{reply, user}});
        QTimer::singleShot(0, this, [this, id] {
            auto it = queued_.find(id);
            if (it == queued_.end())
                return;
            const Queued q = std::move(it->second);
            queued_.erase(it);
            deliver(q.channel, q.bytes, q.pending.reply, q.pending.user);
        });
    }

    void respond(const QmMessageResponseHandle* handle, QByteArray bytes)
    {
        // The handle is only compared, never read: an answered call's handle
        // is freed, and a late or second answer must find nothing.
        auto it = pending_.find(handle);
        if (it == pending_.end())
            return; // already answered, or never given out
        const Pending p = it->second.pending;
        pending_.erase(it);
        if (!p.reply)
            return;
        const quint64 id = ++lastQueued_;
        answers_.emplace(id, Answer{p, std::move(bytes)});
        QTimer::singleShot(0, this, [this, id] {
            auto found = answers_.find(id);
            if (found == answers_.end())
                return;
            const Answer a = std::move(found->second);
            answers_.erase(found);
            a.pending.reply(reinterpret_cast<const uint8_t*>(a.bytes.constData()), static_cast<size_t>(a.bytes.size()),
                            a.pending.user);
        });
    }

    void setHandler(const std::string& channel, QmMessageCallback callback, void* user)
    {
        if (!callback) {
            handlers_.erase(channel);
            return;
        }
        if (!everSet_.count(channel)) {
            everSet_.insert({channel, true});
            order_.push_back(channel);
        }
        handlers_[channel] = Handler{callback, user};
    }

    // A message a handler received, handed on to the handler its channel has
    // now; answered with nothing when the channel has none.
    void forward(const QmMessage* message)
    {
        auto it = handlers_.find(message->channel);
        if (it == handlers_.end()) {
            respond(message->response_handle, QByteArray());
            return;
        }
        const Handler h = it->second;
        h.callback(handle_, message, h.user);
    }

    std::vector<std::string> channels() const
    {
        std::vector<std::string> out;
        for (const auto& c : order_) {
            if (handlers_.count(c))
                out.push_back(c);
        }
        return out;
    }

private:
    struct Handler {
        QmMessageCallback callback;
        void* user;
    };
    struct Pending {
        QmBinaryReply reply;
        void* user;
    };
    struct Queued {
        std::string channel;
        QByteArray bytes;
        Pending pending;
    };
    struct Answer {
        Pending pending;
        QByteArray bytes;
    };

    void deliver(const std::string& channel, const QByteArray& bytes, QmBinaryReply reply, void* user)
    {
        auto it = handlers_.find(channel);
        if (it == handlers_.end()) {
            if (reply)
                reply(nullptr, 0, user);
            return;
        }
        // Each call's handle lives until the call is answered, however long
        // that takes (a plugin may keep it while a dialog is open).
        auto handle = std::make_unique<QmMessageResponseHandle>(QmMessageResponseHandle{++lastId_});
        const QmMessageResponseHandle* key = handle.get();
        pending_.emplace(key, Call{std::move(handle), Pending{reply, user}});
        QmMessage message{sizeof(QmMessage), channel.c_str(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                          static_cast<size_t>(bytes.size()), key};
        const Handler h = it->second;
        h.callback(handle_, &message, h.user);
    }

    QmMessenger* handle_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, bool> everSet_;
    std::vector<std::string> order_;
    struct Call {
        std::unique_ptr<QmMessageResponseHandle> handle;
        Pending pending;
    };
    std::map<const QmMessageResponseHandle*, Call> pending_;
    std::map<quint64, Queued> queued_;  // sent, not delivered yet
    std::map<quint64, Answer> answers_; // answered, not handed back yet
    quint64 lastId_ = 0;
    quint64 lastQueued_ = 0;
};

// The view: hosts the application's root widget and reports each drawn frame.
class EngineView : public QWidget {
public:
    std::function<void()> onFrame;

    explicit EngineView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        setFocusPolicy(Qt::StrongFocus);
    }

    void produceFrame()
    {
        // The launch screen is one picture and an arc on a colour, drawn at
        // once whenever the window shows it: its frame is ready as soon as
        // its picture is read.
        if (launch_ && !isVisible()) {
            // A hidden view hears of its new size only when shown.
            launch_->setGeometry(rect());
            launch_->prepare(devicePixelRatioF());
            frameQueued_ = true;
            reportFrame();
            return;
        }
        if (isVisible()) {
            repaint();
            return;
        }
        // Hidden (the window waits for this very frame): draw the whole
        // tree into an image, which runs every widget's painting.
        if (layout())
            layout()->activate();
        (void)grab();
        // The frame is ready now: reported at once, not after whatever the
        // application queued meanwhile.
        reportFrame();
    }

    // The launch screen lies over the whole view, out of its layout, until
    // the application's own widgets take its place; `shown` runs once it has
    // been drawn on the screen.
    void showLaunchScreen(LaunchScreen screen, std::function<void()> shown)
    {
        launch_ = new LaunchView(std::move(screen), std::move(shown), this);
        launch_->setGeometry(rect());
        launch_->raise();
    }

    // Once the widgets the application queued meanwhile have been shown, so
    // that the next frame draws them instead of the launch screen.
    void endLaunchScreen()
    {
        QPointer<QWidget> launch = launch_.data();
        launch_ = nullptr;
        QTimer::singleShot(0, this, [launch] {
            if (launch) {
                launch->hide();
                launch->deleteLater();
            }
        });
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (launch_)
            launch_->setGeometry(rect());
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), palette().window());
        if (frameQueued_)
            return;
        // Reported once the painting is over, never from inside it.
        frameQueued_ = true;
        QMetaObject::invokeMethod(this, &EngineView::reportFrame, Qt::QueuedConnection);
    }

private:
    void reportFrame()
    {
        if (!frameQueued_)
            return;
        frameQueued_ = false;
        if (onFrame)
            onFrame();
    }

    bool frameQueued_ = false;
    QPointer<LaunchView> launch_;
};

} // namespace
} // namespace qm::engine

struct QmPluginRegistrar {
    QmEngine* engine;
    std::string name;
};

struct QmEngine {
    QString assetsPath;
    QString icuDataPath;
    QString appLibraryPath;
    QmAppEntry entry = nullptr;
    std::vector<std::string> arguments;
    std::vector<char*> argv;
    std::vector<const char*> constArgv;
    std::unique_ptr<qm::engine::Messenger> messenger;
    std::vector<std::unique_ptr<QmPluginRegistrar>> registrars;
    struct Delegate {
        QmWindowProcDelegate fn;
        void* user;
    };
    std::vector<Delegate> delegates;
    struct Callback {
        QmVoidCallback fn;
        void* user;
    };
    std::vector<Callback> destructionHandlers;
    Callback nextFrame{nullptr, nullptr};
    Callback startFailure{nullptr, nullptr};
    Callback willStart{nullptr, nullptr};
    QPointer<QWidget> view;
    QmViewController* controller = nullptr;
    int fontReloads = 0;
    // Given a launch screen, the application starts once it has been shown.
    std::optional<qm::engine::LaunchScreen> launchScreen;
    bool startTried = false;
    bool started = false;

    QByteArray entrySymbol;
    qm::engine::LibraryPreload preload;
    std::unique_ptr<QObject> preloadWatch;

    // Loads the application library and finds its entry; false with the
    // failure written out.
    bool loadLibrary()
    {
        // What it needs is being loaded already (with a launch screen).
        preload.finish();
        auto library = std::make_unique<QLibrary>(appLibraryPath);
        if (!library->load()) {
            qm::engine::fail(QStringLiteral("cannot load the application library: %1").arg(library->errorString()));
            return false;
        }
        // Kept loaded for the life of the process, see ~QmEngine.
        QLibrary* kept = keptForTheProcess(library.release());
        entry = reinterpret_cast<QmAppEntry>(kept->resolve(entrySymbol.constData()));
        if (!entry) {
            qm::engine::fail(
                QStringLiteral("entry %1 missing in %2").arg(QString::fromLatin1(entrySymbol), appLibraryPath));
            return false;
        }
        return true;
    }

    // Runs the application's entry in the view; false with the failure
    // written out.
    bool runEntry(const QmAppHost* host)
    {
        const int rc = entry(host, static_cast<int>(arguments.size()), argv.data());
        if (rc != 0) {
            qm::engine::fail(QStringLiteral("the application entry failed with code %1").arg(rc));
            return false;
        }
        started = true;
        return true;
    }

    void frameDrawn()
    {
        const Callback c = nextFrame;
        nextFrame = Callback{nullptr, nullptr};
        if (c.fn)
            c.fn(c.user);
    }

    ~QmEngine()
    {
        for (auto it = destructionHandlers.rbegin(); it != destructionHandlers.rend(); ++it)
            it->fn(it->user);
        // The library stays loaded for the life of the process: widgets and
        // static objects of the application code may outlive the engine.
    }
};

struct QmView {
    QmViewController* controller;
};

struct QmViewController {
    std::unique_ptr<QmEngine> engine;
    QPointer<qm::engine::EngineView> widget;
    QmView view{this};
    QmAppHost host{};
};

namespace qm::engine {

void setMonitorDpiOverride(unsigned dpi) { g_dpiOverride = dpi; }

std::vector<std::string> pluginNames(QmEngineRef engine)
{
    std::vector<std::string> out;
    if (engine) {
        for (const auto& r : engine->registrars)
            out.push_back(r->name);
    }
    return out;
}

std::vector<std::string> channelNames(QmMessengerRef messenger)
{
    Messenger* m = Messenger::of(messenger);
    return m ? m->channels() : std::vector<std::string>{};
}

std::wstring appLibraryPath(QmEngineRef engine)
{
    return engine ? engine->appLibraryPath.toStdWString() : std::wstring();
}

} // namespace qm::engine

using qm::engine::EngineView;
using qm::engine::Messenger;

extern "C" {

unsigned QmEngineGetMonitorDpi(void* monitor)
{
    if (qm::engine::g_dpiOverride)
        return qm::engine::g_dpiOverride;
    auto* screen = static_cast<QScreen*>(monitor);
    if (!screen && qApp)
        screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<unsigned>(qRound(96 * screen->devicePixelRatio())) : 96u;
}

void QmEngineResyncOutputStreams(void)
{
    // The engine writes through the C streams, which follow a reopened console.
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
}

QmEngineRef QmEngineCreate(const QmEngineProperties* properties)
{
    if (!properties || !properties->app_library_path) {
        qm::engine::fail(QStringLiteral("no application library given"));
        return nullptr;
    }
    if (!qApp) {
        qm::engine::fail(QStringLiteral("the engine needs the application object of the program"));
        return nullptr;
    }
    auto engine = std::make_unique<QmEngine>();
    engine->assetsPath = qm::engine::resolvePath(properties->assets_path);
    engine->icuDataPath = qm::engine::resolvePath(properties->icu_data_path);
    engine->appLibraryPath = qm::engine::resolvePath(properties->app_library_path);
    if (!QFileInfo(engine->appLibraryPath).isFile()) {
        qm::engine::fail(QStringLiteral("application library not found: %1").arg(engine->appLibraryPath));
        return nullptr;
    }
    engine->entrySymbol = properties->entrypoint && *properties->entrypoint ? QByteArray(properties->entrypoint)
                                                                            : QByteArray(QM_APP_ENTRY_SYMBOL);
    if (const QmLaunchScreen* l = properties->launch_screen) {
        engine->launchScreen = qm::engine::LaunchScreen{
            QColor::fromRgba(l->background),
            l->image_path ? qm::engine::resolvePath(l->image_path) : QString(),
            l->image_size,
            l->gap,
            l->arc_diameter,
            l->arc_stroke,
            QColor::fromRgba(l->arc_color)};
    } else if (!engine->loadLibrary()) {
        return nullptr;
    }
    for (int i = 0; i < properties->entrypoint_argc && properties->entrypoint_argv; ++i)
        engine->arguments.emplace_back(properties->entrypoint_argv[i] ? properties->entrypoint_argv[i] : "");
    for (auto& a : engine->arguments) {
        engine->argv.push_back(a.data());
        engine->constArgv.push_back(a.c_str());
    }
    engine->argv.push_back(nullptr);
    engine->constArgv.push_back(nullptr);
    engine->messenger = std::make_unique<Messenger>();
    qm::engine::g_lastError.clear();
    return engine.release();
}

void QmEngineDestroy(QmEngineRef engine) { delete engine; }

const char* QmEngineLastError(void) { return qm::engine::g_lastError.c_str(); }

QmMessengerRef QmEngineGetMessenger(QmEngineRef engine)
{
    return engine && engine->messenger ? engine->messenger->handle() : nullptr;
}

QmPluginRegistrarRef QmEngineGetPluginRegistrar(QmEngineRef engine, const char* name)
{
    if (!engine || !name)
        return nullptr;
    for (const auto& r : engine->registrars) {
        if (r->name == name)
            return r.get();
    }
    engine->registrars.push_back(std::make_unique<QmPluginRegistrar>(QmPluginRegistrar{engine, name}));
    return engine->registrars.back().get();
}

void QmEngineSetNextFrameCallback(QmEngineRef engine, QmVoidCallback callback, void* user_data)
{
    if (engine)
        engine->nextFrame = QmEngine::Callback{callback, user_data};
}

void QmEngineSetStartFailureCallback(QmEngineRef engine, QmVoidCallback callback, void* user_data)
{
    if (engine)
        engine->startFailure = QmEngine::Callback{callback, user_data};
}

void QmEngineSetWillStartCallback(QmEngineRef engine, QmVoidCallback callback, void* user_data)
{
    if (engine)
        engine->willStart = QmEngine::Callback{callback, user_data};
}

bool QmEngineApplicationStarted(QmEngineRef engine) { return engine && engine->started; }

void QmEngineReloadSystemFonts(QmEngineRef engine)
{
    if (!engine)
        return;
    ++engine->fontReloads;
    if (engine->view)
        engine->view->update();
}

bool QmEngineHandleTopLevelWindowMessage(QmEngineRef engine, void* window, unsigned message, uintptr_t wparam,
                                         intptr_t lparam, intptr_t* result)
{
    if (!engine)
        return false;
    // WM_SETTINGCHANGE for "ImmersiveColorSet": the desktop's light or dark
    // choice changed. The application hears it as the toolkit's theme change,
    // as it does where the platform reports it itself.
    constexpr unsigned kSettingChange = 0x001A;
    if (message == kSettingChange && lparam && engine->view &&
        std::wcscmp(reinterpret_cast<const wchar_t*>(lparam), L"ImmersiveColorSet") == 0)
        QCoreApplication::postEvent(engine->view, new QEvent(QEvent::ThemeChange));
    for (const auto& d : engine->delegates) {
        intptr_t r = 0;
        if (d.fn(window, message, wparam, lparam, d.user, &r)) {
            if (result)
                *result = r;
            return true;
        }
    }
    return false;
}

// With a launch screen: once it has been drawn on the screen (or, when its
// window stays hidden, once its first frame was reported), the library is
// loaded and the application started on the next turn, so that the window is
// on the screen meanwhile.
static void startApplicationSoon(QmEngine* e, EngineView* view)
{
    // A view taken out of its controller (which ended the engine) has no
    // frame handler any more; a start is tried once.
    if (!view->onFrame || e->startTried)
        return;
    e->startTried = true;
    QTimer::singleShot(0, view, [e, view] {
        if (!view->onFrame)
            return;
        if (const QmEngine::Callback before = std::exchange(e->willStart, QmEngine::Callback{}); before.fn)
            before.fn(before.user);
        if (!e->loadLibrary() || !e->runEntry(&e->controller->host)) {
            const QmEngine::Callback failed = e->startFailure;
            if (failed.fn)
                failed.fn(failed.user);
            return;
        }
        qm::engine::releaseRelocationTablesOfLoadedLibraries();
        view->endLaunchScreen();
    });
}

static bool hostSend(QmMessengerRef messenger, const char* channel, const uint8_t* message, size_t size,
                     QmBinaryReply reply, void* user)
{
    return QmMessengerSend(messenger, channel, message, size, reply, user);
}

static void hostRespond(QmMessengerRef messenger, const QmMessageResponseHandle* handle, const uint8_t* data,
                        size_t size)
{
    QmMessengerSendResponse(messenger, handle, data, size);
}

static void hostSetHandler(QmMessengerRef messenger, const char* channel, QmMessageCallback callback, void* user)
{
    QmMessengerSetCallback(messenger, channel, callback, user);
}

QmViewControllerRef QmViewControllerCreate(int width, int height, QmEngineRef engine)
{
    std::unique_ptr<QmEngine> owned(engine);
    if (!owned) {
        qm::engine::fail(QStringLiteral("no engine for the view controller"));
        return nullptr;
    }
    auto controller = std::make_unique<QmViewController>();
    controller->engine = std::move(owned);
    QmEngine* e = controller->engine.get();
    auto* view = new EngineView;
    controller->widget = view;
    e->view = view;
    e->controller = controller.get();
    const qreal ratio = view->devicePixelRatioF();
    view->resize(qRound(width / ratio), qRound(height / ratio));
    controller->host = QmAppHost{sizeof(QmAppHost), view, e->messenger->handle(), hostSend, hostRespond,
                                 hostSetHandler};
    if (e->launchScreen) {
        // While the launch screen shows, the libraries the application
        // library needs are loaded on a thread: from the moment the window is
        // exposed, as before that the thread would only compete with the
        // window's own start.
        e->preloadWatch = std::make_unique<qm::engine::FirstExposeWatch>(
            [e] { e->preload.start(QFile::encodeName(e->appLibraryPath).toStdString()); });
        view->showLaunchScreen(*e->launchScreen, [e, view] { startApplicationSoon(e, view); });
        view->onFrame = [e, view] {
            e->frameDrawn();
            // Shown on this frame: starts once the screen has it; left hidden: starts now.
            if (!view->isVisible())
                startApplicationSoon(e, view);
        };
        return controller.release();
    }
    view->onFrame = [e] { e->frameDrawn(); };
    if (!e->runEntry(&controller->host)) {
        QmViewControllerDestroy(controller.release());
        return nullptr;
    }
    return controller.release();
}

void QmViewControllerDestroy(QmViewControllerRef controller)
{
    if (!controller)
        return;
    // The view may be deleted from inside an event of one of its own widgets
    // (a button that closes the window): take it out now, delete it later.
    if (EngineView* view = controller->widget) {
        view->onFrame = nullptr;
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }
    delete controller;
}

QmEngineRef QmViewControllerGetEngine(QmViewControllerRef controller)
{
    return controller ? controller->engine.get() : nullptr;
}

QmViewRef QmViewControllerGetView(QmViewControllerRef controller)
{
    return controller && controller->widget ? &controller->view : nullptr;
}

void QmViewControllerForceRedraw(QmViewControllerRef controller)
{
    if (!controller || !controller->widget)
        return;
    QPointer<EngineView> view = controller->widget;
    QTimer::singleShot(0, view, [view] {
        if (view)
            view->produceFrame();
    });
}

void* QmViewGetNativeWindow(QmViewRef view)
{
    if (!view || !view->controller->widget)
        return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(view->controller->widget->winId());
#else
    return qm::os::handleOf(view->controller->widget);
#endif
}

bool QmMessengerSend(QmMessengerRef messenger, const char* channel, const uint8_t* message, size_t size,
                     QmBinaryReply reply, void* user_data)
{
    Messenger* m = Messenger::of(messenger);
    if (!m || !channel)
        return false;
    m->send(channel, QByteArray(reinterpret_cast<const char*>(message), message ? static_cast<qsizetype>(size) : 0),
            reply, user_data);
    return true;
}

void QmMessengerSendResponse(QmMessengerRef messenger, const QmMessageResponseHandle* handle, const uint8_t* data,
                             size_t size)
{
    if (Messenger* m = Messenger::of(messenger))
        m->respond(handle, QByteArray(reinterpret_cast<const char*>(data), data ? static_cast<qsizetype>(size) : 0));
}

void QmMessengerSetCallback(QmMessengerRef messenger, const char* channel, QmMessageCallback callback,
                            void* user_data)
{
    if (Messenger* m = Messenger::of(messenger); m && channel)
        m->setHandler(channel, callback, user_data);
}

void QmMessengerForward(QmMessengerRef messenger, const QmMessage* message)
{
    if (Messenger* m = Messenger::of(messenger); m && message && message->channel)
        m->forward(message);
}

QmMessengerRef QmPluginRegistrarGetMessenger(QmPluginRegistrarRef registrar)
{
    return registrar ? QmEngineGetMessenger(registrar->engine) : nullptr;
}

QmViewRef QmPluginRegistrarGetView(QmPluginRegistrarRef registrar)
{
    if (!registrar || !registrar->engine->controller)
        return nullptr;
    return QmViewControllerGetView(registrar->engine->controller);
}

int QmPluginRegistrarGetArguments(QmPluginRegistrarRef registrar, const char* const** argv)
{
    if (!registrar)
        return 0;
    if (argv)
        *argv = registrar->engine->constArgv.data();
    return static_cast<int>(registrar->engine->arguments.size());
}

void QmPluginRegistrarRegisterTopLevelWindowProcDelegate(QmPluginRegistrarRef registrar,
                                                         QmWindowProcDelegate delegate, void* user_data)
{
    if (registrar && delegate)
        registrar->engine->delegates.push_back(QmEngine::Delegate{delegate, user_data});
}

void QmPluginRegistrarAddDestructionHandler(QmPluginRegistrarRef registrar, QmVoidCallback handler, void* user_data)
{
    if (registrar && handler)
        registrar->engine->destructionHandlers.push_back(QmEngine::Callback{handler, user_data});
}

} // extern "C"
