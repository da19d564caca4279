#include "runner/utils.h"

#include "engine/engine_api.h"
#include "runner/os/win_api.h"

#include <cstdio>
#include <cwchar>
#include <iostream>

namespace qm::runner {

void OpenDebugConsole()
{
    if (!::AllocConsole())
        return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    QmEngineResyncOutputStreams();
}

std::vector<std::string> CollectEntrypointArguments()
{
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(words[i]));
    ::LocalFree(words);
    return arguments;
}

std::string WideToUtf8(const wchar_t* text)
{
    if (text == nullptr)
        return std::string();
    const int withTerminator = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr,
                                                     nullptr);
    const int length = withTerminator - 1;
    if (withTerminator == 0 || length <= 0)
        return std::string();
    std::string utf8(static_cast<std::size_t>(length), '\0');
    const int converted = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(std::wcslen(text)),
                                                utf8.data(), length, nullptr, nullptr);
    if (converted == 0)
        return std::string();
    return utf8;
}

} // namespace qm::runner
