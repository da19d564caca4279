#include "runner/win32_window.h"

#include "engine/engine_api.h"
#include "runner/resource.h"

namespace qm::runner {
namespace {

constexpr const wchar_t kWindowClassName[] = L"QUELMAR_RUNNER_WINDOW";

// The desktop window manager's attribute that turns the title bar dark.
constexpr DWORD kUseImmersiveDarkMode = 20;

constexpr const wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";

// Window objects alive in the process; the class goes when it reaches 0.
int g_live_windows = 0;

using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);

int Scale(unsigned int value, double factor)
{
    return static_cast<int>(value * factor);
}

// Turns on DPI scaling of the non-client area where the system offers it.
void EnableFullDpiSupportIfAvailable(HWND window)
{
    HMODULE user32 = ::LoadLibraryA("User32.dll");
    if (!user32)
        return;
    auto* address = reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling"));
    if (address)
        reinterpret_cast<EnableNonClientDpiScalingFn>(address)(window);
    ::FreeLibrary(user32);
}

} // namespace

// Registers and unregisters the program's one window class; made on first
// use and never freed.
class WindowClassRegistry {
public:
    static WindowClassRegistry& Instance()
    {
        static auto* registry = new WindowClassRegistry;
        return *registry;
    }

    const wchar_t* GetWindowClass()
    {
        if (!class_registered_) {
            WNDCLASSW window_class{};
            window_class.style = CS_HREDRAW | CS_VREDRAW;
            window_class.lpfnWndProc = Win32Window::WindowProcedure;
            window_class.cbClsExtra = 0;
            window_class.cbWndExtra = 0;
            window_class.hInstance = ::GetModuleHandleW(nullptr);
            window_class.hIcon = ::LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            window_class.hbrBackground = nullptr;
            window_class.lpszMenuName = nullptr;
            window_class.lpszClassName = kWindowClassName;
            ::RegisterClassW(&window_class);
            class_registered_ = true;
        }
        return kWindowClassName;
    }

    void UnregisterWindowClass()
    {
        ::UnregisterClassW(kWindowClassName, nullptr);
        class_registered_ = false;
    }

private:
    WindowClassRegistry() = default;
    bool class_registered_ = false;
};

Win32Window::Win32Window()
{
    ++g_live_windows;
}

Win32Window::~Win32Window()
{
    --g_live_windows;
    DestroyNativeWindow();
}

int Win32Window::LiveWindowCount()
{
    return g_live_windows;
}

bool Win32Window::CreateNativeWindow(const std::wstring& title, const Point& origin, const Size& size)
{
    DestroyNativeWindow();

    const wchar_t* window_class = WindowClassRegistry::Instance().GetWindowClass();

    const POINT target_point{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = ::MonitorFromPoint(target_point, MONITOR_DEFAULTTONEAREST);
    const UINT dpi = QmEngineGetMonitorDpi(monitor);
    const double scale_factor = dpi / 96.0;

    HWND window = ::CreateWindowExW(0, window_class, title.c_str(), WS_OVERLAPPEDWINDOW, Scale(origin.x, scale_factor),
                                    Scale(origin.y, scale_factor), Scale(size.width, scale_factor),
                                    Scale(size.height, scale_factor), nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                    this);
    if (!window)
        return false;

    ApplySystemTheme(window);
    return OnWindowCreated();
}

void Win32Window::DestroyNativeWindow()
{
    OnWindowDestroyed();
    if (window_handle_) {
        ::DestroyWindow(window_handle_);
        window_handle_ = nullptr;
    }
    if (g_live_windows == 0)
        WindowClassRegistry::Instance().UnregisterWindowClass();
}

bool Win32Window::ShowNormal()
{
    return ::ShowWindow(window_handle_, SW_SHOWNORMAL) != FALSE;
}

RECT Win32Window::ClientArea() const
{
    RECT frame{};
    ::GetClientRect(window_handle_, &frame);
    return frame;
}

void Win32Window::AttachChildView(HWND content)
{
    child_view_ = content;
    ::SetParent(content, window_handle_);
    const RECT frame = ClientArea();
    ::MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    ::SetFocus(child_view_);
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* create_struct = reinterpret_cast<CREATESTRUCTW*>(lparam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create_struct->lpCreateParams));
        EnableFullDpiSupportIfAvailable(window);
        if (auto* that = static_cast<Win32Window*>(create_struct->lpCreateParams))
            that->window_handle_ = window;
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    if (Win32Window* that = FromHandle(window))
        return that->HandleMessage(window, message, wparam, lparam);
    return ::DefWindowProcW(window, message, wparam, lparam);
}

Win32Window* Win32Window::FromHandle(HWND window) noexcept
{
    return reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        window_handle_ = nullptr;
        OnWindowDestroyed();
        if (g_live_windows == 0)
            WindowClassRegistry::Instance().UnregisterWindowClass();
        if (quit_when_closed_)
            ::PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }

    case WM_SIZE: {
        if (child_view_) {
            const RECT frame = ClientArea();
            ::MoveWindow(child_view_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                         TRUE);
        }
        return 0;
    }

    case WM_ACTIVATE:
        if (child_view_)
            ::SetFocus(child_view_);
        return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplySystemTheme(window);
        return 0;

    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::OnWindowCreated()
{
    return true;
}

void Win32Window::OnWindowDestroyed() {}

void ApplySystemTheme(HWND window)
{
    DWORD light_mode = 0;
    DWORD light_mode_size = sizeof(light_mode);
    const LSTATUS result = ::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme, RRF_RT_REG_DWORD,
                                          nullptr, &light_mode, &light_mode_size);
    if (result != ERROR_SUCCESS)
        return;
    const BOOL enable_dark_mode = light_mode == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &enable_dark_mode, sizeof(enable_dark_mode));
}

} // namespace qm::runner
