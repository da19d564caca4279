#pragma once

// How the WhatsApp features read the server's answers.

#include "core/api_error.h"
#include "core/models/whatsapp_records.h"

#include <QList>
#include <QString>

namespace qm {

// The body's "error" by its text form when it is a non-empty value, else `fallback`.
QString whatsappErrorOr(const ApiResponse& response, const QString& fallback);

// A change succeeds only with status 200 and a body that is not an object,
// or an object whose "success" is true.
bool whatsappChangeSucceeded(const ApiResponse& response);

// Chat-list reads: status 200 with a JSON list gives its rows, in order (a
// row that fails to parse fails the read); any other answer gives none.
QList<WhatsappChat> chatRowsOf(const ApiResponse& response);
QList<WhatsappChat> parseChatRows(const boost::json::array& list);

} // namespace qm
