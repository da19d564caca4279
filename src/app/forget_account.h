#pragma once

#include <qcoro/qcorotask.h>

namespace qm {

// The WhatsApp session choice of the signed-in account.
inline constexpr const char* kWhatsappSessionPickKey = "wa_session_pick";

// Forgets what this device remembers of the account beyond its session:
// removes "wa_session_pick" from the preferences store. Every failure is
// ignored (the next account simply finds a choice to overwrite).
QCoro::Task<> forgetAccountOnDevice();

} // namespace qm
