#pragma once

// The signed-in screens (every feature but sign-in and push, the shell and
// its branches) live in a library of their own beside the app library,
// data/features.so, loaded the first time the program needs one of them: a
// start that stays signed out maps none of that code. This is all the rest of
// the app asks of it.

#include "framework/routing/route.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace qm {

struct SignedInFeatures {
    // The shell's five branches (boards and cards, chats, e-mail,
    // notifications, more) and its frame around their pages.
    std::vector<routing::Branch> (*shellBranches)();
    QWidget* (*shell)(routing::Router& router, QWidget* branchArea);
    // The page of "/shared/whatsapp/:token", which opens without sign-in.
    QWidget* (*sharedSessionPage)(const routing::RouterState& state);
    // Empties the chats' cache on disk (at log-out).
    QCoro::Task<> (*clearChatsCache)();
};

// The signed-in screens, loaded on the first call and kept for the life of
// the process. Null when their library cannot be loaded: `error` then says
// why (the same text on every call; the log says it once).
const SignedInFeatures* signedInFeatures(QString* error = nullptr);

} // namespace qm

// The entry of the signed-in screens' library.
extern "C" const qm::SignedInFeatures* quelmar_features_entry();
