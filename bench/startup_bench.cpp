// Start-up to the first window, on a real X server through Qt's xcb platform:
// the time from starting the program to the X server mapping its first
// top-level window, for the real program (which shows its window once the
// first frame, the splash, is drawn) and for a bare Qt Widgets window, started
// in turns so that both see the same load. The counters are the medians of
// the runs and their ratio ("x_bare"; the goal is at most 1.5).
//
// Needs a display: tools/with-display.sh build/startup_bench
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A connection to the display that hears every top-level window being mapped.
class MapWatcher {
public:
    MapWatcher()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            pidAtom_ = atom->atom;
            std::free(atom);
        }
        xcb_flush(connection_);
        ok_ = pidAtom_ != XCB_NONE;
    }
    ~MapWatcher() { xcb_disconnect(connection_); }

    bool ok() const { return ok_; }

    // Waits until a window of process `pid` is mapped; when it was.
    std::optional<Clock::time_point> waitForWindowOf(pid_t pid, std::chrono::seconds limit)
    {
        const auto deadline = Clock::now() + limit;
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const auto at = Clock::now();
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
                std::free(event);
                if (mapped && pidOf(window) == pid)
                    return at;
            }
            if (xcb_connection_has_error(connection_))
                return std::nullopt;
            (void)::poll(&fd, 1, 50);
        }
        return std::nullopt;
    }

private:
    std::optional<pid_t> pidOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::optional<pid_t> pid;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_NONE;
    bool ok_ = false;
};

// A home, runtime and configuration folder of the benchmark's own, so that no
// running program of the user is asked to take the start and nothing of the
// user's is read or written.
const std::vector<std::string>& childEnvironment()
{
    static const std::vector<std::string> env = [] {
        const std::filesystem::path home =
            std::filesystem::temp_directory_path() / ("quelmar-startup-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
        std::vector<std::string> out;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            for (const char* drop : {"HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",
                                     "XDG_CACHE_HOME=", "QT_QPA_PLATFORM=", "QUELMAR_SERVER_URL="})
                if (kv.rfind(drop, 0) == 0)
                    goto next;
            out.push_back(kv);
        next:;
        }
        out.push_back("HOME=" + home.string());
        out.push_back("XDG_RUNTIME_DIR=" + (home / "runtime").string());
        out.push_back("QT_QPA_PLATFORM=xcb");
        return out;
    }();
    return env;
}

// Starts the program, waits for its first window and ends it; the time to
// the window in milliseconds.
std::optional<double> timeToFirstWindow(MapWatcher& watcher, std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = childEnvironment();
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Starts one after the other go slow while the X server and the system
    // still clean up after the last program: each start gets a quiet moment.
    ::usleep(250'000);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return std::nullopt;
    const auto shown = watcher.waitForWindowOf(pid, std::chrono::seconds(20));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!shown)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(*shown - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_FirstWindowBesideABareWindow(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run it through tools/with-display.sh");
        return;
    }
    MapWatcher watcher;
    if (!watcher.ok()) {
        state.SkipWithError("cannot watch the X display");
        return;
    }
    // The program gets a loopback server address: the first window (the
    // splash) never waits for the server.
    // QM_STARTUP_PROGRAM names another build's program to compare with.
    const char* other = std::getenv("QM_STARTUP_PROGRAM");
    const std::vector<std::string> app{other && *other ? other : QM_STARTUP_PROGRAM, "--server", "http://127.0.0.1:9"};
    const std::vector<std::string> bare{QM_STARTUP_BARE_WINDOW};
    // A first start of each, not counted: the files come into the page cache.
    (void)timeToFirstWindow(watcher, bare);
    (void)timeToFirstWindow(watcher, app);
    std::vector<double> bareMs, appMs;
    for (auto _ : state) {
        const auto b = timeToFirstWindow(watcher, bare);
        const auto a = timeToFirstWindow(watcher, app);
        if (!a || !b) {
            state.SkipWithError("a program did not show its window within 20 s");
            return;
        }
        bareMs.push_back(*b);
        appMs.push_back(*a);
        state.SetIterationTime(*a / 1000.0);
    }
    state.counters["bare_ms"] = median(bareMs);
    state.counters["app_ms"] = median(appMs);
    state.counters["x_bare"] = median(appMs) / median(bareMs);
}
BENCHMARK(BM_FirstWindowBesideABareWindow)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
