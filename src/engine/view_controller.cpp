/*
 * Fills the C engine's property struct from an EngineProject, creates an engine and a view
 * controller with it, and releases the controller on destruction. The engine and view handles are
 * read from the controller and die with it, so the destructor releases the controller alone. When
 * creation fails all three handles stay null, and the destructor and ForceRedraw do nothing.
 */
#include "engine/view_controller.h"

#include <iostream>
#include <vector>

namespace qm::engine {

ViewController::ViewController(int width, int height, const EngineProject& project)
{
    // These pointers borrow the project's strings, so the project must stay unchanged until the
    // create call below returns.
    std::vector<const char*> argv;
    argv.reserve(project.entrypointArguments.size());
    for (const auto& word : project.entrypointArguments)
        argv.push_back(word.c_str());

    QmEngineProperties properties{};
    properties.assets_path = project.assetsPath.c_str();
    properties.icu_data_path = project.icuDataPath.c_str();
    properties.app_library_path = project.appLibraryPath.c_str();
    properties.entrypoint = project.entrypoint.empty() ? nullptr : project.entrypoint.c_str();
    properties.entrypoint_argc = static_cast<int>(argv.size());
    properties.entrypoint_argv = argv.empty() ? nullptr : argv.data();
    properties.render_option = project.renderOption;
    properties.thread_option = project.threadOption;
    // Declared outside the if because properties holds its address until QmEngineCreate has run.
    QmLaunchScreen launch{};
    if (const auto& l = project.launchScreen) {
        launch = QmLaunchScreen{sizeof(QmLaunchScreen), l->background, l->imagePath.c_str(), l->imageSize, l->gap,
                                l->arcDiameter, l->arcStroke, l->arcColor};
        properties.launch_screen = &launch;
    }

    controller_ = QmViewControllerCreate(width, height, QmEngineCreate(&properties));
    if (!controller_) {
        std::cerr << "Failed to create view controller." << std::endl;
        return;
    }
    engine_ = QmViewControllerGetEngine(controller_);
    view_ = QmViewControllerGetView(controller_);
}

ViewController::~ViewController()
{
    if (controller_)
        QmViewControllerDestroy(controller_);
}

void ViewController::ForceRedraw()
{
    if (controller_)
        QmViewControllerForceRedraw(controller_);
}

} // namespace qm::engine
