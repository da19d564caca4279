#pragma once

#include <QString>

#include <exception>

namespace qm::boards {

// What the board screens show for a failure: a refusal of a board operation
// as its text form ("Exception: " and the message), a request failure of the
// HTTP client as the sentence that humanizeError gives it (the server's own
// reason when it sent one), anything else by its own text.
QString failureText(std::exception_ptr failure);

} // namespace qm::boards
