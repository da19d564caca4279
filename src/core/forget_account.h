#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace qm {

inline constexpr const char* kWhatsappSessionPickKey = "wa_session_pick";

// Forgets what the device keeps of the account beyond the session: removes
// the WhatsApp line choice ("wa_session_pick") from the preferences store.
// Every failure of the store is swallowed. Called by the log-out and by the
// workspace switch; the cookies and the active workspace slug are theirs.
QCoro::Task<> forgetAccountOnDevice();

// What features keep on the device for the signed-in account in each of its
// workspaces (local mail drafts, recent searches) and forget at log-out
// only: each registers its step once, at load.
struct LogoutForgetting {
    explicit LogoutForgetting(std::function<void()> step);
};
// Runs every registered step; a failing step does not stop the others.
void forgetAtLogout();

} // namespace qm
