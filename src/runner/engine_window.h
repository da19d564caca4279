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

protected:
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
    engine::EngineProject project_;
    std::unique_ptr<engine::ViewController> view_controller_;
};

} // namespace qm::runner
