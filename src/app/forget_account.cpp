#include "app/forget_account.h"

#include "framework/log/log.h"
#include "framework/prefs/preferences.h"

namespace qm {

QCoro::Task<> forgetAccountOnDevice()
{
    try {
        Preferences& store = Preferences::instance();
        if (!store.remove(QString::fromLatin1(kWhatsappSessionPickKey)))
            log::debug(QStringLiteral("app"), QStringLiteral("could not forget the WhatsApp session choice: ") +
                                                  store.lastError());
    } catch (...) {
        log::debug(QStringLiteral("app"), QStringLiteral("could not forget the WhatsApp session choice"));
    }
    co_return;
}

} // namespace qm
