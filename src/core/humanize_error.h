#pragma once

// The one short Spanish sentence shown to the user for a failure.

#include <QString>

#include <exception>

namespace qm {

// A request failure of the HTTP client (ApiFailure) whose outcome is unknown
// (a send, start or create that may have been carried out) says so and asks
// to check before sending again; any other gives a fixed sentence by its kind, and for a bad response the server's own "error" text or a
// sentence by status. Any other failure gives its text form (an AppException's
// text(), any other exception's what(), a thrown QString / std::string /
// C string itself) with the first "Exception: " removed. Never throws; a null
// pointer gives the empty text.
QString humanizeError(std::exception_ptr error) noexcept;

// The sentence for a request whose outcome is unknown.
QString outcomeUnknownText();
QString humanizeError(const std::exception& error) noexcept;

} // namespace qm
