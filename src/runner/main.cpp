#include "engine/engine_project.h"
#include "engine/launch_screen.h"
#include "plugins/deep_links/deep_links_plugin.h"
#include "runner/engine_window.h"
#include "runner/os/win_api.h"
#include "runner/utils.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE previous, wchar_t* command_line, int show_command)
{
    (void)instance;
    (void)previous;
    (void)command_line;
    (void)show_command;

    // A console for the program's output: the parent's, or a new one when a
    // debugger runs the program.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        qm::runner::OpenDebugConsole();

    // Plugins and the system's dialogs may use COM.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    qm::engine::EngineProject project(L"data");
    project.entrypointArguments = qm::runner::CollectEntrypointArguments();
    // The window appears with the application's splash drawn by the engine,
    // before the application library is loaded; the application then starts
    // in it and its own splash takes the launch screen's place.
    {
        namespace launch = qm::engine::launch;
        project.launchScreen = qm::engine::EngineProject::LaunchScreen{
            launch::kBackground, launch::kImagePath, launch::kImageSize, launch::kGap,
            launch::kArcDiameter, launch::kArcStroke, launch::kArcColor};
    }

    // One program per user: a later start hands its link to the running
    // program, which raises its window and follows it, and ends here.
    {
        std::vector<const char*> words;
        for (const std::string& word : project.entrypointArguments)
            words.push_back(word.c_str());
        if (DeepLinksHandOverToRunningInstance(static_cast<int>(words.size()), words.data())) {
            // Said, so that a start from a terminal does not end in silence.
            std::fputs("Quelmar is already running: its window was brought to the front.\n", stdout);
            std::fflush(stdout);
            ::CoUninitialize();
            return EXIT_SUCCESS;
        }
    }

    qm::runner::EngineWindow window(project);
    const qm::runner::Win32Window::Point origin{10, 10};
    const qm::runner::Win32Window::Size size{1280, 720};
    if (!window.CreateNativeWindow(L"Quelmar", origin, size))
        return EXIT_FAILURE;
    window.QuitWhenClosed(true);

    // GetMessageW answers 0 for the quit message and -1 on failure; both end
    // the loop. The quit message carries the exit code: 1 when the
    // application failed to start in the window.
    ::MSG msg{};
    int result = 0;
    while ((result = ::GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }

    ::CoUninitialize();
    return result == 0 ? static_cast<int>(msg.wParam) : EXIT_FAILURE;
}
