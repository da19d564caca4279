#pragma once

#include <QString>

namespace qm::demo {

// One line on the server's standard output, flushed at once so that scripts and
// test fixtures that read it see it without delay.
void consoleLine(const QString& line);

} // namespace qm::demo
