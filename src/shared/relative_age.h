#pragma once

#include <QString>

#include <optional>

namespace qm {

// The short age of something `seconds` old: "just now" under a minute (also
// for a time in the future), then the whole minutes ("5m"), hours ("3h") or
// days ("2d"); none from 7 days on, where callers show a date.
std::optional<QString> shortRelativeAge(qint64 seconds);

} // namespace qm
