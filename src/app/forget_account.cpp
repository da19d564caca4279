/*
 * Removes one stored preference; a refused removal or a standard exception is only logged, so the
 * awaiting caller carries on.
 */
#include "app/forget_account.h"

#include "framework/log/log.h"
#include "framework/prefs/preferences.h"

namespace qm {

QCoro::Task<> forgetAccountOnDevice()
{
    try {
        Preferences& store = Preferences::instance();
        if (!store.remove(QString::fromLatin1(kWhatsappSessionPickKey)))
            log::debug(QStringLiteral("app"), QStringLiteral("line choice not removed: %1").arg(store.lastError()));
    } catch (const std::exception& e) {
        log::debug(QStringLiteral("app"), QStringLiteral("line choice not removed: %1").arg(QString::fromUtf8(e.what())));
    }
    // Nothing above is awaited; this statement is what makes the function a coroutine.
    co_return;
}

} // namespace qm
