#pragma once

// The libraries the application library needs, loaded on a thread of their
// own while the launch screen shows, so that loading the application library
// itself finds them in the process and only relocates its own code.

#include <string>
#include <thread>
#include <vector>

namespace qm::engine {

// The libraries the shared library at `path` names as needed (its DT_NEEDED
// entries), in its order; none when the file is not a shared library of this
// machine's kind, cannot be read or is malformed.
std::vector<std::string> neededLibraries(const std::string& path);

class LibraryPreload {
public:
    LibraryPreload() = default;
    ~LibraryPreload() { finish(); }
    LibraryPreload(const LibraryPreload&) = delete;
    LibraryPreload& operator=(const LibraryPreload&) = delete;

    // Loads what `path` needs on a thread (once; nothing on Windows). The
    // loaded libraries stay: the application library takes them over.
    void start(const std::string& path);
    // Waits for the thread, if one runs.
    void finish();

private:
    std::thread thread_;
    bool started_ = false;
};

} // namespace qm::engine
