#pragma once

#include "framework/routing/route.h"

#include <optional>

namespace qm {

// What the router needs to know of the session value.
enum class SessionPhase {
    loading,      // the session check or a code verification runs
    signedIn,     // a user
    signedOut,    // none
    unavailable,  // the server could not be reached; the session stays
    failed,       // any other failure (a refused code): nobody is signed in
};

// The redirect's verdict for one navigation: where to go instead (none:
// stay), and what to do with the pending deep link right after it.
struct RedirectDecision {
    enum class Pending { keep, store, clear };
    std::optional<QString> location = {};
    Pending pending = Pending::keep;
    QString stored = {};  // the location to store, for Pending::store

    bool operator==(const RedirectDecision&) const = default;
};

// The rules, the first that applies deciding:
//  1. a telmis address goes to its location (an unusable one to "/boards");
//  2. while loading, and 3. while the server is unavailable, stay (except on
//     "/login", where the rules below apply);
//  4. signed out: anything but "/login" and "/shared/..." goes to "/login",
//     the requested address kept as pending unless it is "/login" or "/boards";
//  5. signed in on "/login": to the pending location (cleared) or "/boards";
//  6. stay.
RedirectDecision decideRedirect(const routing::RouterState& state, SessionPhase phase,
                                const std::optional<QString>& pending);

} // namespace qm
