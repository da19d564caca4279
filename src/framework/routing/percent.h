#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace qm::routing {

// Decodes %XX escapes of one path segment or query component. Strict: a "%"
// not followed by two hexadecimal digits, or bytes that are not valid UTF-8,
// give none, so a damaged address is refused instead of being guessed at.
// With plusIsSpace (query components) a "+" reads as a blank.
std::optional<QString> percentDecode(QStringView text, bool plusIsSpace = false);

} // namespace qm::routing
