/*
 * Keeps one process-wide optional user, empty until set, for asynchronous answers.
 */
#include "settings_support.h"

namespace qm::test {

std::optional<User>& fixedUser()
{
    static std::optional<User> user;
    return user;
}

QCoro::Task<std::optional<User>> fixedUserAnswer()
{
    co_return fixedUser();
}

} // namespace qm::test
