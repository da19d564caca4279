#pragma once

#include "core/models/basic_records.h"
#include "framework/state/providers.h"

#include <QString>

#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {

// Who is signed in: a user, none (signed out), loading (the session check or
// a code verification runs) or an error. A SessionUnavailable error keeps the
// session and shows "No se pudo conectar"; any other error is a failed code
// verification, shown on the sign-in page.
class AuthNotifier : public state::AsyncNotifier<std::optional<User>> {
public:
    // The session check: at most two attempts of a few seconds each.
    QCoro::Task<std::optional<User>> build() override;

    // Asks the server to send a one-time code to the address. The answer's
    // body, or a request failure for any status but 200. The value stays.
    QCoro::Task<boost::json::object> requestOtp(QString email);

    // Verifies the code: the value goes through loading to the user or to an
    // error. Never fails.
    QCoro::Task<> verifyOtp(QString email, QString otp);

    // Signs out on this device and the server, then restarts the root
    // container. Every clean-up step runs even when an earlier one fails.
    // Never fails.
    QCoro::Task<> logout();

    // The 401 rule: the value becomes none; a session that held a user also
    // restarts the root container. Harmless to call again and again.
    void invalidateSession();
};

extern const state::AsyncNotifierProvider<AuthNotifier> authProvider;

// The user of a session whose user list could not be read.
User placeholderSessionUser();

// Makes every 401 answer of the HTTP client end the session of the container
// it holds (through invalidateSession). Once per process, at start-up.
void installSessionEnder();

} // namespace qm
