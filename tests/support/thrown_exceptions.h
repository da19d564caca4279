#pragma once

// How many times the process has raised a C++ exception so far (thrown, or
// thrown again from a catch or an exception_ptr), on any thread: a test
// reads it before and after a path that must not throw. In a binary that
// uses it, every raise passes through a counting stand-in for the unwinder's
// entry, which then unwinds as usual.

namespace qm::test {

long thrownExceptions();

} // namespace qm::test
