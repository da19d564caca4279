/*
 * Holds a process-wide list of clean-up steps, filled by constructing LogoutForgetting objects and
 * run in the order they were added, and apart from that removes one stored preference. Both paths
 * log a std::exception and go on.
 */
#include "core/forget_account.h"

#include "framework/log/log.h"
#include "framework/prefs/preferences.h"

#include <vector>

namespace qm {

namespace {

std::vector<std::function<void()>>& logoutSteps()
{
    // Made on first use, so a static object in another file can register during start-up whatever
    // the initialisation order.
    static auto* steps = new std::vector<std::function<void()>>;
    return *steps;
}

} // namespace

LogoutForgetting::LogoutForgetting(std::function<void()> step)
{
    logoutSteps().push_back(std::move(step));
}

void forgetAtLogout()
{
    // A step must not register another: push_back may move the vector under this loop.
    for (const auto& step : logoutSteps()) {
        try {
            step();
        } catch (const std::exception& e) {
            log::debug(QStringLiteral("app"), QStringLiteral("log-out clean-up failed: %1").arg(QString::fromUtf8(e.what())));
        }
    }
}

QCoro::Task<> forgetAccountOnDevice()
{
    try {
        Preferences& store = Preferences::instance();
        if (!store.remove(QString::fromLatin1(kWhatsappSessionPickKey)))
            log::debug(QStringLiteral("app"), QStringLiteral("line choice not removed: %1").arg(store.lastError()));
    } catch (const std::exception& e) {
        log::debug(QStringLiteral("app"), QStringLiteral("line choice not removed: %1").arg(QString::fromUtf8(e.what())));
    }
    // With no co_await in the body, this is what makes the function a coroutine.
    co_return;
}

} // namespace qm
