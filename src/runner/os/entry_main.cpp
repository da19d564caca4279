// The program's main() on this desktop: makes the Qt application, hands the
// command line to the layer and runs the runner's wWinMain.
#include "runner/os/win32_layer.h"
#include "runner/resource.h"
#include "runner/app_icon_frames.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <malloc.h>
#include <thread>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

namespace {

// A stop request (the session ending, Ctrl+C in the terminal, a service
// manager) closes the window as the user would, so the program ends through
// its normal shut-down and exits with 0. The handler only writes a byte; the
// event loop does the rest.
int g_stopPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_stopPipe[1], &byte, 1);
}

void closeWindowsOnStopSignals(QObject* owner)
{
    if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char bytes[16];
        while (::read(g_stopPipe[0], bytes, sizeof bytes) > 0) {
        }
        qm::os::closeTopLevelWindows();
    });
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// The first text the application draws (the sign-in form) needs fontconfig's
// configuration and font caches, which take a while to read; a bare window
// draws no text and never reads them. They are read on a thread of their own
// from the moment the first window is exposed (before that the thread would
// only compete with the window's own start), while the launch screen shows
// and the application loads, so that the text does not wait for them.
// Fontconfig keeps one configuration per process and may be set up from any
// thread; the same thread then fills Qt's font database (the fonts the
// configuration lists), which is one per process too and guarded for use
// from any thread, so the first text finds both ready. (What Qt makes of a
// font to draw with, its engines and their caches, is kept per thread and
// is made by the thread that draws.)
class FontConfigurationAhead : public QObject {
public:
    FontConfigurationAhead() { QCoreApplication::instance()->installEventFilter(this); }
    ~FontConfigurationAhead() override
    {
        if (reader_.joinable())
            reader_.join();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() && !reader_.joinable()) {
            QCoreApplication::instance()->removeEventFilter(this);
            reader_ = std::thread([] {
                FcInit();
                QFontDatabase::families();
            });
        }
        return false;
    }

private:
    std::thread reader_;
};

// The window's icon, the frames of resources/app_icon.ico as the build
// decoded them: made of pixels, with no image format plugin to load and no
// picture to decode before the first window.
QIcon appIcon()
{
    QIcon icon;
    for (const qm::runner::AppIconFrame& frame : qm::runner::kAppIconFrames)
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(frame.pixels), frame.width,
                                                 frame.height, frame.width * 4, QImage::Format(frame.format))));
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    // One allocation arena for every thread of the process. The program's
    // other threads (the font reader above, the engine's library preload,
    // Qt's network and D-Bus threads) allocate little, and mostly while the
    // main thread waits for them; an arena of their own each would keep the
    // pages they touched apart from the main heap for the program's life
    // (about 0.1 MiB at the idle sign-in form). Set before any thread starts.
    ::mallopt(M_ARENA_MAX, 1);
    qm::os::setCommandLineFromArguments(argc, argv);
    int exitCode = 0;
    {
        // No shared OpenGL context here: making it loads the GL driver, which
        // the first window would wait for; the embedded web page makes it the
        // first time one is shown (shared/web/web_page.cpp).
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Quelmar"));
        QApplication::setOrganizationName(QStringLiteral("Quelmar"));
        QApplication::setQuitOnLastWindowClosed(false);
        closeWindowsOnStopSignals(&application);
        const FontConfigurationAhead fonts;
        // The program's resources, as the resource script gives them on Windows.
        qm::os::registerIconResource(IDI_APP_ICON, appIcon);
        exitCode = wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
        // Widgets released at the end of the run are deleted before Qt ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return exitCode;
}
