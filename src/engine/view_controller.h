#pragma once

#include "engine/engine_api.h"
#include "engine/engine_project.h"

namespace qm::engine {

// Owns the engine's view controller, which owns the engine and the view:
// releasing it destroys both.
class ViewController {
public:
    // Creates the engine from the project and then its view controller of
    // width x height physical pixels. On failure writes
    // "Failed to create view controller." to standard error and has no view.
    ViewController(int width, int height, const EngineProject& project);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    QmEngineRef engine() const { return engine_; }
    QmViewRef view() const { return view_; }
    void ForceRedraw();

private:
    QmViewControllerRef controller_ = nullptr;
    QmEngineRef engine_ = nullptr;
    QmViewRef view_ = nullptr;
};

} // namespace qm::engine
