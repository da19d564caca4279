#pragma once

// For tests of what a process loads, and when: other tests of the same
// program may have loaded it already.

namespace qm::test {

// Whether a file whose path holds `part` ("/websocket.so") is mapped into
// this process.
bool mapsFile(const char* part);

// Runs the current test again, alone, in a new process of this test program
// and expects it to pass there. True inside that new process, where the
// caller goes on with its checks; false in the first, where it returns.
bool inFreshProcess();

} // namespace qm::test
