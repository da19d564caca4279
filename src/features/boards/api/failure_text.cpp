/*
 * Turns a stored failure into display text by rethrowing it and matching its type, known types
 * before the catch-all; a null pointer gives an empty string.
 */
#include "features/boards/api/failure_text.h"

#include "core/api_error.h"
#include "core/humanize_error.h"
#include "framework/state/async_value.h"

namespace qm::boards {

QString failureText(std::exception_ptr failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const AppException& e) {
        return e.text();
    } catch (const ApiFailure& e) {
        return humanizeError(e);
    } catch (...) {
        return state::describeException(std::current_exception());
    }
}

} // namespace qm::boards
