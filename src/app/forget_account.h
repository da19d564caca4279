#pragma once

#include <qcoro/qcorotask.h>

namespace qm {

inline constexpr const char* kWhatsappSessionPickKey = "wa_session_pick";

// Forgets what the device keeps of the account beyond the session: removes
// the WhatsApp line choice ("wa_session_pick") from the preferences store.
// Every failure of the store is swallowed. Called by the log-out and by the
// workspace switch; the cookies and the active workspace slug are theirs.
QCoro::Task<> forgetAccountOnDevice();

} // namespace qm
