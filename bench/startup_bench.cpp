// Start-up on a real X server through Qt's xcb platform, the real program
// beside a bare Qt Widgets window, started in turns so that both see the same
// load; the counters are the medians of the runs and their ratio ("x_bare";
// the goal is at most 1.5 for both times, 1.3 for the memory):
// - BM_FirstWindowBesideABareWindow: from the start to the X server mapping
//   the first top-level window (the program's launch screen);
// - BM_SignInFormBesideABareWindow: from the start to the first paint of the
//   screen each one settles on, the sign-in form against the demo server (no
//   session kept) and the bare window's empty face, seen by probing the
//   window's pixels on the root window;
// - BM_BoardsListBesideABareWindow: the same with a session kept: the program
//   starts with the session cookie of a user signed in once through the demo
//   server's one-time code in its cookie store, and settles on the boards list;
// - BM_IdleMemoryBesideABareWindow: the resident memory of each once it has
//   settled (the sign-in form), and how much of the program's is its library
//   (data/app.so).
//
// Needs a display: tools/with-display.sh build/startup_bench
#include "core/cookie_jar.h"

#include <benchmark/benchmark.h>

#include <QNetworkCookie>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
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

    struct Mapped {
        Clock::time_point at;
        xcb_window_t window;
    };

    // Waits until a window of process `pid` is mapped; when it was.
    std::optional<Clock::time_point> waitForWindowOf(pid_t pid, std::chrono::seconds limit)
    {
        const auto mapped = waitForMappedWindowOf(pid, limit);
        if (!mapped)
            return std::nullopt;
        return mapped->at;
    }

    // Waits until a window of process `pid` is mapped: when, and which.
    std::optional<Mapped> waitForMappedWindowOf(pid_t pid, std::chrono::seconds limit)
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
                    return Mapped{at, window};
            }
            if (xcb_connection_has_error(connection_))
                return std::nullopt;
            (void)::poll(&fd, 1, 50);
        }
        return std::nullopt;
    }

    // Every 16th row of `window` as the root window shows it (what is on the
    // screen, whatever draws it), one 32-bit pixel each.
    std::vector<uint32_t> probe(xcb_window_t window)
    {
        if (!placed_ || placedWindow_ != window) {
            placed_ = place(window);
            placedWindow_ = window;
        }
        std::vector<uint32_t> pixels;
        if (!placed_)
            return pixels;
        const Area& a = *placed_;
        std::vector<xcb_get_image_cookie_t> rows;
        for (int y = 0; y < a.height; y += 16)
            rows.push_back(xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(a.x),
                                         int16_t(a.y + y), uint16_t(a.width), 1, ~0u));
        pixels.reserve(rows.size() * size_t(a.width));
        for (const auto cookie : rows) {
            xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
            if (!reply)
                continue;
            const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
            const int count = xcb_get_image_data_length(reply) / 4;
            pixels.insert(pixels.end(), data, data + count);
            std::free(reply);
        }
        return pixels;
    }

private:
    struct Area {
        int x, y, width, height;
    };

    // Where `window` lies on the root window, clipped to the screen.
    std::optional<Area> place(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!geometry)
            return std::nullopt;
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        std::optional<Area> area;
        if (origin) {
            const int x = std::max<int>(0, origin->dst_x), y = std::max<int>(0, origin->dst_y);
            area = Area{x, y, std::min<int>(geometry->width, screen->width_in_pixels - x),
                        std::min<int>(geometry->height, screen->height_in_pixels - y)};
        }
        std::free(origin);
        std::free(geometry);
        if (area && (area->width <= 0 || area->height <= 0))
            area.reset();
        return area;
    }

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
    std::optional<Area> placed_;
    xcb_window_t placedWindow_ = 0;
};

// Whether two probes show the same picture: all but a few pixels alike (a
// text caret may blink in one of them).
bool samePicture(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return false;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differ += (a[i] & 0xffffff) != (b[i] & 0xffffff);
    return differ * 1000 <= a.size();
}

// A home, runtime and configuration folder of the benchmark's own, so that no
// running program of the user is asked to take the start and nothing of the
// user's is read or written.
const std::filesystem::path& childHome()
{
    static const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("quelmar-startup-bench-" + std::to_string(::getpid()));
    return home;
}

const std::vector<std::string>& childEnvironment()
{
    static const std::vector<std::string> env = [] {
        const std::filesystem::path& home = childHome();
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

pid_t spawn(std::vector<std::string> words, const posix_spawn_file_actions_t* actions = nullptr)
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
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0)
        return 0;
    return pid;
}

void end(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// The resident memory of a process, in MiB.
double residentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// The resident memory of the mappings of `pid` whose file name ends in
// `suffix`, in MiB.
double residentMiBOf(pid_t pid, const std::string& suffix)
{
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool ours = false;
    double kb = 0;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            if (ours)
                kb += std::strtod(line.c_str() + 4, nullptr);
        } else if (const auto dash = line.find('-');
                   dash != std::string::npos && dash == line.find_first_not_of("0123456789abcdef")) {
            // A mapping's first line: "start-end perms offset dev inode [path]".
            ours = line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
        }
    }
    return kb / 1024.0;
}

// Starts the program, waits for its first window and ends it; the time to
// the window in milliseconds.
std::optional<double> timeToFirstWindow(MapWatcher& watcher, const std::vector<std::string>& words)
{
    // Starts one after the other go slow while the X server and the system
    // still clean up after the last program: each start gets a quiet moment.
    ::usleep(250'000);
    const auto start = Clock::now();
    const pid_t pid = spawn(words);
    if (!pid)
        return std::nullopt;
    const auto shown = watcher.waitForWindowOf(pid, std::chrono::seconds(20));
    end(pid);
    if (!shown)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(*shown - start).count();
}

// What a start showed once it settled: its picture, how long after the start
// that picture was first on the screen, and the resident memory then.
struct Settled {
    std::vector<uint32_t> picture;
    double firstShownMs = 0;
    double residentMiB = 0;
    double libraryMiB = 0;  // of it, the program's library (data/app.so)
};

// Starts the program and watches its window until it has shown the same
// picture for a second; `expected`, when given, ends the watch as soon as the
// window shows that picture.
std::optional<Settled> watchStart(MapWatcher& watcher, const std::vector<std::string>& words,
                                  const std::vector<uint32_t>* expected = nullptr)
{
    ::usleep(250'000);  // a quiet moment, as above
    const auto start = Clock::now();
    const pid_t pid = spawn(words);
    if (!pid)
        return std::nullopt;
    const auto mapped = watcher.waitForMappedWindowOf(pid, std::chrono::seconds(20));
    if (!mapped) {
        end(pid);
        return std::nullopt;
    }
    const auto ms = [&](Clock::time_point at) { return std::chrono::duration<double, std::milli>(at - start).count(); };
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    std::optional<Settled> out;
    std::vector<uint32_t> last;
    Clock::time_point lastChange = Clock::now();
    while (Clock::now() < deadline) {
        const auto at = Clock::now();
        std::vector<uint32_t> now = watcher.probe(mapped->window);
        if (expected) {
            if (samePicture(now, *expected)) {
                out = Settled{std::move(now), ms(at), residentMiB(pid), residentMiBOf(pid, "/app.so")};
                break;
            }
        } else if (!samePicture(now, last)) {
            last = std::move(now);
            lastChange = at;
        } else if (at - lastChange > std::chrono::seconds(1)) {
            out = Settled{last, ms(lastChange), residentMiB(pid), residentMiBOf(pid, "/app.so")};
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    end(pid);
    return out;
}

// The demo workspace server on a free loopback port, for as long as it lives.
class DemoServerProcess {
public:
    DemoServerProcess()
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        pid_ = spawn({QM_STARTUP_DEMO_SERVER, "--port", "0"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (!pid_) {
            ::close(out[0]);
            return;
        }
        // Reads its console until it names its address.
        std::string text;
        pollfd fd{out[0], POLLIN, 0};
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (url_.empty() && Clock::now() < deadline && ::poll(&fd, 1, 200) >= 0) {
            char buffer[512];
            const ssize_t n = (fd.revents & (POLLIN | POLLHUP)) ? ::read(out[0], buffer, sizeof buffer) : 0;
            if (n < 0 || ((fd.revents & POLLHUP) && n == 0))
                break;
            text.append(buffer, size_t(n));
            const auto at = text.find("listening on ");
            const auto endOfLine = at == std::string::npos ? at : text.find('\n', at);
            if (endOfLine != std::string::npos)
                url_ = text.substr(at + 13, endOfLine - at - 13);
        }
        // Its later lines are kept: the one-time codes it prints.
        std::thread([fd = out[0], console = console_] {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
                const std::lock_guard<std::mutex> lock(console->mutex);
                console->text.append(buffer, size_t(n));
            }
            ::close(fd);
        }).detach();
    }
    ~DemoServerProcess()
    {
        if (pid_)
            end(pid_);
    }
    const std::string& url() const { return url_; }

    // The last one-time code the server printed for `email` (it prints
    // "code for EMAIL: CODE"), waiting for it a while.
    std::optional<std::string> codeFor(const std::string& email)
    {
        const std::string mark = "code for " + email + ": ";
        for (const auto deadline = Clock::now() + std::chrono::seconds(10); Clock::now() < deadline;) {
            {
                const std::lock_guard<std::mutex> lock(console_->mutex);
                const auto at = console_->text.rfind(mark);
                const auto endOfLine = at == std::string::npos ? at : console_->text.find('\n', at);
                if (endOfLine != std::string::npos)
                    return console_->text.substr(at + mark.size(), endOfLine - at - mark.size());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

private:
    struct Console {
        std::mutex mutex;
        std::string text;
    };
    pid_t pid_ = 0;
    std::string url_;
    std::shared_ptr<Console> console_ = std::make_shared<Console>();
};

// One HTTP/1.1 request to the loopback server at `url` (http://127.0.0.1:PORT):
// the whole answer, headers and body, or nothing.
std::optional<std::string> postJson(const std::string& url, const std::string& path, const std::string& body)
{
    const auto colon = url.rfind(':');
    const int port = colon == std::string::npos ? 0 : std::atoi(url.c_str() + colon + 1);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || port <= 0)
        return std::nullopt;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::optional<std::string> answer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
                                    + "\r\nContent-Type: application/json\r\nAccept: application/json\r\n"
                                      "Connection: close\r\nContent-Length: "
                                    + std::to_string(body.size()) + "\r\n\r\n" + body;
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            std::string text;
            pollfd in{fd, POLLIN, 0};
            char buffer[4096];
            ssize_t n = 0;
            while (::poll(&in, 1, 10'000) > 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
                text.append(buffer, size_t(n));
            answer = std::move(text);
        }
    }
    ::close(fd);
    return answer;
}

// Signs the demo user in through the server's one-time code and keeps the
// session cookie in the program's cookie store, as the program keeps it
// (its own cookie jar, in its documents folder): later starts find a session.
bool keepSession(DemoServerProcess& server)
{
    const std::string email = "ana@demo.test";
    if (!postJson(server.url(), "/login", "{\"email\":\"" + email + "\"}"))
        return false;
    const auto code = server.codeFor(email);
    if (!code)
        return false;
    const auto answer =
        postJson(server.url(), "/login/verify_otp", "{\"email\":\"" + email + "\",\"otp\":\"" + *code + "\"}");
    if (!answer || answer->rfind("HTTP/1.1 200", 0) != 0)
        return false;
    QList<QNetworkCookie> cookies;
    const std::string head = answer->substr(0, answer->find("\r\n\r\n"));
    for (size_t at = 0; (at = head.find("\r\nSet-Cookie: ", at)) != std::string::npos;) {
        at += 14;
        cookies += QNetworkCookie::parseCookies(QByteArray::fromStdString(head.substr(at, head.find("\r\n", at) - at)));
    }
    const auto jar =
        qm::PersistentCookieJar::open(QString::fromStdString((childHome() / "Documents/.cookies").string()), nullptr);
    return !cookies.isEmpty() && jar && jar->setCookiesFromUrl(cookies, QUrl(QString::fromStdString(server.url())));
}

// One connection for the whole run: it hears every window mapped.
MapWatcher& displayWatcher()
{
    static MapWatcher watcher;
    return watcher;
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
    MapWatcher& watcher = displayWatcher();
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

// The program against the demo server, with no session kept: it settles on
// the sign-in form.
bool prepareSettledStarts(benchmark::State& state, MapWatcher*& watcher, std::optional<DemoServerProcess>& server,
                          std::vector<std::string>& app)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run it through tools/with-display.sh");
        return false;
    }
    watcher = &displayWatcher();
    if (!watcher->ok()) {
        state.SkipWithError("cannot watch the X display");
        return false;
    }
    server.emplace();
    if (server->url().empty()) {
        state.SkipWithError("the demo server did not start");
        return false;
    }
    const char* other = std::getenv("QM_STARTUP_PROGRAM");
    app = {other && *other ? other : QM_STARTUP_PROGRAM, "--server", server->url()};
    return true;
}

// Times the first paint of the picture the program settles on, beside the
// bare window's.
void timeSettledStarts(benchmark::State& state, MapWatcher& watcher, const std::vector<std::string>& app)
{
    const std::vector<std::string> bare{QM_STARTUP_BARE_WINDOW};
    // A first start of each, not counted, learns the picture it settles on.
    const auto bareFace = watchStart(watcher, bare);
    const auto settled = watchStart(watcher, app);
    if (!bareFace || !settled) {
        state.SkipWithError("a program did not settle within 20 s");
        return;
    }
    std::vector<double> bareMs, appMs;
    for (auto _ : state) {
        const auto b = watchStart(watcher, bare, &bareFace->picture);
        const auto a = watchStart(watcher, app, &settled->picture);
        if (!a || !b) {
            state.SkipWithError("a program did not show its settled picture within 20 s");
            return;
        }
        bareMs.push_back(b->firstShownMs);
        appMs.push_back(a->firstShownMs);
        state.SetIterationTime(a->firstShownMs / 1000.0);
    }
    state.counters["bare_ms"] = median(bareMs);
    state.counters["app_ms"] = median(appMs);
    state.counters["x_bare"] = median(appMs) / median(bareMs);
}

void BM_SignInFormBesideABareWindow(benchmark::State& state)
{
    MapWatcher* watcher = nullptr;
    std::optional<DemoServerProcess> server;
    std::vector<std::string> app;
    if (prepareSettledStarts(state, watcher, server, app))
        timeSettledStarts(state, *watcher, app);
}
BENCHMARK(BM_SignInFormBesideABareWindow)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// With a session kept: the program settles on the boards list, and the
// session is ended at the end so that the other starts find none.
void BM_BoardsListBesideABareWindow(benchmark::State& state)
{
    MapWatcher* watcher = nullptr;
    std::optional<DemoServerProcess> server;
    std::vector<std::string> app;
    if (!prepareSettledStarts(state, watcher, server, app))
        return;
    if (!keepSession(*server)) {
        state.SkipWithError("could not sign in to the demo server");
        return;
    }
    timeSettledStarts(state, *watcher, app);
    std::filesystem::remove(childHome() / "Documents/.cookies/cookies.json");
}
BENCHMARK(BM_BoardsListBesideABareWindow)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleMemoryBesideABareWindow(benchmark::State& state)
{
    MapWatcher* watcher = nullptr;
    std::optional<DemoServerProcess> server;
    std::vector<std::string> app;
    if (!prepareSettledStarts(state, watcher, server, app))
        return;
    const std::vector<std::string> bare{QM_STARTUP_BARE_WINDOW};
    std::vector<double> bareMiB, appMiB, libraryMiB;
    for (auto _ : state) {
        const auto b = watchStart(*watcher, bare);
        const auto a = watchStart(*watcher, app);
        if (!a || !b) {
            state.SkipWithError("a program did not settle within 20 s");
            return;
        }
        bareMiB.push_back(b->residentMiB);
        appMiB.push_back(a->residentMiB);
        libraryMiB.push_back(a->libraryMiB);
    }
    state.counters["bare_rss_mib"] = median(bareMiB);
    state.counters["app_rss_mib"] = median(appMiB);
    state.counters["app_so_rss_mib"] = median(libraryMiB);
    state.counters["x_bare"] = median(appMiB) / median(bareMiB);
}
BENCHMARK(BM_IdleMemoryBesideABareWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
