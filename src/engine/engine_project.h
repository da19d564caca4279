#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::engine {

// What the program starts the engine with: the data folder's assets folder,
// ICU data file and application code library, the entry-point name (empty:
// the default entry), the entry-point arguments and two start options left at
// the engine's defaults.
struct EngineProject {
    // The project of a data folder: folder\assets, folder\icudtl.dat and
    // folder\app.so. A relative folder is resolved by the engine against the
    // program's own folder.
    explicit EngineProject(const std::wstring& dataFolder);

    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring appLibraryPath;
    std::string entrypoint;
    std::vector<std::string> entrypointArguments;
    int renderOption = 0;
    int threadOption = 0;

    // What the window shows until the application has started in it
    // (QmLaunchScreen); none: the application starts before the window shows.
    struct LaunchScreen {
        std::uint32_t background = 0xFFFFFFFF;
        std::wstring imagePath;
        int imageSize = 0;
        int gap = 0;
        int arcDiameter = 0;
        double arcStroke = 0;
        std::uint32_t arcColor = 0;
    };
    std::optional<LaunchScreen> launchScreen;
};

inline constexpr wchar_t kAssetsFolderName[] = L"assets";

inline EngineProject::EngineProject(const std::wstring& dataFolder)
    : assetsPath(dataFolder + L"\\" + kAssetsFolderName)
    , icuDataPath(dataFolder + L"\\icudtl.dat")
    , appLibraryPath(dataFolder + L"\\app.so")
{
}

} // namespace qm::engine
