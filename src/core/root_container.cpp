/*
 * Forwards to two callbacks kept in one static handle: until install runs, or where a callback is
 * empty, current gives null and restart does nothing.
 */
#include "core/root_container.h"

namespace qm {

namespace {

RootContainer::Handle& installedHandle()
{
    static RootContainer::Handle handle;
    return handle;
}

} // namespace

void RootContainer::install(Handle handle)
{
    installedHandle() = std::move(handle);
}

state::Container* RootContainer::current()
{
    const Handle& handle = installedHandle();
    return handle.current ? handle.current() : nullptr;
}

void RootContainer::restart()
{
    const Handle& handle = installedHandle();
    if (handle.restart)
        handle.restart();
}

} // namespace qm
