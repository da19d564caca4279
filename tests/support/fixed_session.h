#pragma once

// A session that is signed in as a chosen user at once (or signed out), for
// tests that need a user without a session check.

#include "features/auth/auth_notifier.h"
#include "framework/state/providers.h"

#include <optional>

namespace qm::test {

// The user the next session check answers with; none is signed out.
std::optional<User>& fixedSessionUser();

class FixedSession : public AuthNotifier {
public:
    QCoro::Task<std::optional<User>> build() override;
};

// The override that gives a container that session.
state::Override fixedSession();

} // namespace qm::test
