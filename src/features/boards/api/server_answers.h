#pragma once

// How the board collections read the server's answers: lists of records, and
// the message of a refused answer.

#include "core/api_error.h"
#include "core/models/record_list.h"

#include <QList>
#include <QString>

#include <boost/json/array.hpp>

namespace qm::boards {

// The answer's body as a JSON list; a body of another shape fails the
// operation with `message`.
const boost::json::array& listBody(const ApiResponse& response, const QString& message);

// Every item of a JSON list parsed with T::fromJson; an item that is not a
// map, or that a strict rule refuses, fails the whole list.
template <class T>
QList<T> parseRecords(const boost::json::array& list, const char* record)
{
    return parseRecordList<T>(list, record);
}

// The answer's body as a JSON object; anything else fails with `message`.
const boost::json::object& objectBody(const ApiResponse& response, const QString& message);

// Messages of refused answers. Each reads the body as a JSON object and falls
// back to `fallback` when the body is not one or lacks the key; a value that
// reads as the empty text counts as missing.
//   "errors": the list's items (by their text form) joined with ", ".
QString errorsOr(const ApiResponse& response, const QString& fallback);
//   "error": the value by its text form.
QString errorOr(const ApiResponse& response, const QString& fallback);
//   "error", else "errors" joined, else the fallback.
QString errorThenErrorsOr(const ApiResponse& response, const QString& fallback);

// Fails the operation: an AppException with the message.
[[noreturn]] void refuse(const QString& message);

} // namespace qm::boards
