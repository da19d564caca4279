#pragma once

#include <QStringList>

namespace qm {

// Starts the application with the arguments given after the program name.
int appMain(const QStringList& args);

} // namespace qm
