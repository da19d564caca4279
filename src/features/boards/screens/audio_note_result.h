#pragma once

#include <QString>

#include <chrono>

namespace qm::boards {

// A recorded and uploaded voice note: the address the server gave the file
// and the recording's length as the recorder's clock measured it.
struct AudioNoteResult {
    QString url;
    std::chrono::milliseconds duration{0};
};

} // namespace qm::boards
