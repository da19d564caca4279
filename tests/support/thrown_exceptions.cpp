#include "support/thrown_exceptions.h"

#include <atomic>
#include <dlfcn.h>
#include <unwind.h>

namespace {

std::atomic<long> raised{0};

using RaiseFunction = _Unwind_Reason_Code (*)(_Unwind_Exception*);

RaiseFunction unwinderRaise()
{
    static const auto next = reinterpret_cast<RaiseFunction>(dlsym(RTLD_NEXT, "_Unwind_RaiseException"));
    return next;
}

} // namespace

// The program's own definition comes first in the dynamic linker's search, so
// the C++ runtime's throws reach it; the unwinder's is the next one.
extern "C" _Unwind_Reason_Code _Unwind_RaiseException(_Unwind_Exception* exception)
{
    raised.fetch_add(1, std::memory_order_relaxed);
    const RaiseFunction next = unwinderRaise();
    return next ? next(exception) : _URC_FATAL_PHASE1_ERROR;
}

namespace qm::test {

long thrownExceptions()
{
    return raised.load(std::memory_order_relaxed);
}

} // namespace qm::test
