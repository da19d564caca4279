/*
 * Answers build() from one process-wide slot, so a user set by one test stays in force for later
 * tests until it is overwritten.
 */
#include "support/fixed_session.h"

namespace qm::test {

std::optional<User>& fixedSessionUser()
{
    static std::optional<User> user;
    return user;
}

namespace {

QCoro::Task<std::optional<User>> fixedAnswer()
{
    co_return fixedSessionUser();
}

} // namespace

QCoro::Task<std::optional<User>> FixedSession::build()
{
    return fixedAnswer();
}

state::Override fixedSession()
{
    return state::overrideWith(authProvider, [] { return std::make_unique<FixedSession>(); });
}

} // namespace qm::test
