#pragma once

// Our stand-in for the part of the Windows interface that the runner uses,
// implemented on Qt so the runner's sources build, run and are tested here.
//
// Handles: a window handle is the window's QWidget (see qm::os::widgetOf), a
// monitor handle is its QScreen. Coordinates given to and read from window
// calls are physical pixels, as on Windows; the layer converts them to Qt's
// device-independent pixels with the screen's device pixel ratio.
// Messages: Qt events of a window made by CreateWindowExW reach its class's
// window procedure as the matching messages (resize -> WM_SIZE, activation ->
// WM_ACTIVATE, close -> WM_CLOSE, screen change -> WM_DPICHANGED, font change
// -> WM_FONTCHANGE, palette change -> WM_DWMCOLORIZATIONCOLORCHANGED); posted
// messages wait in the thread's queue, which GetMessageW reads while the Qt
// event loop runs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class QIcon;
class QString;
class QWidget;

#define WINAPI
#define APIENTRY
#define CALLBACK
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

using BOOL = int;
using BYTE = unsigned char;
using WORD = std::uint16_t;
using ATOM = WORD;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using LONG_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = std::int32_t;
using LSTATUS = LONG;
using WCHAR = wchar_t;
using LPWSTR = wchar_t*;
using PWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using PVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using LPBOOL = BOOL*;
using HLOCAL = void*;
using errno_t = int;

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
struct HKEY__;
using HKEY = HKEY__*;

using FARPROC = LONG_PTR (*)();
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// Messages.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_FONTCHANGE = 0x001D;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_DPICHANGED = 0x02E0;
inline constexpr UINT WM_DWMCOLORIZATIONCOLORCHANGED = 0x0320;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM SIZE_RESTORED = 0;

// Window and class styles, show commands, positioning flags.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;

// Console, COM, text conversion, registry, results.
inline constexpr DWORD ATTACH_PARENT_PROCESS = static_cast<DWORD>(-1);
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
inline constexpr DWORD RRF_RT_REG_SZ = 0x00000002;
inline constexpr DWORD RRF_RT_REG_DWORD = 0x00000010;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_UNSUPPORTED_TYPE = 1630;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))

inline WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline LPARAM MAKELPARAM(unsigned lo, unsigned hi)
{
    return static_cast<LPARAM>((static_cast<DWORD>(hi & 0xFFFF) << 16) | (lo & 0xFFFF));
}

// Console.
BOOL AttachConsole(DWORD processId);
BOOL AllocConsole();
BOOL IsDebuggerPresent();
errno_t freopen_s(FILE** result, const char* path, const char* mode, FILE* stream);
int _dup2(int from, int to);
int _fileno(FILE* stream);

// COM.
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
void CoUninitialize();

// Process command line and text conversion.
LPWSTR GetCommandLineW();
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count);
HLOCAL LocalFree(HLOCAL memory);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR out, int outSize,
                        LPCSTR defaultChar, LPBOOL usedDefault);

// Modules and resources.
HMODULE GetModuleHandleW(LPCWSTR name);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR out, DWORD size);
HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);

// Window classes and windows.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exitCode);
BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlag);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
HWND SetParent(HWND child, HWND newParent);
HWND GetParent(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL ShowWindow(HWND window, int command);

// Registry.
LSTATUS RegGetValueW(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, LPDWORD type, PVOID data,
                     LPDWORD dataSize);

// Desktop window manager.
HRESULT DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size);
HRESULT DwmGetWindowAttribute(HWND window, DWORD attribute, PVOID value, DWORD size);

// The program's entry, defined by the runner; the layer's main() calls it.
int wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int showCommand);

// What this layer adds for its own hosts and tests.
namespace qm::os {

// The QWidget behind a window handle, and the handle of a widget.
QWidget* widgetOf(HWND window);
HWND handleOf(QWidget* widget);

// The process command line that GetCommandLineW answers; by default built
// from the arguments of main() with the system's quoting rules.
void setCommandLine(const std::wstring& commandLine);
void setCommandLineFromArguments(int argc, char** argv);

// The registry store: values may be set, replaced and removed. The theme value
// "AppsUseLightTheme" is taken from the desktop's palette until it is set.
void setRegistryDword(HKEY root, const std::wstring& subKey, const std::wstring& name, DWORD value);
void setRegistryText(HKEY root, const std::wstring& subKey, const std::wstring& name, const std::wstring& value);
void removeRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& name);

// Tells every top-level window that the system's colours changed, as the
// system does when the user switches between light and dark.
void broadcastColorizationChange();

// Asks every top-level window to close (posts WM_CLOSE to each), as the
// desktop does when the session ends or the program is told to stop.
void closeTopLevelWindows();

// Whether a window class of this name is registered.
bool isClassRegistered(LPCWSTR className);

// How many COM initialisations are open on this thread.
int comInitializations();

// Binds an icon resource identifier to an image in Qt's resources, or to
// the icon `make` makes (once, when the icon is first loaded).
void registerIconResource(int id, const QString& path);
void registerIconResource(int id, std::function<QIcon()> make);

// Drops every queued message of the thread (tests start from an empty queue).
void clearMessageQueue();

} // namespace qm::os
