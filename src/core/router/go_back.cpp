/*
 * Tries the router's own pop first, then sends a "/cards/" location to the board list, and returns
 * false otherwise.
 */
#include "core/router/go_back.h"

#include "framework/routing/router.h"

namespace qm {

bool goBack(routing::Router& router)
{
    if (router.pop())
        return true;
    if (router.state().path.startsWith(QStringLiteral("/cards/"))) {
        router.go(QStringLiteral("/boards"));
        return true;
    }
    return false;
}

} // namespace qm
