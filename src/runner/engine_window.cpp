#include "runner/engine_window.h"

#include "runner/generated_plugin_registrant.h"

#include <cstdlib>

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

    // With a launch screen the application starts once the window shows it:
    // the plugins register then, and the window waits for none of them.
    if (project_.launchScreen)
        QmEngineSetWillStartCallback(
            view_controller_->engine(), [](void* engine) { RegisterAllPlugins(static_cast<QmEngineRef>(engine)); },
            view_controller_->engine());
    else
        RegisterAllPlugins(view_controller_->engine());
    AttachChildView(static_cast<HWND>(QmViewGetNativeWindow(view_controller_->view())));

    // The window appears only once the first frame is ready.
    QmEngineSetNextFrameCallback(
        view_controller_->engine(), [](void* self) { static_cast<EngineWindow*>(self)->ShowNormal(); }, this);
    // An application that fails to start after the window has appeared (with
    // a launch screen, the library is loaded then) ends the program with 1.
    QmEngineSetStartFailureCallback(view_controller_->engine(), [](void*) { ::PostQuitMessage(EXIT_FAILURE); },
                                    nullptr);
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
