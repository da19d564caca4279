#pragma once

#include "engine/engine_project.h"
#include "engine/view_controller.h"
#include "runner/win32_window.h"

#include <memory>

namespace qm::runner {

// The program's window: hosts the engine's view, which runs the application.
class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const engine::EngineProject& project);
    ~EngineWindow() override;

    // The engine running in the window; null before creation and after the
    // window is destroyed.
    QmEngineRef GetEngine() const { return view_controller_ ? view_controller_->engine() : nullptr; }

protected:
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
    engine::EngineProject project_;
    std::unique_ptr<engine::ViewController> view_controller_;
};

} // namespace qm::runner
