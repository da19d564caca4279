#pragma once

#include <string>
#include <vector>

namespace qm::runner {

// Gives the process a console of its own and points the standard streams at it.
void OpenDebugConsole();

// The words of the process command line after the program path, in UTF-8.
// An empty list when the command line cannot be split; a word that cannot be
// converted keeps its place as an empty text.
std::vector<std::string> CollectEntrypointArguments();

// A null-terminated wide text as UTF-8; null, empty or invalid (an unpaired
// surrogate, say) gives the empty text.
std::string WideToUtf8(const wchar_t* text);

} // namespace qm::runner
