#pragma once

#include "framework/routing/route.h"

namespace qm::routing::test {

// A route without a page, for tests of matching and stacks.
inline Route leaf(const QString& path, std::vector<Route> children = {})
{
    return Route{path, nullptr, std::move(children), {}};
}

} // namespace qm::routing::test
