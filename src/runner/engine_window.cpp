#include "runner/engine_window.h"

#include "runner/generated_plugin_registrant.h"

namespace qm::runner {

EngineWindow::EngineWindow(const engine::EngineProject& project)
    : project_(project)
{
}

EngineWindow::~EngineWindow() = default;

bool EngineWindow::OnWindowCreated()
{
    if (!Win32Window::OnWindowCreated())
        return false;

    const RECT frame = ClientArea();
    view_controller_ =
        std::make_unique<engine::ViewController>(frame.right - frame.left, frame.bottom - frame.top, project_);
    if (!view_controller_->engine() || !view_controller_->view())
        return false;

    RegisterAllPlugins(view_controller_->engine());
    AttachChildView(static_cast<HWND>(QmViewGetNativeWindow(view_controller_->view())));

    // The window appears only once the first frame is ready.
    QmEngineSetNextFrameCallback(
        view_controller_->engine(), [](void* self) { static_cast<EngineWindow*>(self)->ShowNormal(); }, this);
    view_controller_->ForceRedraw();
    return true;
}

void EngineWindow::OnWindowDestroyed()
{
    if (view_controller_)
        view_controller_ = nullptr;
    Win32Window::OnWindowDestroyed();
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (view_controller_) {
        intptr_t result = 0;
        if (QmEngineHandleTopLevelWindowMessage(view_controller_->engine(), window, message, wparam, lparam, &result))
            return static_cast<LRESULT>(result);
    }

    switch (message) {
    case WM_FONTCHANGE:
        if (view_controller_ && view_controller_->engine())
            QmEngineReloadSystemFonts(view_controller_->engine());
        break;
    default:
        break;
    }

    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

} // namespace qm::runner
