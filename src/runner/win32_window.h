#pragma once

#include "runner/os/win_api.h"

#include <string>

namespace qm::runner {

// A DPI-aware top-level window that hosts one child view. Sizes given to it
// are logical pixels (96 DPI); it scales them for the monitor it opens on.
class Win32Window {
public:
    struct Point {
        unsigned int x;
        unsigned int y;
    };
    struct Size {
        unsigned int width;
        unsigned int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window, hidden, with title, origin and size; ends a window
    // this object made before. False when the window could not be made or
    // OnWindowCreated refused.
    bool CreateNativeWindow(const std::wstring& title, const Point& origin, const Size& size);
    // Ends the window; unregisters the class when no window object is alive.
    void DestroyNativeWindow();
    // Shows the window normally; whether it was visible before.
    bool ShowNormal();
    HWND GetHandle() const { return window_handle_; }
    // Posts the quit message when the window is destroyed.
    void QuitWhenClosed(bool quit_when_closed) { quit_when_closed_ = quit_when_closed; }
    // The client rectangle, in physical pixels.
    RECT ClientArea() const;
    // Makes content a child of this window filling its client area, focused.
    void AttachChildView(HWND content);

    // How many window objects are alive in the process.
    static int LiveWindowCount();

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool OnWindowCreated();
    virtual void OnWindowDestroyed();

private:
    friend class WindowClassRegistry;

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static Win32Window* FromHandle(HWND window) noexcept;

    bool quit_when_closed_ = false;
    HWND window_handle_ = nullptr;
    HWND child_view_ = nullptr;
};

// Sets the window's title bar to the system's app theme (light or dark).
void ApplySystemTheme(HWND window);

} // namespace qm::runner
