#include "app/main.h"

#include "app/app_start.h"
#include "framework/log/log.h"

#include <QApplication>

namespace qm {

int appMain(const QStringList& args, const QmAppHost* host)
{
    if (!QApplication::instance()) {
        log::debug(QStringLiteral("app"), QStringLiteral("no QApplication: the program must create it first"));
        return 1;
    }
    StartOptions options;
    options.arguments = args;
    options.host = host ? static_cast<QWidget*>(host->root_view) : nullptr;
    // Runs until its first wait (the cookie folder look-up) and goes on as
    // the program's event loop turns; the splash is up when this returns.
    startApplication(std::move(options));
    return 0;
}

} // namespace qm
