#pragma once

#include <functional>

namespace qm::async {

// Runs `work` on a later turn of the event loop (never inside the signal or
// destructor that asks for it), typically to resume a waiting coroutine.
// Work still waiting when the application ends runs in finishPending(),
// called once everything is shut down, or at the latest first thing in the
// application object's destructor: a coroutine resumed this way never stays
// suspended, its frame left behind, at exit.
void later(std::function<void()> work);

// Runs the work still waiting now, in the order it was asked for, and what
// that work asks for in turn.
void finishPending();

} // namespace qm::async
