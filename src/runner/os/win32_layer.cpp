/*
 * Provides a part of the Windows API on top of Qt: windows, messages, command line, registry
 * values, modules and icons. A window handle is the address of a QWidget, looked up in one table
 * of records. Qt events on a created window go straight to its window procedure, while posted
 * messages wait in a queue that GetMessageW empties, running a Qt event loop while it waits.
 * Callers count in physical pixels and Qt in logical ones, so geometry is converted at each
 * crossing. The tables and the queue have no locks, so the window and message calls belong on the
 * main thread.
 */
#include "runner/os/win32_layer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace {

// ---- windows ---------------------------------------------------------------

struct ClassRecord {
    WNDCLASSW wc{};
    // The text's own copy: the name pointer inside wc still leads to the caller's memory, which
    // may not last as long as the class.
    std::wstring name;
};

// A record outlives its window for a while: destroyed is set first, and the widget is deleted
// later by the event loop. Until then the record is still found, so that late calls can be turned
// away. The widget pointer clears itself when Qt deletes the object.
struct WindowRecord {
    QPointer<QWidget> widget;
    WNDPROC proc = nullptr;     // null for widgets the layer did not create
    std::wstring className;
    LONG_PTR userData = 0;
    bool destroyed = false;
    bool dying = false;         // its widget is being deleted
    std::map<DWORD, std::vector<BYTE>> dwmAttributes;
};

std::map<std::wstring, ClassRecord>& classes()
{
    static std::map<std::wstring, ClassRecord> c;
    return c;
}

std::map<HWND, WindowRecord>& windows()
{
    // A map keeps references to its records valid while others are added or removed;
    // CreateWindowExW holds one while handlers run.
    static std::map<HWND, WindowRecord> w;
    return w;
}

// A new widget may get the address of a deleted one and so the same handle, which is why the code
// that sets up a record resets it first.
HWND toHandle(QWidget* w) { return reinterpret_cast<HWND>(w); }

WindowRecord* recordOf(HWND h)
{
    // Null for an unknown handle or a deleted widget, but not for a destroyed window whose widget
    // still awaits deletion; callers that mind must test destroyed too.
    auto it = windows().find(h);
    if (it == windows().end() || !it->second.widget)
        return nullptr;
    return &it->second;
}

QWidget* liveWidget(HWND h)
{
    // The stricter lookup, used by the calls that act on a window: a destroyed one counts as gone
    // at once.
    WindowRecord* r = recordOf(h);
    return r && !r->destroyed ? r->widget.data() : nullptr;
}

qreal ratioOf(const QWidget* w)
{
    // Without a widget the application's ratio serves, and before there is an application the
    // ratio is 1.
    if (w)
        return w->devicePixelRatioF();
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

// Rounding means a size may not survive the round trip: at ratio 2, 1281 physical pixels give 641
// logical ones, which read back as 1282.
int toLogical(int physical, qreal ratio) { return qRound(physical / ratio); }
LONG toPhysical(int logical, qreal ratio) { return static_cast<LONG>(qRound(logical * ratio)); }

LRESULT deliver(HWND h, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Calls the procedure at once, without the queue. The answer 0 may come from the procedure or
    // mean that there was none to call, as for widgets known only through handleOf.
    WindowRecord* r = recordOf(h);
    if (!r || r->destroyed || !r->proc)
        return 0;
    return r->proc(h, message, wparam, lparam);
}

// The live top-level windows made by CreateWindowExW, taken before any of
// them is sent a message (a handler may create or destroy windows).
std::vector<HWND> liveTopLevelWindows()
{
    std::vector<HWND> out;
    for (const auto& [h, r] : windows()) {
        if (r.widget && !r.destroyed && r.proc && r.widget->isWindow())
            out.push_back(h);
    }
    return out;
}

// A top-level window made by CreateWindowExW: its Qt events become messages.
class NativeWindow : public QWidget {
public:
    NativeWindow() { setAttribute(Qt::WA_NativeWindow, false); }
    ~NativeWindow() override
    {
        // Destroyed by someone else than DestroyWindow: end it the same way.
        const HWND h = toHandle(this);
        // The record's widget pointer is still set here, because the QWidget part is destroyed
        // after this body. The dying mark keeps DestroyWindow from hiding the widget or asking for
        // a second deletion.
        if (WindowRecord* r = recordOf(h); r && !r->destroyed) {
            r->dying = true;
            DestroyWindow(h);
        }
        windows().erase(h);
    }

protected:
    bool event(QEvent* e) override
    {
        const HWND h = toHandle(this);
        switch (e->type()) {
        case QEvent::Close:
            // Ignored so that Qt does not hide the window by itself: the procedure decides on
            // WM_CLOSE, and DefWindowProcW destroys the window.
            e->ignore();
            deliver(h, WM_CLOSE, 0, 0);
            return true;
        case QEvent::Resize: {
            // Qt handles the event first, so the procedure already finds the new state. The
            // message carries physical pixels: 800x600 at ratio 1.5 is sent as 1200x900, the same
            // figures GetClientRect gives.
            const bool done = QWidget::event(e);
            const qreal r = ratioOf(this);
            deliver(h, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<unsigned>(toPhysical(width(), r)), static_cast<unsigned>(toPhysical(height(), r))));
            return done;
        }
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: {
            const bool done = QWidget::event(e);
            deliver(h, WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
            return done;
        }
        case QEvent::ApplicationFontChange: {
            const bool done = QWidget::event(e);
            deliver(h, WM_FONTCHANGE, 0, 0);
            return done;
        }
        case QEvent::ApplicationPaletteChange: {
            const bool done = QWidget::event(e);
            // The theme value in lookupRegistry can follow the palette, so this tells the
            // procedure that reading it again may give another answer.
            deliver(h, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
            return done;
        }
        case QEvent::Show: {
            const bool done = QWidget::event(e);
            // Done at show because the QWindow to watch does not exist until the widget has a
            // native window.
            watchScreen();
            return done;
        }
        default:
            return QWidget::event(e);
        }
    }

private:
    // A move to a screen of another density asks the window to take the
    // rectangle suggested for the new density, as WM_DPICHANGED does.
    void watchScreen()
    {
        QWindow* handle = windowHandle();
        // A window shown again keeps its QWindow; connecting once more would send WM_DPICHANGED
        // twice for one move.
        if (!handle || watching_ == handle)
            return;
        watching_ = handle;
        lastRatio_ = handle->devicePixelRatio();
        QObject::connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            if (!screen)
                return;
            const qreal old = lastRatio_;
            const qreal now = screen->devicePixelRatio();
            lastRatio_ = now;
            // Screens of equal density need no new rectangle, so moving between them sends
            // nothing.
            if (qFuzzyCompare(old, now))
                return;
            const QRect g = geometry();
            // The same logical rectangle in the new density's pixels: 1280 wide becomes 1920 at
            // ratio 1.5. It lives on this stack frame, so the procedure may use the pointer only
            // during the call.
            RECT suggested{toPhysical(g.x(), now), toPhysical(g.y(), now), toPhysical(g.x() + g.width(), now),
                           toPhysical(g.y() + g.height(), now)};
            // 96 dots per inch stand for ratio 1, so 1.5 gives 144, sent in both halves of the
            // word parameter.
            const auto dpi = static_cast<unsigned>(qRound(96 * now));
            deliver(toHandle(this), WM_DPICHANGED, MAKELPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        });
    }

    // Clears itself when Qt deletes the QWindow, so a new one at the same address is not taken for
    // the one already watched.
    QPointer<QWindow> watching_;
    qreal lastRatio_ = 1.0;
};

// ---- message queue ---------------------------------------------------------

std::deque<MSG>& queue()
{
    static std::deque<MSG> q;
    return q;
}

QPointer<QEventLoop>& waitingLoop()
{
    // Set only while GetMessageW waits, so that a posted message can find the loop to end.
    static QPointer<QEventLoop> loop;
    return loop;
}

void wakeWaiter()
{
    // With no wait in progress the message is not lost: the next GetMessageW looks in the queue
    // before it waits.
    if (QEventLoop* loop = waitingLoop())
        loop->quit();
    else if (auto* d = QAbstractEventDispatcher::instance())
        d->wakeUp();
}

// Takes the oldest message that fits the filter and skips the others without reordering them. A
// null msg is allowed, and without remove the message stays for the next call.
bool takeMessage(MSG* msg, HWND filter, bool remove)
{
    auto& q = queue();
    for (auto it = q.begin(); it != q.end(); ++it) {
        // WM_QUIT belongs to no window, so it passes every filter; otherwise a loop waiting on one
        // window would never see it.
        if (filter && it->hwnd != filter && it->message != WM_QUIT)
            continue;
        if (msg)
            *msg = *it;
        // Erasing ends the use of the iterator, so the function returns right after it.
        if (remove)
            q.erase(it);
        return true;
    }
    return false;
}

// ---- registry --------------------------------------------------------------

using RegistryValue = std::variant<DWORD, std::wstring>;

struct RegistryEntry {
    // False marks a value as removed, which differs from having no entry at all: see
    // lookupRegistry.
    bool present = false;
    RegistryValue value;
};

const std::wstring kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const std::wstring kAppsUseLightTheme = L"AppsUseLightTheme";

std::wstring registryKey(HKEY root, const std::wstring& subKey, const std::wstring& name)
{
    // Names are compared letter for letter, upper and lower case included, so setting and reading
    // must spell them alike.
    return std::to_wstring(reinterpret_cast<std::uintptr_t>(root)) + L"|" + subKey + L"|" + name;
}

std::map<std::wstring, RegistryEntry>& registry()
{
    static std::map<std::wstring, RegistryEntry> r;
    return r;
}

// Until a test or host sets it, the theme value follows the desktop palette:
// a dark window colour means the user chose dark apps.
const RegistryEntry* lookupRegistry(const std::wstring& key)
{
    // An entry wins even when marked as removed, and then hides the palette's answer.
    auto it = registry().find(key);
    if (it != registry().end())
        return &it->second;
    // Static so that the returned pointer stays valid after the call; the next palette lookup
    // overwrites it, so it is read at once and not kept.
    static RegistryEntry fromPalette;
    if (key == registryKey(HKEY_CURRENT_USER, kPersonalize, kAppsUseLightTheme) && qApp) {
        // Lightness runs from 0 to 255: a window colour of 240 gives 1 for light apps, one of 40
        // gives 0.
        const bool light = QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
        fromPalette = {true, RegistryValue{static_cast<DWORD>(light ? 1 : 0)}};
        return &fromPalette;
    }
    return nullptr;
}

// ---- command line ----------------------------------------------------------

std::wstring& commandLine()
{
    static std::wstring c;
    return c;
}

std::wstring quoteArgument(const std::wstring& arg)
{
    // Words without blanks or quotes pass unchanged, backslashes included. An empty word must be
    // quoted, or it would vanish when the line is split again.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    // Backslashes are held back and counted, because how many must be written depends on whether a
    // quote follows the run.
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote each backslash is doubled and one more escapes the quote, so one
        // backslash and a quote become three and a quote; before other characters the run is
        // written as it was.
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    // The closing quote follows, so a trailing run is doubled or its last backslash would escape
    // that quote.
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

// Splits by the system's rules: the program name ends at the first blank
// outside quotes and takes no escapes; in later words 2n backslashes before a
// quote give n backslashes and the quote opens or closes, 2n+1 give n and a
// literal quote, and "" inside quotes is a literal quote.
std::vector<std::wstring> splitCommandLine(const std::wstring& line)
{
    std::vector<std::wstring> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    {
        std::wstring program;
        bool quoted = false;
        for (; i < n; ++i) {
            const wchar_t c = line[i];
            if (c == L'"') {
                quoted = !quoted;
                continue;
            }
            if (!quoted && (c == L' ' || c == L'\t'))
                break;
            program.push_back(c);
        }
        // Added even when empty, so the first word is always the program and arguments start at
        // index 1.
        words.push_back(program);
    }
    for (;;) {
        while (i < n && (line[i] == L' ' || line[i] == L'\t'))
            ++i;
        if (i >= n)
            break;
        std::wstring word;
        bool quoted = false;
        for (; i < n; ++i) {
            const wchar_t c = line[i];
            if (c == L'\\') {
                std::size_t count = 0;
                // Afterwards i stands on the first character behind the run, while the for loop
                // still adds one; the branches below allow for that.
                while (i < n && line[i] == L'\\') {
                    ++count;
                    ++i;
                }
                if (i < n && line[i] == L'"') {
                    word.append(count / 2, L'\\');
                    // Odd count: three backslashes and a quote give one backslash and a literal
                    // quote. The loop's own step then passes that quote.
                    if (count % 2 == 1) {
                        word.push_back(L'"');
                        continue;
                    }
                    --i; // let the quote be read below
                    continue;
                }
                word.append(count, L'\\');
                // Back to the last backslash, so that the loop's step lands on the character after
                // the run and none is skipped.
                --i;
                continue;
            }
            if (c == L'"') {
                // The pair adds one quote and the word stays quoted: "a""b c" is read as the
                // single word a"b c.
                if (quoted && i + 1 < n && line[i + 1] == L'"') {
                    word.push_back(L'"');
                    ++i;
                    continue;
                }
                quoted = !quoted;
                continue;
            }
            if (!quoted && (c == L' ' || c == L'\t'))
                break;
            word.push_back(c);
        }
        // Reached for "" as well, so an empty argument is kept as an empty word.
        words.push_back(word);
    }
    return words;
}

// ---- misc ------------------------------------------------------------------

int& comCount()
{
    static int c = 0;
    return c;
}

std::map<int, std::function<QIcon()>>& iconResources()
{
    // Functions that make icons are kept rather than icons, so no picture is built until LoadIconW
    // first asks for it.
    static std::map<int, std::function<QIcon()>> r;
    return r;
}

// Only its address matters: it serves as the non-null handle of the program itself.
char g_moduleAnchor;

// Windows passes a numeric resource id in place of a name pointer, in the low 16 bits: 101 shifted
// by 16 is 0, while an ordinary pointer leaves something.
bool isIntResource(LPCWSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

} // namespace

// ---- console ---------------------------------------------------------------

// A process started from a terminal shares that terminal: its streams already
// reach it.
BOOL AttachConsole(DWORD)
{
    return (isatty(STDOUT_FILENO) || isatty(STDERR_FILENO)) ? TRUE : FALSE;
}

BOOL AllocConsole()
{
    // Opened only to learn whether the process has a terminal; freopen_s opens it again for the
    // streams.
    FILE* tty = std::fopen("/dev/tty", "w");
    if (!tty)
        return FALSE;
    std::fclose(tty);
    return TRUE;
}

BOOL IsDebuggerPresent()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return FALSE;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Linux writes the tracing process's id on this line, 0 when there is none. The ten
        // characters skipped are the label itself.
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toInt() != 0 ? TRUE : FALSE;
    }
    return FALSE;
}

errno_t freopen_s(FILE** result, const char* path, const char* mode, FILE* stream)
{
    // The two console device names of Windows both mean the terminal here; any other path is used
    // as given.
    const char* real = std::strcmp(path, "CONOUT$") == 0 || std::strcmp(path, "CONIN$") == 0 ? "/dev/tty" : path;
    FILE* f = std::freopen(real, mode, stream);
    if (result)
        *result = f;
    // A failed freopen has already closed the stream, so after an error the caller must not go on
    // using it.
    return f ? 0 : errno;
}

// Success is 0 here, whereas dup2 answers with the new descriptor.
int _dup2(int from, int to) { return ::dup2(from, to) < 0 ? -1 : 0; }
int _fileno(FILE* stream) { return ::fileno(stream); }

// ---- COM -------------------------------------------------------------------

HRESULT CoInitializeEx(LPVOID, DWORD)
{
    // The first call answers S_OK and later ones S_FALSE; both are successes, and each is counted
    // and needs its own CoUninitialize.
    return comCount()++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (comCount() > 0)
        --comCount();
}

// ---- command line and text -------------------------------------------------

LPWSTR GetCommandLineW()
{
    // Points into the stored line, so it is valid only until the command line is set again.
    return commandLine().data();
}

LPWSTR* CommandLineToArgvW(LPCWSTR line, int* count)
{
    if (!count)
        return nullptr;
    std::vector<std::wstring> words;
    // With no text to split, the program's own path becomes the only word.
    if (!line || !*line) {
        wchar_t path[4096];
        GetModuleFileNameW(nullptr, path, 4096);
        words.emplace_back(path);
    } else {
        words = splitCommandLine(line);
    }
    // One block, freed by LocalFree: the pointer table, then the texts.
    std::size_t chars = 0;
    for (const auto& w : words)
        chars += w.size() + 1;
    // One slot more than there are words, for the null that ends the table. On 64-bit Linux the
    // words "ab" and "c" need 3 x 8 bytes of table and 5 x 4 of text, 44 in all. The table comes
    // first because pointers need the stricter alignment.
    const std::size_t tableBytes = (words.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<char*>(std::malloc(tableBytes + chars * sizeof(wchar_t)));
    if (!block)
        return nullptr;
    auto** table = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<wchar_t*>(block + tableBytes);
    for (std::size_t k = 0; k < words.size(); ++k) {
        table[k] = text;
        // The added one copies the terminator as well.
        std::wmemcpy(text, words[k].c_str(), words[k].size() + 1);
        text += words[k].size() + 1;
    }
    table[words.size()] = nullptr;
    *count = static_cast<int>(words.size());
    return table;
}

HLOCAL LocalFree(HLOCAL memory)
{
    std::free(memory);
    return nullptr;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR out, int outSize, LPCSTR,
                        LPBOOL usedDefault)
{
    if (codePage != CP_UTF8 || !wide || outSize < 0)
        return 0;
    // A negative length means the text ends at its terminator, which is then converted and counted
    // too: "é" with -1 gives 3 bytes.
    const std::size_t length = wideLength < 0 ? std::wcslen(wide) + 1 : static_cast<std::size_t>(wideLength);
    const bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
    std::string utf8;
    for (std::size_t i = 0; i < length; ++i) {
        auto cp = static_cast<std::uint32_t>(wide[i]);
        // Only where wchar_t has 16 bits can a character be split in two: D83D and DE00 join to
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. With the 32-bit wchar_t of Linux this part is left
        // out at compile time.
        if constexpr (sizeof(wchar_t) == 2) {
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length) {
                const auto low = static_cast<std::uint32_t>(wide[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        // A surrogate that is still here has no partner and cannot be encoded: strict callers get
        // 0, others the replacement character, which takes three bytes.
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            if (strict)
                return 0;
            if (usedDefault)
                *usedDefault = TRUE;
            cp = 0xFFFD;
        }
        // The first byte tells the length and each later one carries six bits: U+00E9 becomes C3
        // A9, and U+20AC becomes E2 82 AC.
        if (cp < 0x80) {
            utf8.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    // Size 0 only asks how many bytes are needed, so a caller can measure, allocate and call
    // again.
    if (outSize == 0)
        return static_cast<int>(utf8.size());
    // A buffer that is too small is left untouched; no partial text is written.
    if (!out || utf8.size() > static_cast<std::size_t>(outSize))
        return 0;
    std::memcpy(out, utf8.data(), utf8.size());
    return static_cast<int>(utf8.size());
}

// ---- modules and resources -------------------------------------------------

HMODULE GetModuleHandleW(LPCWSTR name)
{
    return name ? nullptr : reinterpret_cast<HMODULE>(&g_moduleAnchor);
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR out, DWORD size)
{
    if (!out || size == 0)
        return 0;
    // The path is known only once the Qt application exists; before that the result is an empty
    // string and 0.
    const std::wstring path = qApp ? QCoreApplication::applicationFilePath().toStdWString() : std::wstring();
    // One place is reserved for the terminator: a buffer of 10 takes at most 9 characters, and the
    // returned count leaves the terminator out.
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    std::wmemcpy(out, path.c_str(), n);
    out[n] = L'\0';
    return static_cast<DWORD>(n);
}

HMODULE LoadLibraryA(LPCSTR name)
{
    // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call;
    // RTLD_LOCAL keeps its symbols from those loaded after it.
    return static_cast<HMODULE>(dlopen(name, RTLD_NOW | RTLD_LOCAL));
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    // The null test matters: on Linux dlsym takes a null handle as a search through everything
    // loaded.
    return module ? reinterpret_cast<FARPROC>(dlsym(module, name)) : nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    return module && dlclose(module) == 0 ? TRUE : FALSE;
}

HICON LoadIconW(HINSTANCE, LPCWSTR name)
{
    if (!isIntResource(name))
        return nullptr;
    const auto id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    auto it = iconResources().find(id);
    if (it == iconResources().end())
        return nullptr;
    // Each icon is made once and kept until the program ends, so handles stored in window classes
    // stay valid. Registering another icon under the same id later does not change one already
    // loaded.
    static std::map<int, std::unique_ptr<QIcon>> loaded;
    auto& icon = loaded[id];
    if (!icon)
        icon = std::make_unique<QIcon>(it->second());
    return reinterpret_cast<HICON>(icon.get());
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name)
{
    static char arrow;
    return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrow) : nullptr;
}

// ---- classes and windows ---------------------------------------------------

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    const std::wstring name = wc->lpszClassName;
    // A name already taken is refused and the first registration stays in force.
    if (classes().count(name))
        return 0;
    ClassRecord rec;
    rec.wc = *wc;
    rec.name = name;
    classes()[name] = rec;
    // Nonzero for success and nothing more: classes are found by name, not by this number.
    return static_cast<ATOM>(classes().size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    if (!className)
        return FALSE;
    auto it = classes().find(className);
    if (it == classes().end())
        return FALSE;
    // A class with a live window stays; windows already destroyed do not hold it, even while their
    // widgets await deletion.
    for (const auto& [h, r] : windows()) {
        if (r.widget && !r.destroyed && r.className == it->first)
            return FALSE;
    }
    classes().erase(it);
    return TRUE;
}

HMONITOR MonitorFromPoint(POINT point, DWORD)
{
    if (!qApp)
        return nullptr;
    // A point outside every screen falls back to the primary one.
    QScreen* screen = QGuiApplication::screenAt(QPoint(point.x, point.y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return reinterpret_cast<HMONITOR>(screen);
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    if (!qApp || !className)
        return nullptr;
    auto cls = classes().find(className);
    if (cls == classes().end())
        return nullptr;
    QWidget* parentWidget = parent ? liveWidget(parent) : nullptr;
    if (parent && !parentWidget)
        return nullptr;

    auto* widget = new NativeWindow;
    // Only a WS_CHILD window becomes a child in Qt; for others the parent is just reported in the
    // creation data.
    if (parentWidget && (style & WS_CHILD))
        widget->setParent(parentWidget);
    const HWND h = toHandle(widget);
    // The record has to be complete before the first message, since deliver finds the procedure
    // through it.
    WindowRecord& rec = windows()[h];
    rec = WindowRecord{};
    rec.widget = widget;
    rec.proc = cls->second.wc.lpfnWndProc;
    rec.className = cls->first;

    const std::wstring text = title ? title : L"";
    widget->setWindowTitle(QString::fromStdWString(text));
    if (HICON icon = cls->second.wc.hIcon)
        widget->setWindowIcon(*reinterpret_cast<QIcon*>(icon));
    const qreal ratio = ratioOf(widget);
    // Set before the creation messages, so that a procedure asking for its client area meanwhile
    // gets the requested size.
    widget->setGeometry(toLogical(x, ratio), toLogical(y, ratio), toLogical(width, ratio), toLogical(height, ratio));

    // Lives on this stack frame: a procedure may copy lpCreateParams out of it but must not keep
    // the pointer to the structure.
    CREATESTRUCTW cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = className;
    // Answering 0 refuses the window. It is marked destroyed before the deletion, so the
    // destructor does not send WM_DESTROY to a procedure that never accepted it.
    if (!deliver(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        rec.destroyed = true;
        delete widget;
        return nullptr;
    }
    // By now the procedure has accepted the window, so it is ended in the ordinary way and gets
    // its WM_DESTROY and WM_NCDESTROY.
    if (deliver(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        widget->show();
    return h;
}

BOOL DestroyWindow(HWND h)
{
    WindowRecord* r = recordOf(h);
    if (!r || r->destroyed)
        return FALSE;
    // The handlers below may delete the widget and its record with it, so what is needed
    // afterwards is copied now and the record is looked up again.
    QPointer<QWidget> widget = r->widget;
    const bool dying = r->dying;
    deliver(h, WM_DESTROY, 0, 0);
    deliver(h, WM_NCDESTROY, 0, 0);
    // Marked only after both messages, because deliver drops anything sent to a destroyed window.
    if (WindowRecord* again = recordOf(h))
        again->destroyed = true;
    if (widget && !dying) {
        widget->hide();
        // Deleted later because this call often comes from inside one of the widget's own events,
        // such as a close.
        widget->deleteLater();
    }
    return TRUE;
}

BOOL IsWindow(HWND h) { return liveWidget(h) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND h)
{
    QWidget* w = liveWidget(h);
    return w && w->isVisible() ? TRUE : FALSE;
}

LONG_PTR SetWindowLongPtrW(HWND h, int index, LONG_PTR value)
{
    WindowRecord* r = recordOf(h);
    if (!r || index != GWLP_USERDATA)
        return 0;
    // The value stays readable after DestroyWindow until the widget is deleted; the window index
    // is the only one kept, and others answer 0.
    const LONG_PTR old = r->userData;
    r->userData = value;
    return old;
}

LONG_PTR GetWindowLongPtrW(HWND h, int index)
{
    WindowRecord* r = recordOf(h);
    return r && index == GWLP_USERDATA ? r->userData : 0;
}

LRESULT DefWindowProcW(HWND h, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_NCCREATE:
        // A procedure that passes this message on lets the creation proceed; 0 would cancel it.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    default:
        return 0;
    }
}

LRESULT SendMessageW(HWND h, UINT message, WPARAM wparam, LPARAM lparam)
{
    return deliver(h, message, wparam, lparam);
}

BOOL PostMessageW(HWND h, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A null handle is accepted and queued, but DispatchMessageW drops such a message, so the loop
    // itself has to act on it.
    if (h && !liveWidget(h))
        return FALSE;
    // The parameters are stored as they are; memory they point to must last until the message is
    // dispatched.
    queue().push_back(MSG{h, message, wparam, lparam, 0, POINT{0, 0}});
    wakeWaiter();
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    // Queued behind what was posted before it, so an unfiltered loop handles those messages first.
    queue().push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0, POINT{0, 0}});
    wakeWaiter();
}

BOOL GetMessageW(MSG* msg, HWND window, UINT, UINT)
{
    // Neither 0 nor 1, so a loop must test for more than 0, or it would run on after a failure.
    if (!msg || !qApp)
        return -1;
    // Checked again after every wait, since the message that ended it may be for a window the
    // filter leaves out.
    while (!takeMessage(msg, window, true)) {
        // Wait in a Qt event loop: Qt events reach the window procedures
        // meanwhile, and a posted message ends the wait.
        QEventLoop loop;
        waitingLoop() = &loop;
        loop.exec();
        waitingLoop() = nullptr;
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT, UINT, UINT removeFlag)
{
    // Qt's waiting events run first, so messages they post can be found by this same call; it
    // never waits for more.
    if (qApp)
        QCoreApplication::processEvents();
    return takeMessage(msg, window, (removeFlag & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Nothing here makes character messages out of key messages, so there is nothing to translate.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    return deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL GetClientRect(HWND h, RECT* rect)
{
    QWidget* w = liveWidget(h);
    if (!w || !rect)
        return FALSE;
    // The origin is always 0,0, so right and bottom are the width and height in physical pixels.
    const qreal r = ratioOf(w);
    *rect = RECT{0, 0, toPhysical(w->width(), r), toPhysical(w->height(), r)};
    return TRUE;
}

BOOL GetWindowRect(HWND h, RECT* rect)
{
    QWidget* w = liveWidget(h);
    if (!w || !rect)
        return FALSE;
    const qreal r = ratioOf(w);
    // The edges are converted one by one: at ratio 1.5, x 11 and width 101 give 17 and 168, 151
    // apart, while GetClientRect reports 152. The frame drawn by the desktop is not included.
    const QRect g = w->geometry();
    *rect = RECT{toPhysical(g.x(), r), toPhysical(g.y(), r), toPhysical(g.x() + g.width(), r),
                 toPhysical(g.y() + g.height(), r)};
    return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint)
{
    QWidget* w = liveWidget(h);
    if (!w)
        return FALSE;
    const qreal r = ratioOf(w);
    w->setGeometry(toLogical(x, r), toLogical(y, r), toLogical(width, r), toLogical(height, r));
    if (repaint)
        w->update();
    return TRUE;
}

BOOL SetWindowPos(HWND h, HWND, int x, int y, int width, int height, UINT flags)
{
    QWidget* w = liveWidget(h);
    if (!w)
        return FALSE;
    const qreal r = ratioOf(w);
    // Starting from the present geometry leaves the part alone that SWP_NOMOVE or SWP_NOSIZE
    // excludes, with no rounding through physical pixels.
    QRect g = w->geometry();
    if (!(flags & SWP_NOMOVE))
        g.moveTo(toLogical(x, r), toLogical(y, r));
    if (!(flags & SWP_NOSIZE))
        g.setSize(QSize(toLogical(width, r), toLogical(height, r)));
    w->setGeometry(g);
    // A hidden window is not activated. The handle to stack it behind is not used, so the order of
    // windows stays with the desktop.
    if (!(flags & SWP_NOACTIVATE) && w->isVisible())
        w->activateWindow();
    return TRUE;
}

HWND SetParent(HWND child, HWND newParent)
{
    QWidget* c = liveWidget(child);
    QWidget* p = newParent ? liveWidget(newParent) : nullptr;
    if (!c || (newParent && !p))
        return nullptr;
    // Read before setParent replaces it. A null answer can mean a failure or that there was no
    // parent before.
    QWidget* old = c->parentWidget();
    c->setParent(p);
    // A child keeps its own visibility on Windows; Qt hides a re-parented widget.
    c->show();
    return old ? qm::os::handleOf(old) : nullptr;
}

HWND GetParent(HWND window)
{
    QWidget* w = liveWidget(window);
    return w && w->parentWidget() ? qm::os::handleOf(w->parentWidget()) : nullptr;
}

HWND SetFocus(HWND h)
{
    QWidget* w = liveWidget(h);
    // Taken before the focus moves; a dead handle changes nothing but still gets the current focus
    // as its answer.
    HWND previous = GetFocus();
    if (w)
        w->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus()
{
    QWidget* w = qApp ? QApplication::focusWidget() : nullptr;
    return w ? qm::os::handleOf(w) : nullptr;
}

BOOL ShowWindow(HWND h, int command)
{
    QWidget* w = liveWidget(h);
    if (!w)
        return FALSE;
    const bool wasVisible = w->isVisible();
    // showNormal also brings a top-level window back from minimised or maximised. The result is
    // the visibility before the call, not whether it worked.
    if (command == SW_HIDE)
        w->hide();
    else if (w->isWindow())
        w->showNormal();
    else
        w->show();
    return wasVisible ? TRUE : FALSE;
}

// ---- registry --------------------------------------------------------------

LSTATUS RegGetValueW(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, LPDWORD type, PVOID data,
                     LPDWORD dataSize)
{
    if (!root)
        return ERROR_INVALID_HANDLE;
    // A null key or value name is looked up as empty text.
    const RegistryEntry* e = lookupRegistry(registryKey(root, subKey ? subKey : L"", valueName ? valueName : L""));
    if (!e || !e->present)
        return ERROR_FILE_NOT_FOUND;
    if (const auto* number = std::get_if<DWORD>(&e->value)) {
        if (!(flags & RRF_RT_REG_DWORD))
            return ERROR_UNSUPPORTED_TYPE;
        if (type)
            *type = REG_DWORD;
        // Without a buffer only the type and the size are reported, so a caller can measure first
        // and read afterwards.
        if (data) {
            if (!dataSize || *dataSize < sizeof(DWORD))
                return ERROR_MORE_DATA;
            std::memcpy(data, number, sizeof(DWORD));
        }
        if (dataSize)
            *dataSize = sizeof(DWORD);
        return ERROR_SUCCESS;
    }
    const auto& text = std::get<std::wstring>(e->value);
    if (!(flags & RRF_RT_REG_SZ))
        return ERROR_UNSUPPORTED_TYPE;
    // The size is in bytes and counts the terminator: "abc" needs (3 + 1) x 4 = 16 with the
    // wchar_t of Linux.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    if (type)
        *type = REG_SZ;
    if (data) {
        if (!dataSize || *dataSize < bytes)
            return ERROR_MORE_DATA;
        std::memcpy(data, text.c_str(), bytes);
    }
    if (dataSize)
        *dataSize = bytes;
    return ERROR_SUCCESS;
}

// ---- desktop window manager ------------------------------------------------

// The attribute is recorded on the window (and mirrored as a property of its
// widget, "qm.dwm.<n>"); the desktop's window manager draws the frame itself.
HRESULT DwmSetWindowAttribute(HWND h, DWORD attribute, LPCVOID value, DWORD size)
{
    WindowRecord* r = recordOf(h);
    if (!r || r->destroyed)
        return E_HANDLE;
    if (!value || size == 0)
        return E_INVALIDARG;
    const auto* bytes = static_cast<const BYTE*>(value);
    // Replaces any earlier value; the bytes are kept as given, whatever their type.
    r->dwmAttributes[attribute].assign(bytes, bytes + size);
    // Only the size tells a flag, so every value as large as a BOOL is mirrored as true or false.
    // It is copied out because the pointer may not be aligned for a BOOL.
    if (size == sizeof(BOOL)) {
        BOOL flag = FALSE;
        std::memcpy(&flag, value, sizeof(BOOL));
        r->widget->setProperty(("qm.dwm." + std::to_string(attribute)).c_str(), flag != FALSE);
    }
    return S_OK;
}

HRESULT DwmGetWindowAttribute(HWND h, DWORD attribute, PVOID value, DWORD size)
{
    WindowRecord* r = recordOf(h);
    if (!r || r->destroyed)
        return E_HANDLE;
    auto it = r->dwmAttributes.find(attribute);
    // The size must equal the one that was set; no shorter or longer read is served.
    if (it == r->dwmAttributes.end() || !value || size != it->second.size())
        return E_INVALIDARG;
    std::memcpy(value, it->second.data(), size);
    return S_OK;
}

// ---- the layer's own calls -------------------------------------------------

namespace qm::os {

QWidget* widgetOf(HWND window)
{
    // Still gives the widget of a destroyed window until Qt deletes it, unlike IsWindow, which
    // answers false at once.
    if (WindowRecord* r = recordOf(window))
        return r->widget;
    return nullptr;
}

HWND handleOf(QWidget* widget)
{
    if (!widget)
        return nullptr;
    const HWND h = toHandle(widget);
    // Looking up adds an empty record for a widget not seen before; a window made by
    // CreateWindowExW already has one and keeps it. A record made here has no procedure, so
    // messages to it are dropped.
    WindowRecord& rec = windows()[h];
    if (!rec.widget) {
        rec = WindowRecord{};
        rec.widget = widget;
        // The record goes with its widget, so a later one at the same address starts afresh.
        // Records with a procedure are left to the destructor of NativeWindow.
        QObject::connect(widget, &QObject::destroyed, [h] {
            auto it = windows().find(h);
            if (it != windows().end() && !it->second.proc)
                windows().erase(it);
        });
    }
    return h;
}

void setCommandLine(const std::wstring& line) { commandLine() = line; }

void setCommandLineFromArguments(int argc, char** argv)
{
    std::wstring line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            line.push_back(L' ');
        const std::wstring word = QString::fromLocal8Bit(argv[i]).toStdWString();
        // The program name is quoted without escapes because splitCommandLine reads none in it;
        // the other words are escaped to split back into what they were.
        line += i == 0 ? L"\"" + word + L"\"" : quoteArgument(word);
    }
    commandLine() = line;
}

void setRegistryDword(HKEY root, const std::wstring& subKey, const std::wstring& name, DWORD value)
{
    registry()[registryKey(root, subKey, name)] = RegistryEntry{true, RegistryValue{value}};
}

void setRegistryText(HKEY root, const std::wstring& subKey, const std::wstring& name, const std::wstring& value)
{
    registry()[registryKey(root, subKey, name)] = RegistryEntry{true, RegistryValue{value}};
}

void removeRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& name)
{
    // Stored as absent instead of erased: without an entry the theme value would again be answered
    // from the palette.
    registry()[registryKey(root, subKey, name)] = RegistryEntry{false, RegistryValue{DWORD{0}}};
}

void broadcastColorizationChange()
{
    // Works on a list taken beforehand; deliver looks each handle up again, so a window destroyed
    // by an earlier handler is passed over.
    for (HWND h : liveTopLevelWindows())
        deliver(h, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
}

void closeTopLevelWindows()
{
    // Posted, not sent, so each window closes from the message loop and not inside this caller.
    for (HWND h : liveTopLevelWindows())
        PostMessageW(h, WM_CLOSE, 0, 0);
}

bool isClassRegistered(LPCWSTR className) { return className && classes().count(className) > 0; }

int comInitializations() { return comCount(); }

void registerIconResource(int id, const QString& path)
{
    // The path is copied into the function, and the picture is not read until the icon is first
    // loaded.
    iconResources()[id] = [path] { return QIcon(path); };
}

void registerIconResource(int id, std::function<QIcon()> make) { iconResources()[id] = std::move(make); }

// Drops everything still waiting, a pending quit message included.
void clearMessageQueue() { queue().clear(); }

} // namespace qm::os
