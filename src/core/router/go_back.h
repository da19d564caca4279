#pragma once

namespace qm::routing {
class Router;
}

namespace qm {

// What the back shortcut does: pop the top-most page; with nothing to pop, a
// card page (reached by a link, alone in its stack) leaves for the board list.
// True when it went somewhere.
bool goBack(routing::Router& router);

} // namespace qm
